#pragma once
// Shorthand operations on transforms: per-axis position, scale and rotation, children and layers.
#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>

namespace Engine {
class Camera;
}

namespace Ketterbol::Core::ExtensionsTransform {

using Engine::Transform;

// World position: the named axes are set, the others kept.
void SetX(Transform& t, float x);
void SetY(Transform& t, float y);
void SetZ(Transform& t, float z);
void SetXY(Transform& t, float x, float y);
void SetXZ(Transform& t, float x, float z);
void SetYZ(Transform& t, float y, float z);
void SetXYZ(Transform& t, float x, float y, float z);
// Local position.
void SetLocalX(Transform& t, float x);
void SetLocalY(Transform& t, float y);
void SetLocalZ(Transform& t, float z);
void SetLocalXY(Transform& t, float x, float y);
void SetLocalXZ(Transform& t, float x, float z);
void SetLocalYZ(Transform& t, float y, float z);
void SetLocalXYZ(Transform& t, float x, float y, float z);
// Added to the world position.
void TranslateX(Transform& t, float x);
void TranslateY(Transform& t, float y);
void TranslateZ(Transform& t, float z);
void TranslateXY(Transform& t, float x, float y);
void TranslateXZ(Transform& t, float x, float z);
void TranslateYZ(Transform& t, float y, float z);
void TranslateXYZ(Transform& t, float x, float y, float z);
// Added to the local position.
void TranslateLocalX(Transform& t, float x);
void TranslateLocalY(Transform& t, float y);
void TranslateLocalZ(Transform& t, float z);
void TranslateLocalXY(Transform& t, float x, float y);
void TranslateLocalXZ(Transform& t, float x, float z);
void TranslateLocalYZ(Transform& t, float y, float z);
void TranslateLocalXYZ(Transform& t, float x, float y, float z);
void ResetPosition(Transform& t);
void ResetLocalPosition(Transform& t);

// Local scale: the named axes are set, the others kept.
void SetScaleX(Transform& t, float x);
void SetScaleY(Transform& t, float y);
void SetScaleZ(Transform& t, float z);
void SetScaleXY(Transform& t, float x, float y);
void SetScaleXZ(Transform& t, float x, float z);
void SetScaleYZ(Transform& t, float y, float z);
void SetScale(Transform& t, float x, float y, float z);
void SetScaleXY(Transform& t, float xy);   // (xy, xy, z kept)
void SetScale(Transform& t, float scale);  // (scale, scale, scale)
// Local scale multiplied on the named axes.
void ScaleByX(Transform& t, float x);
void ScaleByY(Transform& t, float y);
void ScaleByZ(Transform& t, float z);
void ScaleByXY(Transform& t, float x, float y);
void ScaleByXZ(Transform& t, float x, float z);
void ScaleByYZ(Transform& t, float y, float z);
void ScaleByXYZ(Transform& t, float x, float y, float z);
void ScaleByXY(Transform& t, float r);
void ScaleByXZ(Transform& t, float r);
void ScaleByYZ(Transform& t, float r);
void ScaleByXYZ(Transform& t, float r);

// Turns about the object's own axis, degrees.
void RotateAroundX(Transform& t, float angle);
void RotateAroundY(Transform& t, float angle);
void RotateAroundZ(Transform& t, float angle);
// One Euler angle set, the other two kept as read.
void SetRotationX(Transform& t, float angle);
void SetRotationY(Transform& t, float angle);
void SetRotationZ(Transform& t, float angle);
void SetLocalRotationX(Transform& t, float angle);
void SetLocalRotationY(Transform& t, float angle);
void SetLocalRotationZ(Transform& t, float angle);
void ResetRotation(Transform& t);
void ResetLocalRotation(Transform& t);

// The children in sibling order, as a new list (for this frame; keep Refs across frames).
std::vector<Transform*> GetChildren(const Transform& t);

// Orders the children by key, stable, and gives each the sibling index of its place.
template <class KeyFn>
void Sort(Transform& t, KeyFn sortFunction) {
    std::vector<Transform*> children = GetChildren(t);
    using Key = std::invoke_result_t<KeyFn&, Transform&>;
    std::vector<std::pair<Key, Transform*>> keyed;
    keyed.reserve(children.size());
    for (Transform* c : children) keyed.emplace_back(sortFunction(*c), c);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) keyed[i].second->SetSiblingIndex(static_cast<int>(i));
}
// By name, in byte order.
void SortAlphabetically(Transform& t);

// Every child's object, last child first: at the end of the frame, or now.
void DestroyChildren(Transform& t);
void DestroyChildrenImmediate(Transform& t);
void SetActiveChildren(Transform& t, bool isActive);

// The transform, then each child's subtree in order (parent before children).
void RecursiveAction(Transform& t, const std::function<void(Transform&)>& action);
// The same walk with each object's first T (null when it has none).
template <class T>
void RecursiveAction(Transform& t, const std::function<void(T*)>& action) {
    RecursiveAction(t, [&](Transform& x) { action(x.GetGameObject().GetComponent<T>()); });
}

// The object and every descendant, active or not.
void SetLayersRecursively(Transform& t, int layerIndex);
// The same with the layer's name; an unknown name changes nothing and is logged as an error.
void SetLayersRecursively(Transform& t, std::string_view layerName);
// The screen point (x, y in pixels, z the depth) at which the camera sees the transform's origin.
Engine::Vector3 GetUIPosition(const Transform& t, const Engine::Camera& camera);

}  // namespace Ketterbol::Core::ExtensionsTransform

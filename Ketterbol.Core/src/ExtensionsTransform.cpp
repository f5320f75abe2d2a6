/*
 * Changes single axes of a transform's position, scale and rotation, and acts on its children. The
 * axis functions go through a few private helpers that read the whole vector, change the chosen
 * axes and write it back in one call. Set functions replace an axis, Translate functions add to it
 * and ScaleBy functions multiply it. The child functions that destroy, deactivate or recurse walk
 * a copy of the child list, so the hierarchy may change under them.
 */
#include <Ketterbol/Core/ExtensionsTransform.h>

#include <Engine/Core/Log.h>
#include <Engine/Physics/Physics.h>

#include <optional>

namespace Ketterbol::Core::ExtensionsTransform {

using Engine::Quaternion;
using Engine::Vector3;

namespace {
using Axis = std::optional<float>;

// An empty axis keeps its old value, while 0 is a value like any other: (1, 2, 3) with only y = 0
// gives (1, 0, 3).
Vector3 Put(Vector3 v, Axis x, Axis y, Axis z) {
    if (x) v.x = *x;
    if (y) v.y = *y;
    if (z) v.z = *z;
    return v;
}
// Works per component, so a factor of 1 leaves its axis alone.
Vector3 Mul(Vector3 v, float x, float y, float z) {
    return {v.x * x, v.y * y, v.z * z};
}

// Reads and writes the world position, so the kept axes are world axes even under a rotated
// parent.
void World(Transform& t, Axis x, Axis y, Axis z) {
    t.SetPosition(Put(t.Position(), x, y, z));
}
// The same replacement in the parent's space.
void Local(Transform& t, Axis x, Axis y, Axis z) {
    t.SetLocalPosition(Put(t.LocalPosition(), x, y, z));
}
void Scale(Transform& t, Axis x, Axis y, Axis z) {
    t.SetLocalScale(Put(t.LocalScale(), x, y, z));
}
void ScaleBy(Transform& t, float x, float y, float z) {
    t.SetLocalScale(Mul(t.LocalScale(), x, y, z));
}
// The offset is added to the world position, so it follows the world axes and not the object's own
// rotation.
void Move(Transform& t, float x, float y, float z) {
    t.SetPosition(t.Position() + Vector3(x, y, z));
}
// The offset is in the parent's space: the object's own rotation does not turn it.
void MoveLocal(Transform& t, float x, float y, float z) {
    t.SetLocalPosition(t.LocalPosition() + Vector3(x, y, z));
}
// The kept axes are written back as the engine just reported them, so the result depends on which
// angles it gives for the current rotation.
void Euler(Transform& t, Axis x, Axis y, Axis z) {
    t.SetEulerAngles(Put(t.EulerAngles(), x, y, z));
}
void LocalEuler(Transform& t, Axis x, Axis y, Axis z) {
    t.SetLocalEulerAngles(Put(t.LocalEulerAngles(), x, y, z));
}
// Stands for an axis to leave as it is; passing 0 in its place would overwrite that axis.
constexpr Axis kKeep{};
}  // namespace

void SetX(Transform& t, float x) {
    World(t, x, kKeep, kKeep);
}
void SetY(Transform& t, float y) {
    World(t, kKeep, y, kKeep);
}
void SetZ(Transform& t, float z) {
    World(t, kKeep, kKeep, z);
}
void SetXY(Transform& t, float x, float y) {
    World(t, x, y, kKeep);
}
void SetXZ(Transform& t, float x, float z) {
    World(t, x, kKeep, z);
}
void SetYZ(Transform& t, float y, float z) {
    World(t, kKeep, y, z);
}
void SetXYZ(Transform& t, float x, float y, float z) {
    World(t, x, y, z);
}

void SetLocalX(Transform& t, float x) {
    Local(t, x, kKeep, kKeep);
}
void SetLocalY(Transform& t, float y) {
    Local(t, kKeep, y, kKeep);
}
void SetLocalZ(Transform& t, float z) {
    Local(t, kKeep, kKeep, z);
}
void SetLocalXY(Transform& t, float x, float y) {
    Local(t, x, y, kKeep);
}
void SetLocalXZ(Transform& t, float x, float z) {
    Local(t, x, kKeep, z);
}
void SetLocalYZ(Transform& t, float y, float z) {
    Local(t, kKeep, y, z);
}
void SetLocalXYZ(Transform& t, float x, float y, float z) {
    Local(t, x, y, z);
}

void TranslateX(Transform& t, float x) {
    Move(t, x, 0, 0);
}
void TranslateY(Transform& t, float y) {
    Move(t, 0, y, 0);
}
void TranslateZ(Transform& t, float z) {
    Move(t, 0, 0, z);
}
void TranslateXY(Transform& t, float x, float y) {
    Move(t, x, y, 0);
}
void TranslateXZ(Transform& t, float x, float z) {
    Move(t, x, 0, z);
}
void TranslateYZ(Transform& t, float y, float z) {
    Move(t, 0, y, z);
}
void TranslateXYZ(Transform& t, float x, float y, float z) {
    Move(t, x, y, z);
}

void TranslateLocalX(Transform& t, float x) {
    MoveLocal(t, x, 0, 0);
}
void TranslateLocalY(Transform& t, float y) {
    MoveLocal(t, 0, y, 0);
}
void TranslateLocalZ(Transform& t, float z) {
    MoveLocal(t, 0, 0, z);
}
void TranslateLocalXY(Transform& t, float x, float y) {
    MoveLocal(t, x, y, 0);
}
void TranslateLocalXZ(Transform& t, float x, float z) {
    MoveLocal(t, x, 0, z);
}
void TranslateLocalYZ(Transform& t, float y, float z) {
    MoveLocal(t, 0, y, z);
}
void TranslateLocalXYZ(Transform& t, float x, float y, float z) {
    MoveLocal(t, x, y, z);
}

// Moves to the world origin wherever the parent is; ResetLocalPosition moves to the parent's
// origin instead.
void ResetPosition(Transform& t) {
    t.SetPosition(Vector3::Zero());
}
void ResetLocalPosition(Transform& t) {
    t.SetLocalPosition(Vector3::Zero());
}

void SetScaleX(Transform& t, float x) {
    Scale(t, x, kKeep, kKeep);
}
void SetScaleY(Transform& t, float y) {
    Scale(t, kKeep, y, kKeep);
}
void SetScaleZ(Transform& t, float z) {
    Scale(t, kKeep, kKeep, z);
}
void SetScaleXY(Transform& t, float x, float y) {
    Scale(t, x, y, kKeep);
}
void SetScaleXZ(Transform& t, float x, float z) {
    Scale(t, x, kKeep, z);
}
void SetScaleYZ(Transform& t, float y, float z) {
    Scale(t, kKeep, y, z);
}
void SetScale(Transform& t, float x, float y, float z) {
    Scale(t, x, y, z);
}
// One value for x and y; z keeps its scale, whereas the single-value SetScale overwrites all three
// axes.
void SetScaleXY(Transform& t, float xy) {
    Scale(t, xy, xy, kKeep);
}
void SetScale(Transform& t, float scale) {
    Scale(t, scale, scale, scale);
}

// Multiplies the current scale, so calls add up: x scale 2 with factor 3 gives 6, and the same
// call again gives 18. An axis at 0 stays at 0.
void ScaleByX(Transform& t, float x) {
    ScaleBy(t, x, 1, 1);
}
void ScaleByY(Transform& t, float y) {
    ScaleBy(t, 1, y, 1);
}
void ScaleByZ(Transform& t, float z) {
    ScaleBy(t, 1, 1, z);
}
void ScaleByXY(Transform& t, float x, float y) {
    ScaleBy(t, x, y, 1);
}
void ScaleByXZ(Transform& t, float x, float z) {
    ScaleBy(t, x, 1, z);
}
void ScaleByYZ(Transform& t, float y, float z) {
    ScaleBy(t, 1, y, z);
}
void ScaleByXYZ(Transform& t, float x, float y, float z) {
    ScaleBy(t, x, y, z);
}
void ScaleByXY(Transform& t, float r) {
    ScaleBy(t, r, r, 1);
}
void ScaleByXZ(Transform& t, float r) {
    ScaleBy(t, r, 1, r);
}
void ScaleByYZ(Transform& t, float r) {
    ScaleBy(t, 1, r, r);
}
void ScaleByXYZ(Transform& t, float r) {
    ScaleBy(t, r, r, r);
}

// Turns further from the current rotation, about the object's own axis; SetRotationX puts the
// angle in place instead.
void RotateAroundX(Transform& t, float angle) {
    t.Rotate(Vector3::Right(), angle, Engine::Space::Self);
}
void RotateAroundY(Transform& t, float angle) {
    t.Rotate(Vector3::Up(), angle, Engine::Space::Self);
}
void RotateAroundZ(Transform& t, float angle) {
    t.Rotate(Vector3::Forward(), angle, Engine::Space::Self);
}
void SetRotationX(Transform& t, float angle) {
    Euler(t, angle, kKeep, kKeep);
}
void SetRotationY(Transform& t, float angle) {
    Euler(t, kKeep, angle, kKeep);
}
void SetRotationZ(Transform& t, float angle) {
    Euler(t, kKeep, kKeep, angle);
}
void SetLocalRotationX(Transform& t, float angle) {
    LocalEuler(t, angle, kKeep, kKeep);
}
void SetLocalRotationY(Transform& t, float angle) {
    LocalEuler(t, kKeep, angle, kKeep);
}
void SetLocalRotationZ(Transform& t, float angle) {
    LocalEuler(t, kKeep, kKeep, angle);
}
// Clears the world rotation, so a child of a rotated parent ends up with a local rotation that
// offsets it; ResetLocalRotation aligns it with the parent.
void ResetRotation(Transform& t) {
    t.SetRotation(Quaternion::Identity());
}
void ResetLocalRotation(Transform& t) {
    t.SetLocalRotation(Quaternion::Identity());
}

// The vector is the caller's own, but the pointers in it do not own the children.
std::vector<Transform*> GetChildren(const Transform& t) {
    return t.Children();
}

void SortAlphabetically(Transform& t) {
    // The sort key is the name of each child's object.
    Sort(t, [](Transform& c) { return c.GetGameObject().Name(); });
}

namespace {
// Last child first, over a copy: destroying or deactivating may change the child list.
template <class F>
void EachChildFromLast(Transform& t, F f) {
    std::vector<Transform*> children = t.Children();
    // Only direct children are passed to f, and t itself is left alone.
    for (auto it = children.rbegin(); it != children.rend(); ++it) f((*it)->GetGameObject());
}
}  // namespace

void DestroyChildren(Transform& t) {
    EachChildFromLast(t, [](Engine::GameObject& go) { Engine::Destroy(go); });
}
void DestroyChildrenImmediate(Transform& t) {
    EachChildFromLast(t, [](Engine::GameObject& go) { Engine::DestroyImmediate(go); });
}
void SetActiveChildren(Transform& t, bool isActive) {
    EachChildFromLast(t, [isActive](Engine::GameObject& go) { go.SetActive(isActive); });
}

// Runs parent first, then each child's whole branch: A with children B and D, where B has child C,
// is visited as A, B, C, D.
void RecursiveAction(Transform& t, const std::function<void(Transform&)>& action) {
    action(t);
    // Copied after the action ran on t, so children the action adds to or removes from t are taken
    // into account. The copy holds plain pointers: an action must not immediately destroy t or a
    // sibling still to be visited.
    const std::vector<Transform*> children = t.Children();
    for (Transform* c : children) RecursiveAction(*c, action);
}

void SetLayersRecursively(Transform& t, int layerIndex) {
    // Covers t and all its descendants, inactive ones included.
    RecursiveAction(t, [layerIndex](Transform& x) { x.GetGameObject().SetLayer(layerIndex); });
}

void SetLayersRecursively(Transform& t, std::string_view layerName) {
    const int layer = Engine::LayerMask::NameToLayer(layerName);
    // A negative index means the name was not found; the subtree is then left untouched. Layer 0
    // passes as valid.
    if (layer < 0) {
        Engine::Log::Error("SetLayersRecursively: no layer is named '{}'", layerName);
        return;
    }
    SetLayersRecursively(t, layer);
}

}  // namespace Ketterbol::Core::ExtensionsTransform

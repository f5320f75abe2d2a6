#pragma once
// Shorthand operations on scene objects: copies of templates, children and layers.
#include <optional>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Math/Bounds.h>

namespace Ketterbol::Core::ExtensionsGameObject {

using Engine::GameObject;
using Engine::Template;
using Engine::Transform;

GameObject& Create(const Template& obj);
// Under the parent, placed by the template's local pose.
GameObject& Create(const Template& obj, Transform* parent);
// worldPositionStays: the template's pose is kept as the world pose; otherwise it is taken as local.
GameObject& Create(const Template& gameObject, Transform* parent, bool worldPositionStays);
// At a world pose; no rotation means the identity.
GameObject& Create(const Template& gameObject, const Engine::Vector3& position,
                   const std::optional<Engine::Quaternion>& rotation);
GameObject& Create(const Template& gameObject, const Engine::Vector3& position,
                   const Engine::Quaternion& rotation, Transform* parent);

// Destroys the first component of type T, when there is one (at the end of the frame).
template <class T>
void RemoveComponent(GameObject& go) {
    if (T* c = go.GetComponent<T>()) Engine::Destroy(*c);
}

void DestroyChildren(GameObject& go);
void DestroyChildrenImmediate(GameObject& go);
void SetActiveChildren(GameObject& go, bool isActive);
// The object and its descendants that are active in the hierarchy; inactive ones keep their layer.
void SetLayerRecursively(GameObject& go, int layerNumber);
// The world box around the renderers of the object and its active descendants; a zero box at the origin
// when there is none.
Engine::Bounds GetRendererBounds(const GameObject& go);

}  // namespace Ketterbol::Core::ExtensionsGameObject

/*
 * Creates objects from templates with a chosen parent and pose, and changes children or whole
 * subtrees by handing the object's transform to ExtensionsTransform.
 */
#include <Ketterbol/Core/ExtensionsGameObject.h>

#include <Ketterbol/Core/ExtensionsTransform.h>

namespace Ketterbol::Core::ExtensionsGameObject {

GameObject& Create(const Template& obj) {
    return Engine::Instantiate(obj);
}

GameObject& Create(const Template& obj, Transform* parent) {
    return Engine::Instantiate(obj, parent);
}

GameObject& Create(const Template& gameObject, Transform* parent, bool worldPositionStays) {
    // Without a parent there is no parent space to convert from, so only a real parent with a kept
    // world pose needs the two steps below.
    if (!worldPositionStays || !parent) return Engine::Instantiate(gameObject, parent);
    // Built at the root its pose is a world pose; re-parenting then keeps it.
    GameObject& go = Engine::Instantiate(gameObject);
    go.GetTransform().SetParent(parent, true);
    return go;
}

GameObject& Create(const Template& gameObject, const Engine::Vector3& position,
                   const std::optional<Engine::Quaternion>& rotation) {
    // A missing rotation is passed on as identity.
    return Engine::Instantiate(gameObject, position, rotation.value_or(Engine::Quaternion::Identity()));
}

GameObject& Create(const Template& gameObject, const Engine::Vector3& position,
                   const Engine::Quaternion& rotation, Transform* parent) {
    return Engine::Instantiate(gameObject, position, rotation, parent);
}

void DestroyChildren(GameObject& go) {
    ExtensionsTransform::DestroyChildren(go.GetTransform());
}
void DestroyChildrenImmediate(GameObject& go) {
    ExtensionsTransform::DestroyChildrenImmediate(go.GetTransform());
}
void SetActiveChildren(GameObject& go, bool isActive) {
    ExtensionsTransform::SetActiveChildren(go.GetTransform(), isActive);
}

void SetLayerRecursively(GameObject& go, int layerNumber) {
    // The walk below starts at this object too but skips it when inactive, so its layer is set
    // here first, whatever its state.
    go.SetLayer(layerNumber);
    ExtensionsTransform::RecursiveAction(go.GetTransform(), [layerNumber](Transform& t) {
        // Objects inactive in the hierarchy keep their layer, unlike in
        // ExtensionsTransform::SetLayersRecursively, which has no such test.
        if (t.GetGameObject().ActiveInHierarchy()) t.GetGameObject().SetLayer(layerNumber);
    });
}

}  // namespace Ketterbol::Core::ExtensionsGameObject

/*
 * Thin front for the Runtime: creation, activation, attachment and destruction are handed to
 * Runtime::Current(), while this code keeps the object's own flags and moves whole hierarchies
 * into the persistent area.
 */
#include <Engine/Core/GameObject.h>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>

namespace Engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().NewObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
    if (beingDestroyed_) return;
    if (building_) {
        // While the object is being built the wish is only stored; activeSelf_ and the Runtime are
        // left alone.
        buildActive_ = active;
        return;
    }
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Runtime::Current().SetHierarchyActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Runtime::Current().AttachComponent(*this, std::move(component));
}

void Destroy(Object& object) {
    Runtime::Current().RequestDestroy(object);
}

void Destroy(Object* object) {
    if (object) Destroy(*object);
}

void DestroyImmediate(Object& object) {
    Runtime::Current().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject& object) {
    // A child cannot stay behind its parent, so the call always acts on the whole tree from its
    // root.
    GameObject& root = object.GetTransform().Root().GetGameObject();
    Runtime& rt = Runtime::Current();
    Scene& area = rt.PersistentArea();
    if (root.scene_ == &area) return;
    // The root leaves its old list while scene_ still names the old scene, and is added again once
    // the whole tree is relabelled.
    rt.RemoveRoot(root);
    auto move = [&](auto&& self, GameObject& go) -> void {
        go.scene_ = &area;
        for (Transform* child : go.GetTransform().Children()) self(self, child->GetGameObject());
    };
    move(move, root);
    rt.AddRoot(root, area, area.RootCount());
}

void DontDestroyOnLoad(Component& component) {
    DontDestroyOnLoad(component.GetGameObject());
}

}  // namespace Engine

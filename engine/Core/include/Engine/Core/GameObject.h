#pragma once
// Scene objects: a name, an active flag, a layer, a transform and an ordered list of components.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Transform.h>

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    // A new, active object at the root of the active scene (or under `parent`).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Scene& GetScene() const { return *scene_; }
    Transform& GetTransform() const { return *transform_; }
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Adds a component. On an object active in the hierarchy its Awake and OnEnable run before this returns
    // (inside a template build or scene activation they run when that batch activates).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }

    // Own components first, then the children depth-first in sibling order; inactive objects are
    // skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* p = GetComponent<T>()) return p;
        for (Transform* child : transform_->Children())
            if (T* p = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_) GetComponents(out);
        for (Transform* child : transform_->Children())
            child->GetGameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t; t = t->Parent()) {
            const GameObject& go = t->GetGameObject();
            if (includeInactive || go.activeInHierarchy_)
                if (T* p = go.GetComponent<T>()) return p;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Transform* t = transform_; t; t = t->Parent()) {
            const GameObject& go = t->GetGameObject();
            if (includeInactive || go.activeInHierarchy_) go.GetComponents(out);
        }
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend struct TemplateAccess;
    friend void DontDestroyOnLoad(GameObject&);

    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);

    std::string name_;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool beingDestroyed_ = false;
    bool building_ = false;    // inside a template build: SetActive on the root is recorded, not applied
    bool buildActive_ = true;  // the root's active flag as the build left it
    std::size_t ownerIndex_ = 0;
    std::size_t rootIndex_ = 0;  // place in its scene's root list, while a root
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Requests destruction at the end of the frame; the object stays alive until then. A second request
// does nothing. Destroying an object destroys its children with it.
void Destroy(Object& object);
void Destroy(Object* object);
// Destroys now: disable and destroy hooks run before this returns.
void DestroyImmediate(Object& object);
// Moves the object's root into the persistent area, which survives scene loads.
void DontDestroyOnLoad(GameObject& object);
void DontDestroyOnLoad(Component& component);

}  // namespace Engine

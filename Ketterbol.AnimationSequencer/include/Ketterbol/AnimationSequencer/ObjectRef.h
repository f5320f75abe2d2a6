#pragma once
// A reference from designer data to a component on another object: set in code, or by an object path
// that is looked up when the reference is first needed.
//
// A path names an object inside its scene or template from the top, the root's own name included:
// "PageShop/Panel/Title". The root is first looked for among the ancestors' root (a template's root is
// named after the template), then among the scene's root objects.
#include <string>
#include <string_view>
#include <utility>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>

namespace Ketterbol::AnimationSequencer {

// The object at `path`, seen from `context`'s scene and hierarchy; null when there is none.
Engine::GameObject* FindObjectByPath(const Engine::GameObject& context, std::string_view path);

template <class T>
class ObjectRef {
public:
    ObjectRef() = default;

    void Set(T* target) {
        ref_ = target;
        path_.clear();
    }
    void SetPath(std::string path) {
        path_ = std::move(path);
        ref_.Reset();
    }
    const std::string& Path() const { return path_; }
    // The resolved target, null until resolved or once it is gone.
    T* Get() const { return ref_.Get(); }
    bool IsSet() const { return ref_.IsAlive() || !path_.empty(); }

    // The held target while it lives, else the first T on the object at the path.
    T* Resolve(const Engine::GameObject& context) {
        if (T* p = ref_.Get()) return p;
        if (path_.empty()) return nullptr;
        if (Engine::GameObject* go = FindObjectByPath(context, path_))
            if (T* p = go->GetComponent<T>()) {
                ref_ = p;
                return p;
            }
        return nullptr;
    }

private:
    Engine::Ref<T> ref_;
    std::string path_;
};

}  // namespace Ketterbol::AnimationSequencer

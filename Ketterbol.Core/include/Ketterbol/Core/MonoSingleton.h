#pragma once
// Base of behaviours of which one lives at a time; runs at execution order -50.
//
// Instance never creates: it is null once the registered instance was destroyed (until a new one wakes),
// else the live registered one, else the first active T found in the loaded scenes, which it adopts.
// SafeInstance creates "[Singleton] " + T::kShortName when there is none. A second T that wakes destroys
// its whole object. PersistAcrossScenes keeps the instance across scene loads.
//
// T declares kShortName and kQualifiedName. Overrides of Awake and OnDestroy call the base first.
#include <mutex>
#include <string>

#include <Engine/Core/Find.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Ketterbol::Core {

template <class T>
class MonoSingleton : public MonoBase {
public:
    int ExecutionOrder() const override { return -50; }
    virtual bool PersistAcrossScenes() const = 0;

    static T* Instance() {
        State& s = Statics();
        if (s.destroyed) return nullptr;
        if (T* t = s.instance.Get()) return t;
        std::lock_guard<std::recursive_mutex> guard(Lock());
        if (T* t = s.instance.Get()) return t;
        T* found = Engine::FindFirstObjectByType<T>();
        if (!found) return nullptr;
        s.instance = found;
        // Adopted after its wake-up it would otherwise never be marked (before it, Awake marks it).
        if (found->awoken_) found->MarkPersistent();
        return found;
    }

    static T* SafeInstance() {
        if (T* t = Instance()) return t;
        CreateInstance();
        return Statics().instance.Get();
    }

    static bool HasInstance() {
        State& s = Statics();
        return s.instance.Get() != nullptr && !s.destroyed;
    }
    static bool IsDestroyed() { return Statics().destroyed; }

protected:
    void Awake() override {
        MonoBase::Awake();
        awoken_ = true;
        State& s = Statics();
        T* self = static_cast<T*>(this);
        T* registered = s.instance.Get();
        if (!registered) {
            s.destroyed = false;
            s.instance = self;
            MarkPersistent();
        } else if (registered != self) {
            Engine::Destroy(GetGameObject());
        } else {
            // Registered before its wake-up (adopted by Instance or stored by SafeInstance inside a batch).
            MarkPersistent();
        }
    }

    void OnDestroy() override {
        MonoBase::OnDestroy();
        State& s = Statics();
        if (s.instance.Get() == static_cast<T*>(this)) {
            s.instance.Reset();
            s.destroyed = true;
        }
    }

private:
    struct State {
        Engine::Ref<T> instance;
        bool destroyed = false;
    };
    static State& Statics() { return Engine::Runtime::Current().Service<State>(); }
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }

    static void CreateInstance() {
        if (HasInstance()) return;
        std::lock_guard<std::recursive_mutex> guard(Lock());
        State& s = Statics();
        if (s.instance.Get() || s.destroyed) return;
        Engine::GameObject& go = Engine::GameObject::Create("[Singleton] " + std::string(T::kShortName));
        T& made = go.AddComponent<T>();
        if (!s.instance.Get()) s.instance = &made;
        s.destroyed = false;
    }

    void MarkPersistent() {
        if (PersistAcrossScenes()) Engine::DontDestroyOnLoad(GetGameObject());
    }

    bool awoken_ = false;
};

}  // namespace Ketterbol::Core

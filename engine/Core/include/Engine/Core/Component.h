#pragma once
// Components and their lifecycle hooks.
//
// Hook order (the engine contract, see docs/engine-contract.md):
//   Awake        once, when the object is first active in the hierarchy (even if the component is disabled)
//   OnEnable     each time the component becomes enabled and active in the hierarchy
//   Start        once, before the first phase (fixed step, frame, late frame) in which it is enabled
//   FixedUpdate / Update / LateUpdate   each phase, in execution order, ties in enable order
//   OnDisable    each time it stops being enabled and active; always before OnDestroy
//   OnDestroy    once, at destruction, for components that woke
#include <cstdint>
#include <string>

#include <Engine/Core/Object.h>

namespace Engine {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct Collision;

class Component : public Object {
public:
    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    template <class T>
    T* GetComponent() const;

    // The enabled flag; transitions run OnEnable/OnDisable while the object is active in the hierarchy.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // True between OnEnable and OnDisable.
    bool IsActiveAndEnabled() const { return enabledState_; }
    bool HasStarted() const { return started_; }
    bool IsDestroyRequested() const;

    // Order of the per-phase callbacks: lower runs first. Read once, when the component is added.
    virtual int ExecutionOrder() const { return 0; }

protected:
    Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions tell the engine the phase is not wanted: do not call them from overrides.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

    // Physics notices, once per physics step, to every component of both objects.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }

    // Components that may not be disabled or removed (the transform).
    virtual bool IsPinned() const { return false; }

private:
    friend class Runtime;
    friend class GameObject;
    friend struct ComponentAccess;
    friend struct RuntimeAccess;

    enum PhaseBits : uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };

    GameObject* gameObject_ = nullptr;
    uint64_t creationSeq_ = 0;
    uint64_t enableSeq_ = 0;
    int order_ = 0;
    int32_t listIndex_[3] = {-1, -1, -1};  // position in the runtime's per-phase lists
    uint8_t phaseMask_ = kFixed | kUpdate | kLate;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    bool destroyHookRan_ = false;
};

// Base of game behaviours; a component with the enabled flag and the hooks above.
class Behaviour : public Component {};
// Alias kept for scripts that derive from the engine's scripted-behaviour base.
using MonoBehaviour = Behaviour;

// Lets engine modules (physics, tweens) deliver notices to components.
struct ComponentAccess {
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    static void CollisionEnter(Component& c, const Collision& col) { c.OnCollisionEnter(col); }
    static void CollisionExit(Component& c, const Collision& col) { c.OnCollisionExit(col); }
};

}  // namespace Engine

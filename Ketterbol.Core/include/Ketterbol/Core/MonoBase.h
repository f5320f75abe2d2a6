#pragma once
// Behaviour base whose per-phase work (Tick, LateTick, FixedTick) comes from the dispatcher
// MonoCallback: registered at its first frame and at every later enable, removed at every disable; only the
// phases the class overrides are registered.
// Overrides of OnEnable, OnDisable and Start call the base first.
#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>

namespace Ketterbol::Core {

class MonoBase : public Engine::Behaviour {
public:
    // This component's transform and object, cached; fetched again once the cached one is gone.
    Engine::Transform& TransformCached();
    Engine::GameObject& GameObjectCached();
    bool IsStarted() const { return _isStarted; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    virtual void Tick() {}
    virtual void LateTick() {}
    virtual void FixedTick() {}

private:
    static constexpr uint8_t kUnknownPhases = 0xff;
    void Register();
    void Unregister();
    uint8_t OverriddenPhases(const MonoBase& base) const;

    Engine::Ref<Engine::GameObject> _gameObject;
    Engine::Ref<Engine::Transform> _transform;
    bool _isStarted = false;
    uint8_t _phases = kUnknownPhases;
};

}  // namespace Ketterbol::Core

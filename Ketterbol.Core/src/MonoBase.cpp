#include <Ketterbol/Core/MonoBase.h>

#include <Ketterbol/Core/MonoCallback.h>

namespace Ketterbol::Core {

namespace {
using Engine::HandlerKey;
using Engine::MethodId;
}  // namespace

Engine::Transform& MonoBase::TransformCached() {
    if (!_transform) _transform = &GetTransform();
    return *_transform;
}

Engine::GameObject& MonoBase::GameObjectCached() {
    if (!_gameObject) _gameObject = &GetGameObject();
    return *_gameObject;
}

void MonoBase::Start() {
    _isStarted = true;
    Register();
}

void MonoBase::OnEnable() {
    if (_isStarted) Register();
}

void MonoBase::OnDisable() {
    if (_isStarted) Unregister();
}

// The phases this object's class overrides, as bits 1 Tick, 2 LateTick, 4 FixedTick. g++ resolves a
// member-function pointer bound to an object to the function its class really runs; the dispatcher
// overrides none of the three, so its functions are the base ones. Elsewhere every phase is registered.
uint8_t MonoBase::OverriddenPhases(const MonoBase& base) const {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
    using Fn = void (*)(MonoBase*);
    auto* self = const_cast<MonoBase*>(this);
    auto* other = const_cast<MonoBase*>(&base);
    uint8_t bits = 0;
    if (Fn(self->*(&MonoBase::Tick)) != Fn(other->*(&MonoBase::Tick))) bits |= 1;
    if (Fn(self->*(&MonoBase::LateTick)) != Fn(other->*(&MonoBase::LateTick))) bits |= 2;
    if (Fn(self->*(&MonoBase::FixedTick)) != Fn(other->*(&MonoBase::FixedTick))) bits |= 4;
    return bits;
#pragma GCC diagnostic pop
#else
    (void)base;
    return 7;
#endif
}

void MonoBase::Register() {
    // Null once the dispatcher was destroyed at shutdown: nothing to register with.
    MonoCallback* callback = MonoCallback::SafeInstance();
    if (!callback) return;
    if (_phases == kUnknownPhases) _phases = OverriddenPhases(*callback);
    // Through a Ref: a behaviour destroyed at once during a raise is skipped, not called.
    const Engine::Ref<MonoBase> self(this);
    if (_phases & 1)
        callback->EventUpdate.AddWeak<&MonoBase::Tick>(HandlerKey{this, MethodId<&MonoBase::Tick>()}, self);
    if (_phases & 2)
        callback->EventLateUpdate.AddWeak<&MonoBase::LateTick>(
            HandlerKey{this, MethodId<&MonoBase::LateTick>()}, self);
    if (_phases & 4)
        callback->EventFixedUpdate.AddWeak<&MonoBase::FixedTick>(
            HandlerKey{this, MethodId<&MonoBase::FixedTick>()}, self);
}

void MonoBase::Unregister() {
    if (MonoCallback::IsDestroyed()) return;
    MonoCallback* callback = MonoCallback::Instance();
    if (!callback) return;
    if (_phases & 1) callback->EventUpdate.Remove(HandlerKey{this, MethodId<&MonoBase::Tick>()});
    if (_phases & 2) callback->EventLateUpdate.Remove(HandlerKey{this, MethodId<&MonoBase::LateTick>()});
    if (_phases & 4) callback->EventFixedUpdate.Remove(HandlerKey{this, MethodId<&MonoBase::FixedTick>()});
}

}  // namespace Ketterbol::Core

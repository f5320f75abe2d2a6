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

void MonoBase::Register() {
    // Null once the dispatcher was destroyed at shutdown: nothing to register with.
    MonoCallback* callback = MonoCallback::SafeInstance();
    if (!callback) return;
    // The handler holds a Ref: a behaviour destroyed at once during a raise is skipped, not called.
    Engine::Ref<MonoBase> self(this);
    callback->EventUpdate.Add(HandlerKey{this, MethodId<&MonoBase::Tick>()}, [self] {
        if (MonoBase* m = self.Get()) m->Tick();
    });
    callback->EventLateUpdate.Add(HandlerKey{this, MethodId<&MonoBase::LateTick>()}, [self] {
        if (MonoBase* m = self.Get()) m->LateTick();
    });
    callback->EventFixedUpdate.Add(HandlerKey{this, MethodId<&MonoBase::FixedTick>()}, [self] {
        if (MonoBase* m = self.Get()) m->FixedTick();
    });
}

void MonoBase::Unregister() {
    if (MonoCallback::IsDestroyed()) return;
    MonoCallback* callback = MonoCallback::Instance();
    if (!callback) return;
    callback->EventUpdate.Remove(HandlerKey{this, MethodId<&MonoBase::Tick>()});
    callback->EventLateUpdate.Remove(HandlerKey{this, MethodId<&MonoBase::LateTick>()});
    callback->EventFixedUpdate.Remove(HandlerKey{this, MethodId<&MonoBase::FixedTick>()});
}

}  // namespace Ketterbol::Core

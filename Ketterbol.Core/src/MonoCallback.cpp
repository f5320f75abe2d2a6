/*
 * Passes engine callbacks on as events, so that other objects, such as MonoBase with its tick
 * methods, can subscribe instead of being called by the engine directly. An event is raised only
 * when it has handlers.
 */
#include <Ketterbol/Core/MonoCallback.h>

namespace Ketterbol::Core {

void MonoCallback::Awake() {
    MonoSingleton::Awake();
    runtime_ = &Engine::Runtime::Current();
    // The handler captures this, so OnDestroy has to remove it under the same key before the
    // object goes away.
    runtime_->activeSceneChanged.Add(this, [this](Engine::Scene* previous, Engine::Scene* current) {
        if (!EventActiveSceneChanged.Empty()) EventActiveSceneChanged.Raise(previous, current);
    });
}

void MonoCallback::OnDestroy() {
    MonoSingleton::OnDestroy();
    // The pointer is null if Awake never ran, and then there is no subscription to remove.
    if (runtime_) runtime_->activeSceneChanged.Remove(this);
    runtime_ = nullptr;
}

void MonoCallback::Update() {
    if (!EventUpdate.Empty()) EventUpdate.Raise();
}
void MonoCallback::LateUpdate() {
    if (!EventLateUpdate.Empty()) EventLateUpdate.Raise();
}
void MonoCallback::FixedUpdate() {
    if (!EventFixedUpdate.Empty()) EventFixedUpdate.Raise();
}
void MonoCallback::OnApplicationPause(bool pauseStatus) {
    if (!EventApplicationPause.Empty()) EventApplicationPause.Raise(pauseStatus);
}
void MonoCallback::OnApplicationFocus(bool hasFocus) {
    if (!EventApplicationFocus.Empty()) EventApplicationFocus.Raise(hasFocus);
}
void MonoCallback::OnApplicationQuit() {
    if (!EventApplicationQuit.Empty()) EventApplicationQuit.Raise();
}

}  // namespace Ketterbol::Core

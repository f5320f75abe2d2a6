/*
 * Deactivates or destroys its object once a delay has run out after enabling, then raises
 * EventDestruct. Disabling the object cancels the wait.
 */
#include <Ketterbol/Core/GameObjectAutoDestruct.h>

#include <Engine/Tasks/Awaitables.h>

namespace Ketterbol::Core {

void GameObjectAutoDestruct::OnEnable() {
    MonoBase::OnEnable();
    _cancelToken.Cancel();
    // Must come after the cancel: a token taken earlier would be cancelled along with the previous
    // countdown.
    Engine::CancellationToken token = _cancelToken.Token();
    Engine::Forget(Countdown(token));
}

void GameObjectAutoDestruct::OnDisable() {
    MonoBase::OnDisable();
    _cancelToken.Cancel();
}

Engine::Task<> GameObjectAutoDestruct::Countdown(Engine::CancellationToken token) {
    const Engine::TimeKind kind = _ignoreTimeScale ? Engine::TimeKind::Real : Engine::TimeKind::Scaled;
    // Delay and clock are read once, so later changes wait for the next enable.
    const double seconds = _delay;
    co_await Engine::Delay(seconds, kind, token);
    Engine::GameObject& go = GetGameObject();
    if (_deactivateOnly)
        go.SetActive(false);
    else
        Engine::Destroy(go);
    EventDestruct.Raise(go);
}

}  // namespace Ketterbol::Core

/*
 * Pauses and resumes by setting the global time scale to 0 or 1. Pauses are not counted, so one
 * Resume ends them all, and a change of active scene also restores 1.
 */
#include <Game/Progress/GameTimeScale.h>

#include <Engine/Core/Runtime.h>
#include <Ketterbol/Core/MonoCallback.h>

namespace Game {

namespace {
// Its address serves as the subscriber key, so the value does not matter.
const char kSceneKey{};
}  // namespace

void GameTimeScale::Pause() {
    Engine::Time::SetTimeScale(0);
}

void GameTimeScale::Resume() {
    Engine::Time::SetTimeScale(1);
}

void GameTimeScale::InitOnStartup() {
    Ketterbol::Core::MonoCallback* callback = Ketterbol::Core::MonoCallback::SafeInstance();
    // Once per dispatcher, however often it is called.
    callback->EventActiveSceneChanged.Remove(&kSceneKey);
    // The remove just before keeps a repeated call from adding a second handler under the same
    // key.
    callback->EventActiveSceneChanged.Add(&kSceneKey, [](auto&&...) { Engine::Time::SetTimeScale(1); });
}

}  // namespace Game

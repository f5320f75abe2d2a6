#pragma once
// The one persistent dispatcher: the only framework object that takes the engine's per-phase callbacks.
// It raises them, and the application's pause, focus and quit notices and the active-scene change, as
// events any code may subscribe to. Handler lists follow Engine::Event's rules; nothing is caught.
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Scene.h>
#include <Engine/Events/Event.h>
#include <Ketterbol/Core/MonoSingleton.h>

namespace Ketterbol::Core {

class MonoCallback final : public MonoSingleton<MonoCallback> {
public:
    static constexpr std::string_view kShortName = "MonoCallback";
    static constexpr std::string_view kQualifiedName = "Ketterbol.Core.MonoCallback";

    bool PersistAcrossScenes() const override { return true; }

    Engine::Event<> EventUpdate;
    Engine::Event<> EventLateUpdate;
    Engine::Event<> EventApplicationQuit;
    Engine::Event<bool> EventApplicationPause;  // pauseStatus
    Engine::Event<bool> EventApplicationFocus;  // hasFocus
    Engine::Event<> EventFixedUpdate;
    Engine::Event<Engine::Scene*, Engine::Scene*> EventActiveSceneChanged;  // previous, current

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;

private:
    Engine::Runtime* runtime_ = nullptr;
};

}  // namespace Ketterbol::Core

#pragma once
// The persistent start-up object: frame rate, the saved settings bound to the audio, haptic and ad
// services, and the two posts that start the fly-to-bar effects.
#include <string_view>

#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Camera.h>
#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Core/MonoSingleton.h>

#include <Game/Config/ContentConfigs.h>

namespace Game {

// Bus records of the fly-to-bar effects.
struct EventCurrencySpreadStart : Ketterbol::Core::IEvent {
    double amount = 0;
    Engine::Vector3 startPoint;  // screen pixels
};
struct EventItemSpreadStart : Ketterbol::Core::IEvent {
    ItemConfig itemConfig;
    Engine::Vector3 startPoint;  // screen pixels
};

class GameInit : public Ketterbol::Core::MonoSingleton<GameInit> {
public:
    static constexpr std::string_view kShortName = "GameInit";
    static constexpr std::string_view kQualifiedName = "Game.GameInit";

    bool PersistAcrossScenes() const override { return true; }

    // Creates the GameInit template's copy once per run (nothing when one lives).
    static void StartupInit();
    void Vfx_Currrency(double amount);
    void Vfx_Item(const ItemConfig& itemConfig);
    void InitDebug() {}

    // The main camera, looked up again when the kept one is gone (a scene change destroys it).
    Engine::Camera* MainCam();

protected:
    void Start() override;

private:
    Engine::Ref<Engine::Camera> mainCam_;
};

}  // namespace Game

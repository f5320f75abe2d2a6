/*
 * Creates the startup object from a template, applies the saved settings to audio, haptics and
 * ads, and keeps them in step through change events. It also posts the currency and item effects
 * on the event bus with a start point in screen coordinates. StartupInit does nothing while an
 * instance exists, so repeated calls do not create a second one.
 */
#include <Game/Progress/GameInit.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Ui/Screen.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Haptic/Haptic.h>

#include <Game/Config/FactoryPrefab.h>
#include <Game/Data/DataAds.h>
#include <Game/Data/DataSettings.h>
#include <Game/Glue/KitSwitches.h>
#include <Game/Progress/GameManager.h>
#include <Game/World/Item.h>

namespace Game {

namespace {

Engine::Vector3 ScreenCentre() {
    return {static_cast<float>(Engine::Screen::Width()) * 0.5f,
            static_cast<float>(Engine::Screen::Height()) * 0.5f, 0};
}

}  // namespace

void GameInit::StartupInit() {
    if (Instance()) return;
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(FactoryPrefab::GameInit());
    if (!tpl) {
        Engine::Log::Error("GameInit: no template '{}'", FactoryPrefab::GameInit());
        return;
    }
    Engine::Instantiate(*tpl);
}

void GameInit::Start() {
    MonoSingleton::Start();
    Engine::Application::SetTargetFrameRate(60);
    Engine::Application::SetVSyncCount(0);

    using Ketterbol::Audio::AudioManager;
    using Ketterbol::Haptic::Haptic;
    // The saved values are applied directly first, because the handlers added below act only on
    // later changes.
    AudioManager::VolumeMusic().SetValue(DataSettings::MusicVolume().Value());
    AudioManager::VolumeSound().SetValue(DataSettings::SoundVolume().Value());
    DataSettings::MusicVolume().EventValueChanged.Add(
        this, [](float, float v) { AudioManager::VolumeMusic().SetValue(v); });
    DataSettings::SoundVolume().EventValueChanged.Add(
        this, [](float, float v) { AudioManager::VolumeSound().SetValue(v); });
    Haptic::Init();
    Haptic::SetEnabled(DataSettings::Vibration().Value());
    DataSettings::Vibration().EventValueChanged.Add(this, [](bool, bool v) { Haptic::SetEnabled(v); });

    // The meaning is inverted here and in the handler: interstitials enabled means remove-ads is
    // false.
    Glue::SetRemoveAds(!DataAds::InterEnabled().Value());
    DataAds::InterEnabled().EventValueChanged.Add(this, [](bool, bool v) { Glue::SetRemoveAds(!v); });
}

Engine::Camera* GameInit::MainCam() {
    // The camera is cached and looked up again once the reference is empty. The result can still
    // be null when there is no main camera, so Vfx_Item checks it.
    if (!mainCam_.Get()) mainCam_ = Engine::Camera::Main();
    return mainCam_.Get();
}

// The effect starts at the middle of the screen: 1080 by 1920 gives (540, 960, 0).
void GameInit::Vfx_Currrency(double amount) {
    Ketterbol::Core::EventBus<EventCurrencySpreadStart>::Post(
        EventCurrencySpreadStart{{}, amount, ScreenCentre()});
}

// Starts at the current item's place on screen, or at the screen centre when the manager, item or
// camera is missing. The projected z is dropped, so both cases send a point with z 0.
void GameInit::Vfx_Item(const ItemConfig& itemConfig) {
    Engine::Vector3 start = ScreenCentre();
    GameManager* manager = GameManager::Instance();
    Item* current = manager ? manager->ItemCurrent() : nullptr;
    Engine::Camera* cam = MainCam();
    if (current && cam) {
        const Engine::Vector3 p = cam->WorldToScreenPoint(current->GetTransform().Position());
        start = {p.x, p.y, 0};
    }
    Ketterbol::Core::EventBus<EventItemSpreadStart>::Post(EventItemSpreadStart{{}, itemConfig, start});
}

}  // namespace Game

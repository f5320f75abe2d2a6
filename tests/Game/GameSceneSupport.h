#pragma once
// The real game scene for tests: one run of the game over a data folder that outlives it, with the kit on a
// fake ad network, the game's controls attached, and helpers to step, teleport and press the HUD.
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Input/Devices.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Platform/PlayerPrefs.h>
#include <Engine/Platform/Random.h>
#include <Engine/Scenes/SceneManager.h>
#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Kcc/KccMotor.h>
#include <TorvelSdk/AdNetworkFake.h>
#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelAdsSdk.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterComponents.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Characters/Player.h>
#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataItem.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
#include <Game/Progress/GameInit.h>
#include <Game/Progress/GameManager.h>
#include <Game/Scenes/BuildList.h>
#include <Game/Screens/GuiGameplay.h>
#include <Game/World/BlockMine.h>
#include <Game/World/Item.h>
#include <Game/World/LevelMine.h>
#include <Game/World/PoolManager.h>

#include "KitForTests.h"

namespace GameSceneSupport {

using Engine::Vector3;
constexpr double kDt = 1.0 / 60.0;

// One run of the game over a data folder that outlives it.
class GameRun {
public:
    explicit GameRun(const std::filesystem::path& dataDir) {
        ::setenv("KT_DATA_DIR", dataDir.c_str(), 1);
        runtime_ = std::make_unique<Engine::Runtime>();  // fresh stored settings and kit, as a process
        Engine::InputSystem::Instance().Attach(*runtime_);
        Engine::Gamepad::Current().SetLeftStick({0, 0});
    }
    ~GameRun() {
        runtime_->PostQuit();
        runtime_->Frame(kDt);
        runtime_.reset();
        ::unsetenv("KT_DATA_DIR");
    }

    // The kit started with a fake ad network that fills every request at once (with a banner unit when
    // asked).
    void StartKit(bool withBanner = false) {
        GameTest::ConfigureKit(analytics);
        TorvelSdk::KitState& kit = TorvelSdk::Kit();
        if (withBanner) kit.config->maxBanner = "banner-1";
        TorvelSdk::AdsConfig timings;
        timings.timeStartToShowInter = 0;
        timings.timeBetweenShowInter = 0;
        timings.adsBreakEnable = false;
        TorvelSdk::RemoteConfig::CONFIG().adsConfig = timings;
        // Notices in the next frame, so the placement the facade keeps can be read in the frame of the
        // request.
        network->delivery = TorvelSdk::FakeAdNetwork::Delivery::NextFrame;
        kit.platform.adNetwork = network;
        TorvelSdk::TorvelAdsSdk::InitAds();
        runtime_->RunFrames(4, 0.25);
    }

    void LoadGame() {
        Engine::SceneManager::Current().SetBuildList(Game::GameBuildList());
        Engine::SceneManager::Current().LoadSceneNow(2);
        Step(2);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime_->Frame(kDt);
    }
    // Frames until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool StepUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    Game::Character& Player() const { return *Game::Player::Instance()->Character(); }
    Game::GameManager& Manager() const { return *Game::GameManager::Instance(); }
    Engine::Button& HudButton(bool collect) const {
        auto* hud = Engine::FindFirstObjectByType<Game::GuiGameplay>();
        return *(collect ? hud->Parts().collectBtn : hud->Parts().surfaceBtn);
    }

    std::shared_ptr<TorvelSdk::FakeAnalyticsService> analytics =
        std::make_shared<TorvelSdk::FakeAnalyticsService>();
    std::shared_ptr<TorvelSdk::FakeAdNetwork> network = std::make_shared<TorvelSdk::FakeAdNetwork>();

private:
    std::unique_ptr<Engine::Runtime> runtime_;
};

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest()
        : dataDir_(
              std::filesystem::temp_directory_path() /
              ("game-scene-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dataDir_);
    }
    ~GameSceneTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    std::filesystem::path dataDir_;
};

}  // namespace GameSceneSupport

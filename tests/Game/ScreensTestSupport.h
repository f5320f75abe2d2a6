#pragma once
// The game scene as the player gets it, for tests of its interface: the shipped content, records in a
// temporary data folder (main tutorial completed unless a test says otherwise), the kit on a scriptable ad
// network, toasts recorded, and presses through the UI event system on buttons found by object name.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <CleanKit.h>
#include <Engine/Assets/Resources.h>
#include <Engine/Audio/AudioClip.h>
#include <Engine/Core/Find.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Scenes/SceneManager.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Screen.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>

#include <Ketterbol/Audio/AudioManager.h>
#include <TorvelSdk/AdNetworkFake.h>
#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelAdsSdk.h>
#include <TorvelSdk/TorvelLog.h>

#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Progress/GameConstants.h>
#include <Game/Scenes/BuildList.h>

#include "KitForTests.h"

namespace GameTest {

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean_.emplace("screens");
        runtime_ = &clean_->Runtime();
        Engine::Screen::Reset();
        Engine::Resources::ClearCache();
        Game::FactoryConfig::SetInstanceForTests(nullptr);
        Game::FactoryItem::SetInstanceForTests(nullptr);
        Game::FactoryWeapon::SetInstanceForTests(nullptr);
        Game::FactoryCharacter::SetInstanceForTests(nullptr);

        ConfigureKit(analytics_);
        TorvelSdk::KitState& kit = TorvelSdk::Kit();
        kit.platform.adNetwork = network_;
        previousToast_ =
            Game::AdsHelper::SetToastHandler([this](std::string_view t) { toasts_.emplace_back(t); });
    }

    void TearDown() override {
        Game::AdsHelper::SetToastHandler(previousToast_);
        heard_.clear();
        runtime_ = nullptr;
        clean_.reset();
        Engine::Screen::Reset();
    }

    // Loads the game scene with the main tutorial done (or not) and lets it start.
    void LoadGame(bool tutorialDone = true) {
        TorvelSdk::TorvelAdsSdk::InitAds();  // loads as the network is scripted by now
        Game::DataTutorial::IsTutMainCompleted().SetValue(tutorialDone);
        auto& scenes = Engine::SceneManager::Current();
        scenes.SetBuildList(Game::GameBuildList());
        scenes.LoadSceneNow(Game::GameConstants::SceneGame);
        Frames(3);
    }

    void Frames(int n, double dt = 1.0 / 60) { runtime_->RunFrames(n, dt); }
    // Runs frames of `dt` until `seconds` of real time have passed.
    void Seconds(double seconds, double dt = 1.0 / 60) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

    static Engine::GameObject* Find(const std::string& name) {
        for (Engine::Transform* t : Engine::FindObjectsByType<Engine::Transform>())
            if (t->GetGameObject().Name() == name && t->GetGameObject().ActiveInHierarchy())
                return &t->GetGameObject();
        return nullptr;
    }
    static Engine::Button* FindButton(const std::string& name) {
        for (Engine::Button* b : Engine::FindObjectsByType<Engine::Button>())
            if (b->IsActiveAndEnabled() && b->GetGameObject().Name() == name) return b;
        return nullptr;
    }
    // The text of the label on `name` (or its child "Value"/"Text"), "" when there is none.
    static std::string TextOf(const std::string& name) {
        Engine::GameObject* go = Find(name);
        if (!go) return "";
        Engine::Text* text = go->GetComponentInChildren<Engine::Text>();
        return text ? text->GetText() : "";
    }

    // A touch down and up at the centre of the active button named `name`, through the event system;
    // false when there is no such button or something else would take the click there.
    bool Press(const std::string& name) {
        Engine::Button* button = FindButton(name);
        if (!button) return false;
        Engine::Canvas::ForceUpdateCanvases();
        const auto corners = Engine::GetRectTransform(*button)->GetWorldCorners();
        const Engine::Vector2 point =
            Engine::RectTransformUtility::WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        auto& events = Engine::EventSystem::Current();
        std::vector<Engine::RaycastResult> hits;
        events.RaycastAll(point, hits);
        Engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
        if (!top || Engine::ExecuteEvents::GetEventHandler<Engine::IPointerClickHandler>(top) !=
                        &button->GetGameObject())
            return false;
        events.InjectPointerDown(0, point);
        events.InjectPointerUp(0, point);
        return true;
    }
    // Presses and lets the pushed page (if any) open.
    bool PressAndSettle(const std::string& name) {
        const bool pressed = Press(name);
        Frames(30);
        return pressed;
    }

    // The clip names of the sounds the audio service started since the last call, in start order. A
    // one-shot stays among its players while it plays, so a call after every frame hears each one.
    std::vector<std::string> NewSounds() {
        std::vector<std::string> names;
        for (const auto& player : Ketterbol::Audio::AudioManager::ActivePlayers()) {
            if (std::find(heard_.begin(), heard_.end(), player) != heard_.end()) continue;
            heard_.push_back(player);  // held, so a later player cannot take its address
            const auto& clip = player->Config()->Clip();
            names.push_back(clip ? clip->Name() : player->Config()->ClipPath());
        }
        return names;
    }
    // Frames of `dt`, with the sounds started in them.
    std::vector<std::string> FramesHearing(int n, double dt = 1.0 / 60) {
        std::vector<std::string> names = NewSounds();
        for (int i = 0; i < n; ++i) {
            Frames(1, dt);
            for (std::string& name : NewSounds()) names.push_back(std::move(name));
        }
        return names;
    }

    // "<event>?<parameters>" of each game event the logging client holds, in order ("rebirth_success
    // rebirth_level=_i2").
    static std::vector<std::string> GameEvents() {
        std::vector<std::string> out;
        for (const TorvelSdk::UrlEntry& entry : TorvelSdk::TorvelLog::Instance()->PendingRequests()) {
            const std::string& url = entry.url;
            const auto name = url.find("eventName=");
            const auto query = url.find('?');
            if (name == std::string::npos || query == std::string::npos) continue;
            const std::string event = url.substr(name + 10, url.find('&', name) - name - 10);
            const std::string params = url.substr(query + 1, url.find("&eventName") - query - 1);
            out.push_back(event + " " + params);
        }
        return out;
    }

    std::optional<TestSupport::CleanKit> clean_;
    Engine::Runtime* runtime_ = nullptr;
    std::shared_ptr<TorvelSdk::FakeAnalyticsService> analytics_ =
        std::make_shared<TorvelSdk::FakeAnalyticsService>();
    std::shared_ptr<TorvelSdk::FakeAdNetwork> network_ = std::make_shared<TorvelSdk::FakeAdNetwork>();
    Game::AdsHelper::ToastHandler previousToast_;
    std::vector<std::string> toasts_;
    std::vector<std::shared_ptr<Ketterbol::Audio::AudioPlayer>> heard_;
};

}  // namespace GameTest

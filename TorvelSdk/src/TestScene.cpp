/*
 * Builds a panel of buttons for trying out ads and the rating popup by hand. Build runs the SDK
 * start-up if needed, assembles the panel under an inactive root, stores the buttons in the
 * component and then activates the root. That wakes the component, and Awake registers it as the
 * instance, turns on test mode, connects the buttons and asks for a banner.
 */
#include <TorvelSdk/TestScene.h>

#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>

#include <TorvelSdk/InstanceSlot.h>
#include <TorvelSdk/Popups.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelAdsSdk.h>
#include <TorvelSdk/TorvelSdk.h>

#include "PopupBuild.h"

namespace TorvelSdk {

TestScene* TestScene::INSTANCE() {
    return Detail::InstanceSlot<TestScene>().Get();
}

void TestScene::Awake() {
    // A scene that wakes later replaces the earlier one in the slot.
    Detail::InstanceSlot<TestScene>() = this;
    // Must precede ShowBanner below, whose gate reads RemoteConfig.
    RemoteConfig::SetTestMode();
    if (Engine::Button* b = btnTestShowInterstitial.Get())
        b->onClick.Add(this, [] { TorvelAdsSdk::ShowInterstitial("Test Interstitial"); });
    if (Engine::Button* b = btnTestShowRewarded.Get())
        b->onClick.Add(this, [] { TorvelAdsSdk::ShowRewarded([](bool) {}, "Test Rewarded"); });
    // The two collapsible-banner buttons do nothing.
    if (Engine::Button* b = btnShowRate.Get()) b->onClick.Add(this, [] { PopupRating::ShowRate(); });
    TorvelAdsSdk::ShowBanner();
}

void TestScene::Build(Engine::Scene&) {
    // Covers opening this scene without the splash, whose Start otherwise runs InitOnStartup; the
    // check avoids a second start-up.
    if (!TorvelSdk::isInitialized()) TorvelSdk::InitOnStartup();
    Engine::GameObject& root = Detail::MakeCanvas("TestScene", 0);
    root.SetActive(false);  // the component wakes once its fields are set
    Engine::RectTransform& panel = Detail::MakeFull("Panel", &root.GetTransform());
    const Engine::Vector2 size{420, 72};
    float y = 200;
    // Captures y by reference, so each call places its button 90 lower: 200, 110, 20, -70, -160.
    // The size label then lands at -250.
    auto button = [&](const char* name, const char* label) {
        Engine::Button& b = Detail::MakeButton(name, &panel.GetTransform(), size, label);
        b.GetGameObject().GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0, y});
        y -= 90;
        return Engine::Ref<Engine::Button>(b);
    };
    auto& scene = root.AddComponent<TestScene>();
    scene.btnTestShowInterstitial = button("btnTestShowInterstitial", "Show interstitial");
    scene.btnTestShowRewarded = button("btnTestShowRewarded", "Show rewarded");
    scene.btnTestShowCollap = button("btnTestShowCollap", "Show collapsible banner");
    scene.btnTestHideCollap = button("btnTestHideCollap", "Hide collapsible banner");
    scene.btnShowRate = button("btnShowRate", "Rate");
    Engine::Text& input = Detail::MakeLabel("inputSize", &panel.GetTransform(), size, "size");
    input.GetGameObject().GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0, y});
    scene.inputSize = input;
    root.SetActive(true);
}

}  // namespace TorvelSdk

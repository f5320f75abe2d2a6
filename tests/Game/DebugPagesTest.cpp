// The game's debug pages in the real game scene, pressed through the UI event system: the ad switches set
// the saved records and what follows them, the buttons reach the kit, the slider sets the look setting,
// the tools open the monitor, the console and the built-in pages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Log.h>
#include <Engine/DebugPages/DebugOverlay.h>
#include <Engine/DebugPages/LogConsole.h>
#include <Engine/DebugPages/PerformanceMonitor.h>
#include <Engine/Ui/Text.h>
#include <UiPress.h>

#include <Game/Config/FactoryConfig.h>
#include <Game/Data/DataAds.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Screens/DebugPages.h>

#include "GameSceneSupport.h"

namespace {

using Engine::DebugPages::DebugOverlay;
using Engine::DebugPages::ItemKind;
using GameSceneSupport::GameRun;
using TestSupport::Tap;
using TestSupport::TextsOf;
using TorvelSdk::AdFormat;

// Drives the debug overlay the way a player would: a test starts a run, opens an index page by
// tapping its row, taps rows by position, then reads the game's records, the ad kit or the page's
// items to see what changed. Start has to come first in each test, because it fills both run and
// overlay, which the other helpers use unchecked. Rows are addressed by their index on the page
// now on top, so a tap means something else once a page is opened or left.
class DebugPagesTest : public GameSceneSupport::GameSceneTest {
protected:
    // The order matters: the tutorial record is set before LoadGame, so the scene already finds it
    // when it loads. The open key is held for one frame and released in the next, so the overlay
    // sees a single press.
    void Start(bool tutorialDone = false) {
        run.emplace(dataDir_);
        run->StartKit(true);
        if (tutorialDone) Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        run->LoadGame();
        overlay = DebugOverlay::Find();
        ASSERT_NE(overlay, nullptr);
        Engine::Keyboard::Current().SetKey(DebugOverlay::kOpenKey, true);
        run->Step();
        Engine::Keyboard::Current().SetKey(DebugOverlay::kOpenKey, false);
        run->Step();
        ASSERT_TRUE(overlay->IsOpen());
    }
    void TearDown() override { run.reset(); }
    // A reference cannot be null, so a missing row is recorded as a failure and the overlay's own
    // object stands in, letting the test go on without a null dereference.
    Engine::GameObject& Row(std::size_t i) const {
        Engine::GameObject* row = overlay->RowObject(i);
        EXPECT_NE(row, nullptr) << "row " << i;
        return row ? *row : overlay->GetGameObject();
    }
    // Opens a page of the index by its row and lets the layout place its rows.
    void OpenIndexRow(std::size_t i) {
        Tap(Row(i));
        run->Step();
    }
    // Compares kind, label and order. The size check is an ASSERT because the loop indexes
    // expected by the page's item count.
    void ExpectItems(const std::vector<std::pair<ItemKind, std::string>>& expected) const {
        const auto& items = overlay->Top()->Items();
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].kind, expected[i].first) << i;
            EXPECT_EQ(items[i].label, expected[i].second) << i;
        }
    }

    // Empty until Start builds it from dataDir_, and emptied again by TearDown.
    std::optional<GameRun> run;
    // Not owned; null until Start finds it in the loaded scene.
    DebugOverlay* overlay = nullptr;
};

TEST_F(DebugPagesTest, TheGameSceneOpensOnAnIndexOfToolsAdsAndGame) {
    Start();
    ExpectItems({{ItemKind::Link, "Tools"}, {ItemKind::Link, "Ads"}, {ItemKind::Link, "Game"}});
    const std::vector<std::string> titles{"Tools", "Ads", "Game"};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Back returns to the index and the step after it lets the rows be placed again, so the
        // next pass can tap row i of the index.
        OpenIndexRow(i);
        EXPECT_EQ(overlay->Top()->Title(), titles[i]);
        overlay->Back();
        run->Step();
    }
}

TEST_F(DebugPagesTest, AdsSwitchesSetTheRecordsTheRemovedAdsStateAndTheNoteSaysTheRewardOneIsUnread) {
    Start();
    OpenIndexRow(1);
    ExpectItems({{ItemKind::Switch, "Reward Enabled"},
                 {ItemKind::Label, Game::DebugPageAds::kRewardNote},
                 {ItemKind::Switch, "Interstitial Enabled"},
                 {ItemKind::Switch, "Banner Enabled"},
                 {ItemKind::Button, "Show Interstitial"},
                 {ItemKind::Button, "Show Reward"},
                 {ItemKind::Button, "Show Banner"},
                 {ItemKind::Button, "Hide Banner"}});
    const auto& items = overlay->Top()->Items();
    // The switches are items 0, 2 and 3 because the note label takes index 1; the taps below use
    // the same numbers.
    EXPECT_TRUE(items[0].on && items[2].on && items[3].on);  // a fresh player's records

    Tap(Row(0));
    EXPECT_FALSE(Game::DataAds::RewardEnabled().Value());
    EXPECT_FALSE(TorvelSdk::TorvelAdsSdk::IsRemoveAds());

    // The interstitial record drives the removed-ads state in reverse: off makes IsRemoveAds true,
    // on makes it false. The reward switch above left that state alone.
    Tap(Row(2));
    EXPECT_FALSE(Game::DataAds::InterEnabled().Value());
    EXPECT_TRUE(TorvelSdk::TorvelAdsSdk::IsRemoveAds());
    Tap(Row(2));
    EXPECT_TRUE(Game::DataAds::InterEnabled().Value());
    EXPECT_FALSE(TorvelSdk::TorvelAdsSdk::IsRemoveAds());

    Tap(Row(3));
    EXPECT_FALSE(Game::DataAds::BannerEnabled().Value());
    // Each switch sets its own record only.
    EXPECT_FALSE(Game::DataAds::RewardEnabled().Value());
    // Row 2 was tapped twice, so its record is on again, while the reward and banner records,
    // tapped once each, stay off.
    EXPECT_TRUE(Game::DataAds::InterEnabled().Value());
}

// After the tutorial the scene's player banner shows the banner; the switch hides and shows it at once.
TEST_F(DebugPagesTest, TheBannerSwitchHidesAndShowsThePlayersBanner) {
    // With the tutorial done before loading, the banner is already up when the page opens, so the
    // first tap on row 3 has something to hide.
    Start(true);
    OpenIndexRow(1);
    // Held by reference across the taps, so the later checks read the view's current state.
    const auto& banner = run->network->View(AdFormat::Banner);
    ASSERT_TRUE(banner.created);
    EXPECT_TRUE(banner.visible);
    Tap(Row(3));
    EXPECT_FALSE(Game::DataAds::BannerEnabled().Value());
    EXPECT_FALSE(banner.visible);
    Tap(Row(3));
    EXPECT_TRUE(banner.visible);
}

TEST_F(DebugPagesTest, AdsButtonsCallTheKit) {
    Start();
    OpenIndexRow(1);
    // Counts by format over the whole list of shows, so the earlier interstitial does not disturb
    // the rewarded count.
    const auto shows = [this](AdFormat format) {
        std::size_t n = 0;
        for (const auto& show : run->network->shows) n += show.format == format ? 1 : 0;
        return n;
    };

    Tap(Row(4));
    EXPECT_EQ(shows(AdFormat::Interstitial), 1u);
    EXPECT_EQ(TorvelSdk::TorvelAdsSdk::placementTemp(), std::optional<std::string>("unset"));
    run->Step(3);

    Tap(Row(5));
    EXPECT_EQ(shows(AdFormat::Rewarded), 1u);
    run->Step(3);

    const auto& banner = run->network->View(AdFormat::Banner);
    ASSERT_TRUE(banner.created);
    // The banner buttons ignore the page's switch.
    Tap(Row(3));
    // Confirms the record is off before Show Banner is pressed; with it still on, a visible banner
    // would prove nothing about the button.
    ASSERT_FALSE(Game::DataAds::BannerEnabled().Value());
    Tap(Row(6));
    EXPECT_TRUE(banner.visible);
    Tap(Row(7));
    EXPECT_FALSE(banner.visible);
}

TEST_F(DebugPagesTest, TheGameSliderSetsTheLookSensitivityInMemory) {
    Start();
    OpenIndexRow(2);
    ExpectItems({{ItemKind::Slider, "Control Look Sensitive"}});
    const auto& item = overlay->Top()->Items()[0];
    EXPECT_FLOAT_EQ(item.value, Game::FactoryConfig::ControlLookSensity());
    EXPECT_EQ(item.min, 0.0f);
    EXPECT_EQ(item.max, 15.0f);
    EXPECT_FALSE(item.wholeNumbers);

    // The slider's bar is found by its object name among the row's descendants, since a tap on the
    // row as a whole would not name a point along the bar.
    Engine::GameObject* track = nullptr;
    for (Engine::Transform* t : Row(0).GetComponentsInChildren<Engine::Transform>())
        if (t->GetGameObject().Name() == "Track") track = &t->GetGameObject();
    ASSERT_NE(track, nullptr);
    // Halfway along a range of 0 to 15 is 0 + 0.5 * 15 = 7.5; the tolerance of 0.05 allows for
    // where the pointer exactly falls.
    Tap(*track, 0.5f, 0.5f);
    EXPECT_NEAR(Game::FactoryConfig::ControlLookSensity(), 7.5f, 0.05f);
    run->Step();
    // The text is built from the value actually set, to two decimals (7.5 reads "7.50"), so a
    // slight offset in the tap cannot fail this check.
    EXPECT_EQ(TextsOf(Row(0)),
              "Control Look Sensitive|" + fmt::format("{:.2f}", Game::FactoryConfig::ControlLookSensity()));
}

TEST_F(DebugPagesTest, ToolsLinkTheMonitorTheConsoleAndTheBuiltInPages) {
    Start();
    OpenIndexRow(0);
    ExpectItems({{ItemKind::Link, Engine::DebugPages::PerformanceMonitor::kPackageName},
                 {ItemKind::Link, Engine::DebugPages::LogConsole::kPackageName},
                 {ItemKind::Link, "System Info"},
                 {ItemKind::Link, "Time"},
                 {ItemKind::Link, "Application"},
                 {ItemKind::Link, "Screen"},
                 {ItemKind::Link, "Quality Settings"},
                 {ItemKind::Link, "Input"},
                 {ItemKind::Link, "Physics"},
                 {ItemKind::Link, "Physics 2D"},
                 {ItemKind::Link, "Graphics"}});

    Tap(Row(0));
    // Forty frames are about 0.67 s at the 60 frames a second that the row is then expected to
    // show.
    run->Step(40);
    // The cast gives null if another kind of page is on top. The page must also show the monitor
    // that Find returns, not a second one.
    auto* monitor = dynamic_cast<Engine::DebugPages::PerformanceMonitorPage*>(overlay->Top());
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->Monitor(), Engine::DebugPages::PerformanceMonitor::Find());
    EXPECT_EQ(TextsOf(Row(0)), "FPS|60.0");
    overlay->Back();
    run->Step();

    // The console is opened before the warning is logged, so the check covers a page that takes in
    // new entries while it is showing.
    Tap(Row(1));
    run->Step();
    Engine::Log::Warning("just logged for the console");
    run->Step();
    const auto& items = overlay->Top()->Items();
    // The newest entry is the last item, and a warning's label carries its colour markup, which
    // the row's text keeps as it is.
    EXPECT_EQ(items.back().label, "<color=#FFD040>just logged for the console</color>");
    EXPECT_EQ(TextsOf(Row(items.size() - 1)), items.back().label);
}

}  // namespace

// The game's ads and analytics glue over the real kit: the ad manager on the scriptable mediation
// service, and the logging client holding its reports in its queue (no session is opened).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <unistd.h>

#include <CleanKit.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/PlayerPrefs.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>

#include <TorvelSdk/AdNetworkFake.h>
#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelAdsSdk.h>
#include <TorvelSdk/TorvelLog.h>

#include <Game/Config/FactoryPrefab.h>
#include <Game/Data/DataAds.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Glue/AdsPlacement.h>
#include <Game/Glue/AdsPlayerBanner.h>
#include <Game/Glue/LogHelper.h>
#include <Game/Screens/GuiNotificationText.h>

#include "KitForTests.h"

using Game::AdsHelper;
using Game::AdsPlacement;
using TorvelSdk::AdFormat;
using Kit = ::TorvelSdk::TorvelAdsSdk;

namespace {

// Runs the game's ad and event helpers against the real kit, with a scripted ad network and fake
// analytics behind it, and reads the outcome from the network's show and load lists, the kept
// placement, the toasts and the log queue. SetUp builds the kit and installs the fakes but does
// not start the ads; a test calls StartAds itself, so it can change fill or config beforehand. Ad
// notices arrive a frame late, so what is read before and after RunFrames differs. AdsBreakTest
// builds on the same fixture, adding a page container and a break page template, and starts the
// ads in its own SetUp.
class AdsGlueTest : public ::testing::Test {
protected:
    // The clean kit has to exist first, because the runtime pointer is taken from it and the
    // config and platform edits below apply to the kit it sets up.
    void SetUp() override {
        clean_.emplace("ads-glue");
        runtime_ = &clean_->Runtime();

        GameTest::ConfigureKit(analytics_);
        TorvelSdk::KitState& kit = TorvelSdk::Kit();

        // With both intervals at zero, interstitials can follow each other directly, as the
        // placement loop needs. This adsBreakEnable belongs to adsConfig; the one AdsBreakTest
        // turns on sits directly on CONFIG().
        TorvelSdk::AdsConfig timings;
        timings.timeStartToShowInter = 0;
        timings.timeBetweenShowInter = 0;
        timings.adsBreakEnable = false;
        TorvelSdk::RemoteConfig::CONFIG().adsConfig = timings;

        // Notices in the next frame, so the placement the facade keeps can be read before the
        // impression's revenue report takes it.
        network_->delivery = TorvelSdk::FakeAdNetwork::Delivery::NextFrame;
        // The fixture keeps its own reference, so tests can still script the network and read its
        // lists after the kit has it.
        kit.platform.adNetwork = network_;
        // The setter hands back the handler it replaces. The new one captures this fixture, so it
        // must not stay installed after the test ends.
        previousToast_ =
            AdsHelper::SetToastHandler([this](std::string_view text) { toasts_.emplace_back(text); });
    }

    // The handler goes back first because it writes into this fixture. runtime_ points into
    // clean_, so it is cleared before clean_ is destroyed.
    void TearDown() override {
        AdsHelper::SetToastHandler(previousToast_);
        runtime_ = nullptr;
        clean_.reset();
    }

    // Four frames of 0.25 s pass after the start, so loads answered in the next frame are in
    // before the test goes on.
    void StartAds() {
        Kit::InitAds();
        runtime_->RunFrames(4, 0.25);
    }

    // The queued reports' "<name>?<query>", in order.
    std::vector<std::string> Queued() const {
        std::vector<std::string> out;
        for (const TorvelSdk::UrlEntry& entry : TorvelSdk::TorvelLog::Instance()->PendingRequests()) {
            const std::string& url = entry.url;
            const auto query = url.find('?');
            // The search runs backwards from the question mark, so a slash inside the query is not
            // taken for the path's last one: "a/log_evt?p=x/y" has query 9 and slash 1, giving
            // "log_evt?p=x/y". Without a query, find returns npos and the whole URL is searched.
            const auto slash = url.rfind('/', query);
            // When there is no slash, npos + 1 wraps to 0 and the whole text is kept.
            out.push_back(url.substr(slash + 1));
        }
        return out;
    }

    // Optional, so that it is built in SetUp and destroyed at a chosen point in TearDown instead
    // of with the fixture's members.
    std::optional<TestSupport::CleanKit> clean_;
    // Borrowed from clean_; valid between SetUp and TearDown.
    Engine::Runtime* runtime_ = nullptr;
    std::shared_ptr<TorvelSdk::FakeAnalyticsService> analytics_ =
        std::make_shared<TorvelSdk::FakeAnalyticsService>();
    std::shared_ptr<TorvelSdk::FakeAdNetwork> network_ = std::make_shared<TorvelSdk::FakeAdNetwork>();
    AdsHelper::ToastHandler previousToast_;
    // Toast texts in the order they were raised; stays empty once a test replaces the handler.
    std::vector<std::string> toasts_;
};

// The two texts expected for one placement: lower case when shown as an interstitial, the
// enumerator's own spelling when rewarded.
struct PlacementCase {
    AdsPlacement placement;
    const char* interstitial;
    const char* rewarded;
};

// Lower-casing adds no underscores, so Popup_MoreCoin_Button_Close becomes
// popup_morecoin_button_close, while More_Coin becomes more_coin.
const PlacementCase kPlacements[] = {
    {AdsPlacement::Unset, "unset", "Unset"},
    {AdsPlacement::Button_Teleport, "button_teleport", "Button_Teleport"},
    {AdsPlacement::Mine_Level_Enter, "mine_level_enter", "Mine_Level_Enter"},
    {AdsPlacement::Popup_Pickaxe_Button_Close, "popup_pickaxe_button_close", "Popup_Pickaxe_Button_Close"},
    {AdsPlacement::Popup_Upgrade_Button_Close, "popup_upgrade_button_close", "Popup_Upgrade_Button_Close"},
    {AdsPlacement::Popup_Aura_Button_Close, "popup_aura_button_close", "Popup_Aura_Button_Close"},
    {AdsPlacement::More_Coin, "more_coin", "More_Coin"},
    {AdsPlacement::Rebirth_Skip, "rebirth_skip", "Rebirth_Skip"},
    {AdsPlacement::Mining_Double_Speed, "mining_double_speed", "Mining_Double_Speed"},
    {AdsPlacement::Popup_Index_Button_Close, "popup_index_button_close", "Popup_Index_Button_Close"},
    {AdsPlacement::Popup_Skin_Button_Close, "popup_skin_button_close", "Popup_Skin_Button_Close"},
    {AdsPlacement::Button_Free_Skin, "button_free_skin", "Button_Free_Skin"},
    {AdsPlacement::Popup_MoreCoin_Button_Close, "popup_morecoin_button_close", "Popup_MoreCoin_Button_Close"},
};

}  // namespace

// Each placement is shown once in both formats, and the kept text is read straight after the call,
// before a frame can deliver the impression that takes it away.
TEST_F(AdsGlueTest, EveryPlacementReachesTheKitLowerCasedAsInterstitialAndAsSpelledAsRewarded) {
    StartAds();
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.rewarded);
        // An assertion that ends the test, since a refused show would leave the indexes used below
        // without entries.
        ASSERT_TRUE(AdsHelper::IsInterstitialOKToShow(c.placement));
        // The network's list grows across the loop, so this round's interstitial is at this index
        // and its rewarded ad at the next.
        const std::size_t shows = network_->shows.size();
        AdsHelper::ShowInterstitial(c.placement);
        EXPECT_EQ(Kit::placementTemp(), std::optional<std::string>(c.interstitial));
        runtime_->RunFrames(4, 0.25);  // closed and loaded again

        // Starts false, so the check passes only if the callback reports a reward.
        bool earned = false;
        AdsHelper::ShowRewarded([&](bool e) { earned = e; }, c.placement);
        EXPECT_EQ(Kit::placementTemp(), std::optional<std::string>(c.rewarded));
        // The reward arrives with the network's later notices, so it is checked after these
        // frames. They also let the ads load again for the next placement.
        runtime_->RunFrames(4, 0.25);
        EXPECT_TRUE(earned);
        ASSERT_EQ(network_->shows.size(), shows + 2);
        EXPECT_EQ(network_->shows[shows].format, AdFormat::Interstitial);
        EXPECT_EQ(network_->shows[shows + 1].format, AdFormat::Rewarded);
    }
    EXPECT_TRUE(toasts_.empty());

    // The text overload passes its placement on unchanged, and an empty callback is accepted.
    AdsHelper::ShowRewarded({}, Game::RebirthSkipText(3));
    EXPECT_EQ(Kit::placementTemp(), std::optional<std::string>("rebirth_skip_lv_3"));
    // A value outside the list still names something traceable.
    EXPECT_EQ(Game::ToString(static_cast<AdsPlacement>(13)), "13");
    EXPECT_EQ(Game::InterstitialText(static_cast<AdsPlacement>(-1)), "-1");
}

// The refusal happens inside the call: outcome and toast are checked before a frame runs. The
// frames that follow then show that no second outcome, show, report or load comes later.
TEST_F(AdsGlueTest, RewardedWithNothingLoadedShowsOneToastAndRefusesTheRewardOnce) {
    // Set before StartAds, because the first loads are requested during the start.
    network_->SetFill(AdFormat::Rewarded, false);
    StartAds();
    // Starting the ads may itself queue reports and request loads, so both are noted here and
    // compared with afterwards.
    const std::vector<std::string> queuedBefore = Queued();
    const std::size_t loadsBefore = network_->loads.size();

    std::vector<bool> outcomes;
    AdsHelper::ShowRewarded([&](bool earned) { outcomes.push_back(earned); }, AdsPlacement::More_Coin);
    EXPECT_THAT(outcomes, ::testing::ElementsAre(false));
    EXPECT_THAT(toasts_, ::testing::ElementsAre(std::string(AdsHelper::kNoAdsText)));

    AdsHelper::ShowRewarded({}, AdsPlacement::Button_Free_Skin);  // no callback: the toast alone
    EXPECT_EQ(toasts_.size(), 2u);

    runtime_->RunFrames(2, 0.25);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(network_->shows.empty());
    // A refused request leaves no placement behind that a later impression could pick up.
    EXPECT_FALSE(Kit::placementTemp().has_value());
    EXPECT_EQ(Kit::LastTimeShowInter(), 0.0f);
    EXPECT_EQ(Queued(), queuedBefore);  // no ad report
    EXPECT_EQ(network_->loads.size(), loadsBefore);
}

// Covers the default way out for the toast: with the handler emptied, the text has to appear as a
// GuiNotificationText under the page container.
TEST_F(AdsGlueTest, WithoutATestHandlerTheNoAdsToastGoesOnScreenOnce) {
    // TearDown still puts back the handler saved in SetUp, so emptying it here does not leak into
    // other tests.
    AdsHelper::SetToastHandler({});
    Engine::Transform& pages = Engine::GameObject::Create("Pages")
                                   .AddComponent<Ketterbol::Gui::GuiNavPageContainer>(0)
                                   .GetTransform();
    Engine::Log::Capture capture;
    bool called = false;
    // Starts true, so the false checked below can only have come from the callback.
    bool earned = true;
    AdsHelper::ShowRewarded(
        [&](bool e) {
            called = true;
            earned = e;
        },
        AdsPlacement::More_Coin);  // no ad manager at all
    EXPECT_TRUE(called);
    EXPECT_FALSE(earned);
    EXPECT_TRUE(capture.Contains(AdsHelper::kNoAdsText));
    // Checked with an assertion because GetChild(0) on the next line needs the child; exactly one
    // also rules out a doubled toast.
    ASSERT_EQ(pages.ChildCount(), 1u);
    const auto* toast = pages.GetChild(0)->GetGameObject().GetComponent<Game::Gui::GuiNotificationText>();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->GetGameObject().ActiveSelf());
    EXPECT_EQ(toast->Text()->GetText(), AdsHelper::kNoAdsText);
}

// No ads are started; the log queue fills without them. Each helper has its own parameter key, and
// the integer follows "_i" with its sign kept, so -3 is queued as "_i-3". The parameter comes
// before eventName, and the expected strings fix that order too.
TEST_F(AdsGlueTest, TheFiveEventsCarryTheirNameAndOneIntegerParameter) {
    Game::LogHelper::LogTutorialStart(1);
    Game::LogHelper::LogTutorialDone(7);
    Game::LogHelper::LogRebirthSuccess(2);
    Game::LogHelper::LogBestMineLevelEnter(5);
    Game::LogHelper::LogBestPickaxeBuy(-3);
    EXPECT_THAT(Queued(),
                ::testing::ElementsAre("log_evt?step=_i1&eventName=tutorial_start",
                                       "log_evt?step=_i7&eventName=tutorial_done",
                                       "log_evt?rebirth_level=_i2&eventName=rebirth_success",
                                       "log_evt?mine_level_index=_i5&eventName=best_mine_level_reach",
                                       "log_evt?pickaxe_index=_i-3&eventName=best_pickaxe_buy"));
}

// The banner follows the saved switch and the tutorial: shown only with both, from its first frame and at
// every change of the switch; a screen that wants no banner keeps it hidden.
TEST_F(AdsGlueTest, TheBannerShowsOnlyWithTheSwitchOnAndTheTutorialDoneAndFollowsTheSwitch) {
    // Set before StartAds, so that the ads start with a banner id in place.
    TorvelSdk::Kit().config->maxBanner = "banner-1";
    StartAds();
    // Reads the network's banner state at the moment of the call, so a change can be seen without
    // running a frame.
    const auto visible = [&] { return network_->View(AdFormat::Banner).visible; };
    // shown is expected after the first frame, shownAfterFlip right after the switch changes to
    // its opposite with the tutorial unchanged. For {true, false, true} the banner is first
    // hidden, then shown.
    struct Case {
        bool isShow, bannerEnabled, tutorialDone;
        bool shown, shownAfterFlip;
    };
    const Case cases[] = {
        {true, true, true, true, false},   {true, false, true, false, true},
        {true, true, false, false, false}, {true, false, false, false, false},
        {false, true, true, false, false}, {false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "isShow " << c.isShow << " switch " << c.bannerEnabled
                                        << " tutorial " << c.tutorialDone);
        Game::DataAds::BannerEnabled().SetValue(c.bannerEnabled);
        Game::DataTutorial::IsTutMainCompleted().SetValue(c.tutorialDone);
        // The banner starts visible in each round, so a hidden one afterwards proves that the
        // component hid it.
        Kit::ShowBanner();  // left on by whatever came before
        ASSERT_TRUE(visible());
        Engine::GameObject& go = Engine::GameObject::Create("Banner");
        auto& banner = go.AddComponent<Game::AdsPlayerBanner>(c.isShow);
        runtime_->RunFrames(1, 0.25);
        EXPECT_EQ(visible(), c.shown);
        // No frame runs between this and the check, so the component has to answer the change at
        // once.
        Game::DataAds::BannerEnabled().SetValue(!c.bannerEnabled);
        EXPECT_EQ(visible(), c.shownAfterFlip);
        // The tutorial's end asks again.
        Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        banner.CheckShow();
        // The switch now holds the opposite of bannerEnabled and the tutorial is done. In the row
        // {true, false, false} this is the first moment the banner may show; in {true, true,
        // false} the switch is off and it stays hidden.
        EXPECT_EQ(visible(), c.isShow && !c.bannerEnabled);
        Engine::DestroyImmediate(go);
        // Gone: the switch no longer reaches it.
        Kit::HideBanner();
        // In the rows that began with the switch on, this turns it from off to on again, which a
        // banner still listening with isShow set would answer by showing.
        Game::DataAds::BannerEnabled().SetValue(true);
        EXPECT_FALSE(visible());
    }
}

// ---- the ads-break page before an interstitial

namespace {

// Adds what a break needs: a registered page template, a prefab asset naming it, a container to
// hold the page, and the break switch.
class AdsBreakTest : public AdsGlueTest {
protected:
    void SetUp() override {
        AdsGlueTest::SetUp();
        // The name must match adsBreakPopup_ below, as that is how the break finds its page.
        Engine::TemplateRegistry::Register("AdsBreakGlueTest", [](Engine::GameObject& root) {
            root.SetName("AdsBreak");
            root.AddComponent<Ketterbol::Gui::GuiNavPage>();
        });
        auto prefabs = std::make_shared<Game::FactoryPrefab>();
        prefabs->adsBreakPopup_ = "AdsBreakGlueTest";
        Game::FactoryPrefab::SetInstanceForTests(prefabs);
        container_ =
            &Engine::GameObject::Create("Pages").AddComponent<Ketterbol::Gui::GuiNavPageContainer>(0);
        TorvelSdk::RemoteConfig::CONFIG().adsBreakEnable = true;
        StartAds();
    }
    void TearDown() override {
        // The test's prefab asset is dropped before the base class takes the runtime down.
        Game::FactoryPrefab::SetInstanceForTests(nullptr);
        AdsGlueTest::TearDown();
    }
    std::size_t Pages() const { return container_->Pages().size(); }
    // The network lists shows of all formats together, so the interstitials are picked out here.
    std::size_t InterstitialShows() const {
        std::size_t n = 0;
        for (const auto& show : network_->shows) n += show.format == AdFormat::Interstitial ? 1 : 0;
        return n;
    }

    // Owned by its game object, not by the fixture; a test that destroys the object must clear
    // this too, since Pages() reads through it.
    Ketterbol::Gui::GuiNavPageContainer* container_ = nullptr;
};

}  // namespace

TEST_F(AdsBreakTest, PageStaysTwoScaledSecondsThenClosesAndTheInterstitialShows) {
    AdsHelper::ShowInterstitialBreak(AdsPlacement::Mine_Level_Enter);
    // Seven frames make 1.75 s, just short of the two seconds; the next three bring it to 2.5 s
    // and past the limit.
    runtime_->RunFrames(7, 0.25);  // the page is up from the first frame on
    EXPECT_EQ(Pages(), 1u);
    EXPECT_EQ(InterstitialShows(), 0u);
    runtime_->RunFrames(3, 0.25);  // 2 s since the page came up
    EXPECT_EQ(Pages(), 0u);
    EXPECT_EQ(InterstitialShows(), 1u);
    // The show's report names the placement (the impression has taken the facade's copy by now).
    EXPECT_THAT(Queued().back(), ::testing::HasSubstr("placement=mine_level_enter"));
    // Time for the shown interstitial to close and the next one to load.
    runtime_->RunFrames(4, 0.25);

    // The game clock stopped: the break waits with it, like the kit's own overlay.
    Engine::Time::SetTimeScale(0.0f);
    AdsHelper::ShowInterstitialBreak(AdsPlacement::Mine_Level_Enter);
    // These are 5 s of unscaled time, so a wait that ignored the time scale would have ended here.
    runtime_->RunFrames(20, 0.25);
    EXPECT_EQ(Pages(), 1u);
    EXPECT_EQ(InterstitialShows(), 1u);
    Engine::Time::SetTimeScale(1.0f);
    // None of the stopped frames counted, so the wait still needs its full two seconds; ten frames
    // give 2.5 s.
    runtime_->RunFrames(10, 0.25);
    EXPECT_EQ(Pages(), 0u);
    EXPECT_EQ(InterstitialShows(), 2u);
}

TEST_F(AdsBreakTest, NoPageContainerEndsTheBreakWithoutTheAd) {
    Engine::DestroyImmediate(container_->GetGameObject());
    container_ = nullptr;
    AdsHelper::ShowInterstitialBreak(AdsPlacement::Mine_Level_Enter);
    // Three seconds, longer than a full break, so an ad that was merely late would be counted as
    // well.
    runtime_->RunFrames(12, 0.25);
    EXPECT_EQ(InterstitialShows(), 0u);
}

TEST_F(AdsBreakTest, RefusedGatesShowNoPageAndNoAdAndASwitchedOffBreakShowsTheAdAtOnce) {
    Kit::SetRemoveAds(true);
    // Removed ads stop the break before its page opens, so the player never sits through a page
    // that leads to no ad.
    AdsHelper::ShowInterstitialBreak(AdsPlacement::Mine_Level_Enter);
    runtime_->RunFrames(12, 0.25);
    EXPECT_EQ(Pages(), 0u);
    EXPECT_EQ(InterstitialShows(), 0u);

    Kit::SetRemoveAds(false);
    TorvelSdk::RemoteConfig::CONFIG().adsBreakEnable = false;
    AdsHelper::ShowInterstitialBreak(AdsPlacement::Mine_Level_Enter);
    // Checked before a frame runs: with the switch off, the show happens inside the call itself.
    EXPECT_EQ(InterstitialShows(), 1u);
    runtime_->RunFrames(2, 0.25);
    EXPECT_EQ(Pages(), 0u);
}

// The ads facade and its ad manager over the scriptable mediation service, with the reports checked at
// the real local logging server.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/AdNetworkFake.h>
#include <TorvelSdk/AdNetworkLocal.h>
#include <TorvelSdk/AdsLoading.h>
#include <TorvelSdk/AdsMax.h>
#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/TorvelAdsSdk.h>
#include <TorvelSdk/TorvelSdk.h>

#include "KitTestSupport.h"

using namespace TorvelSdk;
using namespace KitTest;
using Ads = ::TorvelSdk::TorvelAdsSdk;
using Sdk = ::TorvelSdk::TorvelSdk;
using Strings = std::vector<std::string>;

namespace {

// Runs the ads facade over a fake ad network, with fake analytics and attribution services and a
// real local log server. Each test starts at game time 1 s with every format configured and every
// gate open, then closes a gate or scripts the network. Time moves only when a test advances
// frames, which is why exact times such as 1.0f and 6.0f can be compared.
class AdsTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        // The server has to run before StartClient, which is given it to connect to.
        server_ = StartServer();
        analytics_ = std::make_shared<FakeAnalyticsService>();
        attribution_ = std::make_shared<FakeAttributionService>();
        Kit().platform.analytics = analytics_;
        Kit().platform.attribution = attribution_;
        Kit().firebaseInitialized->store(true);
        StartClient(*server_);
        TorvelConfig& config = *Kit().config;
        // The ids must be in place before InitAds, because an adapter leaves out a format whose id
        // is empty.
        config.maxInterstitial = "inter-1";
        config.maxRewarded = "rewarded-1";
        config.maxBanner = "banner-1";
        config.maxAppOpen = "open-1";
        config.maxMREC = "mrec-1";
        Kit().isInitialized = true;
        ResetGates();
        network_ = std::make_shared<FakeAdNetwork>();
        // Set before InitAds, so that the manager is built over this fake network.
        Kit().platform.adNetwork = network_;
        Kit().inSplash = false;  // a run past its splash: the first app-open ad is not shown by itself
        Ads::InitAds();
        runtime_->RunFrames(4, 0.25);  // one second in: past the first report throttle
        // Waiting for the session took a few short frames; whole seconds keep the logged gaps exact.
        Engine::TimeState& time = runtime_->Time();
        // A clock at 1.03 s becomes 1, so a later gap is logged as "10s" and LastTimeShowInter can
        // be compared with ==.
        time.time = std::round(time.time);
        time.unscaledTime = std::round(time.unscaledTime);
    }
    // Some tests call TearDown and SetUp in the middle of a loop to get a fresh run, so the pair
    // has to work more than once on the same fixture object.
    void TearDown() override {
        server_.reset();
        KitFixture::TearDown();
    }

    // Gates that pass: an old install, no start delays or gaps, no ads break.
    void ResetGates() {
        // 100000 s is a little over a day, longer than the start delays used in these tests, so
        // the install age blocks nothing until a test changes it.
        Kit().timeFirstOpen = AppUtils::CurrentTimeSeconds() - 100000;
        Kit().session = 1;
        // The whole remote config is replaced, so an up-version or entry list set by one case does
        // not reach the next. Test mode and free ads are not touched here; a test that loops over
        // them has to reset them itself.
        RemoteConfig::CONFIG() = RemoteConfig{};
        AdsConfig timings;
        timings.timeStartToShowInter = 0;
        timings.timeBetweenShowInter = 0;
        timings.adsBreakEnable = false;
        RemoteConfig::CONFIG().adsConfig = timings;
        Ads::SetRemoveAds(false);
    }
    // Works only while adsConfig holds a value. Two gate cases empty it, and ResetGates fills it
    // again before the next case.
    AdsConfig& Timings() { return *RemoteConfig::CONFIG().adsConfig; }

    // Real seconds in frames of `step`, whatever the time scale.
    void AdvanceReal(double seconds, double step = 0.25) {
        // Adding 0.5 before the cast rounds to the nearest frame count: 3.5 s in steps of 0.25
        // gives 14 frames, even if the division lands just below 14.
        runtime_->RunFrames(static_cast<int>(seconds / step + 0.5), step);
    }

    // The reports ("log_ads?type=...") that reached the server since the last call: waits for `expected`
    // new ones, then a moment more, so one too many shows too. Reports sent within a few frames travel side
    // by side and may arrive in any order.
    Strings NewReports(std::size_t expected) {
        // Too few reports make this expectation fail after PumpUntil gives up; the reports that
        // did arrive are still returned, so the caller's comparison shows what is missing.
        EXPECT_TRUE(PumpUntil([&] { return server_->Targets("log").size() >= seen_ + expected; }));
        // The predicate is never true, so this pumps for the full 30 ms.
        PumpUntil([] { return false; }, std::chrono::milliseconds(30));
        Strings fresh;
        std::size_t index = 0;
        for (const LogServer::Received& r : server_->Requests()) {
            // The server records other kinds of request as well, and index must count only the log
            // ones to match seen_. With seen_ at 2, the third log request has index 2 and is the
            // first one returned.
            if (r.kind != "log") continue;
            if (index++ >= seen_) fresh.push_back(r.event + "?" + QueryOf(r.target));
        }
        seen_ += fresh.size();
        return fresh;
    }
    void ExpectReports(const Strings& expected) {
        // The count passed in makes NewReports wait for that many, and the matcher then compares
        // without regard to order. An empty list checks that nothing was sent.
        EXPECT_THAT(NewReports(expected.size()), ::testing::UnorderedElementsAreArray(expected));
    }

    std::unique_ptr<LogServer::Server> server_;
    std::shared_ptr<FakeAnalyticsService> analytics_;
    std::shared_ptr<FakeAttributionService> attribution_;
    std::shared_ptr<FakeAdNetwork> network_;
    // The number of log requests already handed out by NewReports. It must grow by exactly what
    // was returned, or a later call would repeat or skip a report.
    std::size_t seen_ = 0;
};

}  // namespace

// ---- gates

TEST_F(AdsTest, InterstitialGatesRefuseAtTheFirstFailingTestAndOnlyTheGapIsLogged) {
    // Each case starts from open gates and changes one thing. The entries in listInterConfig hold
    // the placement, then the start delay in second place, the session from which ads may show in
    // fourth, and the enabled flag in fifth. An entry counts only for its own placement, and its
    // start delay replaces the general one: 30 s after the install, a general delay of 60 refuses,
    // but an entry with 10 passes.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* placement;
        bool passes;
    };
    // Read once, so that the install times of the cases are all set from the same moment.
    const int64_t now = AppUtils::CurrentTimeSeconds();
    const std::vector<Case> cases = {
        {"all pass", [] {}, "p", true},
        {"ads removed", [] { Ads::SetRemoveAds(true); }, "p", false},
        {"entry disabled",
         [this] {
             Timings().listInterConfig = {{"p", 0, 0, 1, false, true}};
         },
         "p", false},
        {"other entry disabled",
         [this] {
             Timings().listInterConfig = {{"q", 0, 0, 1, false, true}};
         },
         "p", true},
        {"at the up-version", [] { RemoteConfig::CONFIG().upAppVersion = 7; }, "p", false},
        {"below the up-version", [] { RemoteConfig::CONFIG().upAppVersion = 8; }, "p", true},
        {"session 2 of 3",
         [this] {
             Kit().session = 2;
             Timings().listInterConfig = {{"p", 0, 0, 3, true, true}};
         },
         "p", false},
        {"session 3 of 3",
         [this] {
             Kit().session = 3;
             Timings().listInterConfig = {{"p", 0, 0, 3, true, true}};
         },
         "p", true},
        {"installed 30 s ago, start at 60",
         [this, now] {
             Kit().timeFirstOpen = now - 30;
             Timings().timeStartToShowInter = 60;
         },
         "p", false},
        {"installed 30 s ago, the entry starts at 10",
         [this, now] {
             Kit().timeFirstOpen = now - 30;
             Timings().timeStartToShowInter = 60;
             Timings().listInterConfig = {{"p", 10, 0, 1, true, true}};
         },
         "p", true},
        {"no timings: a gap of 40", [] { RemoteConfig::CONFIG().adsConfig.reset(); }, "p", false},
        {"test mode",
         [] {
             RemoteConfig::CONFIG().adsConfig.reset();
             Kit().testMode = true;
         },
         "p", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGates();
        // ResetGates leaves test mode alone, so it is cleared here before the case may switch it
        // on.
        Kit().testMode = false;
        c.arrange();
        Engine::Log::Capture capture;
        // Both calls run the same gates and must agree; neither shows an ad or moves the gap
        // clock, so the order of the two does not matter.
        EXPECT_EQ(Ads::IsInterstitialOKToShow(c.placement), c.passes);
        EXPECT_EQ(Ads::CheckShowInterstitialAble(c.placement), c.passes);
        // With no timings the gap is 40 s, and only about 1 s of game time has passed since the
        // clock's start at 0. That is the one case that gets as far as the gap test and fails
        // there; the other refusals must stay silent.
        const bool gapLogged =
            capture.Contains("Interstitial not show: Time diff to last interstitial show time is not enough");
        EXPECT_EQ(gapLogged, std::string(c.name) == "no timings: a gap of 40");
    }
}

// The rewarded ad closes at game time 1 s and stamps the clock that interstitials read. Ten
// seconds later the gap is 11 - 1 = 10, less than 30, so the interstitial is refused. Real time at
// scale 0 adds nothing, and 20 more scaled seconds make exactly 30, which passes.
TEST_F(AdsTest, TheGapCountsScaledTimeSinceTheLastAdOfAnyFormat) {
    Timings().timeBetweenShowInter = 30;
    bool earned = false;
    Ads::ShowRewarded([&](bool e) { earned = e; }, "More_Coin");  // no gate; closes at once
    ASSERT_TRUE(earned);
    EXPECT_EQ(Ads::LastTimeShowInter(), 1.0f);

    Advance(10);
    {
        Engine::Log::Capture capture;
        bool closed = false;
        EXPECT_FALSE(Ads::ShowInterstitial([&] { closed = true; }, "p"));
        // A refusal returns false but still calls the callback, so a caller that waits for the
        // close is not left hanging.
        EXPECT_TRUE(closed);
        EXPECT_TRUE(capture.Contains(
            "Interstitial not show: Time diff to last interstitial show time is not enough 10s"));
    }
    Engine::Time::SetTimeScale(0);
    AdvanceReal(60);
    EXPECT_FALSE(Ads::IsInterstitialOKToShow("p")) << "the gap stands still at time scale 0";
    Engine::Time::SetTimeScale(1);
    Advance(20);
    EXPECT_TRUE(Ads::IsInterstitialOKToShow("p")) << "30 s is not less than the gap of 30";
    EXPECT_TRUE(Ads::ShowInterstitial("p"));
}

// The two views share the remove-ads switch but have start delays of their own, and the up-version
// stops the banner only. With an install 30 s old, a delay of 60 on one of them must leave the
// other visible.
TEST_F(AdsTest, BannerAndMediumRectangleGates) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool banner;
        bool mrec;
    };
    const int64_t now = AppUtils::CurrentTimeSeconds();
    const std::vector<Case> cases = {
        {"all pass", [] {}, true, true},
        {"ads removed", [] { Ads::SetRemoveAds(true); }, false, false},
        {"at the up-version", [] { RemoteConfig::CONFIG().upAppVersion = 7; }, false, true},
        {"banner starts later",
         [this, now] {
             Kit().timeFirstOpen = now - 30;
             Timings().timeStartToShowBanner = 60;
         },
         false, true},
        {"medium rectangle starts later",
         [this, now] {
             Kit().timeFirstOpen = now - 30;
             Timings().timeStartToShowMREC = 60;
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGates();
        c.arrange();
        // Both views are hidden first, because a view left visible by the previous case would make
        // a refused show look like a successful one.
        Ads::HideBanner();
        Ads::HideMREC();
        Engine::Log::Capture capture;
        Ads::ShowBanner();
        EXPECT_EQ(network_->View(AdFormat::Banner).visible, c.banner);
        EXPECT_EQ(capture.Contains("Show Banner"), c.banner);
        // ShowMREC returns its gate's answer, so it is checked directly; for the banner only the
        // view and the log tell.
        EXPECT_EQ(Ads::ShowMREC("unused", AdsViewPosition::Centered), c.mrec);
        EXPECT_EQ(network_->View(AdFormat::MREC).visible, c.mrec);
    }
}

// ---- outcomes

TEST_F(AdsTest, AnInterstitialReportsItsShowAndItsCloseAndKeepsItsPlacement) {
    // The ad stays open until CloseShow, which separates what happens at the show from what
    // happens at the close. The gap clock is stamped at both: 1 s at the show, then 6 s after five
    // more seconds, so the gap counts from the end of the ad.
    network_->Script(AdFormat::Interstitial).holdUntilClosed = true;
    int closed = 0;
    Engine::Log::Capture capture;
    EXPECT_TRUE(Ads::ShowInterstitial([&] { ++closed; }, "mine_level_enter", {"extra", 2}));
    // Returning true means that the show was started, not that it is over.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Ads::LastTimeShowInter(), 1.0f);
    EXPECT_TRUE(capture.Contains("TorvelAdsSdk.placementTemp=mine_level_enter"));
    EXPECT_TRUE(capture.Contains("Show Interstitial"));
    ASSERT_EQ(network_->shows.size(), 1u);
    EXPECT_EQ(network_->shows[0].adUnit, "inter-1");

    Advance(5);
    network_->CloseShow(AdFormat::Interstitial);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Ads::LastTimeShowInter(), 6.0f);
    EXPECT_TRUE(Ads::IsInterstitialReady()) << "the next one loads after the close";
    // Its impression took the placement for the revenue report.
    ExpectReports({"log_ads?extra=_i2&type=INTERSTITIAL&state=SHOW&placement=mine_level_enter",
                   "log_revenue?type=INTERSTITIAL&revenue=_d0.002&currency=USD&networkName=fake-network"
                   "&adsUnit=inter-1&placement=mine_level_enter",
                   "log_ads?extra=_i2&type=INTERSTITIAL&state=COMPLETE&placement=mine_level_enter"});
    // The impression has used up the placement, yet the COMPLETE report above still carries it, so
    // the close does not depend on placementTemp.
    EXPECT_FALSE(Ads::placementTemp().has_value());
    // Closing adds no analytics event of its own: one comes from the show and one from the paid
    // impression.
    EXPECT_EQ(analytics_->EventNames(), (Strings{"ad_show_interstitial", "ad_impression"}));
}

// Covers two ways of not seeing an ad. If the service fails to display a loaded ad, the call still
// returns true, stamps the clock and reports SHOW, but no COMPLETE follows. If nothing is loaded,
// the call returns false and the network is not asked. The callback runs in both.
TEST_F(AdsTest, AnInterstitialThatDoesNotShowStillCallsBack) {
    // A show that fails at the service: the caller hears of it, and no completion is reported.
    network_->Script(AdFormat::Interstitial).displayFails = true;
    int closed = 0;
    EXPECT_TRUE(Ads::ShowInterstitial([&] { ++closed; }, "p"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Ads::LastTimeShowInter(), 1.0f);
    ExpectReports({"log_ads?type=INTERSTITIAL&state=SHOW&placement=p"});

    // Nothing loaded: refused at once, silently.
    network_->Script(AdFormat::Interstitial).displayFails = false;
    network_->SetFill(AdFormat::Interstitial, false);
    Ads::ShowInterstitial("p");  // uses the ad reloaded after the failure; the next load fails
    ASSERT_FALSE(Ads::IsInterstitialReady());
    Advance(1);
    EXPECT_FALSE(Ads::ShowInterstitial([&] { ++closed; }, "p"));
    EXPECT_EQ(closed, 2);
    // The failed display and the good one make two. The third call had no ad and must not reach
    // the network.
    EXPECT_EQ(network_->shows.size(), 2u);
}

// The reward and the close are separate notices, and the reward may come second, even a frame
// later. The answer has to wait for it: answering at the close would tell the player in the last
// two cases that nothing was earned.
TEST_F(AdsTest, RewardedAdsCallBackWithWhetherTheRewardWasEarned) {
    struct Case {
        const char* name;
        FakeAdNetwork::ShowScript script;
        FakeAdNetwork::Delivery delivery;
        bool earned;
    };
    FakeAdNetwork::ShowScript granted;
    // The other scripts are copies of this one, so they all hold the ad open until CloseShow and
    // differ only in the reward.
    granted.holdUntilClosed = true;
    FakeAdNetwork::ShowScript skipped = granted;
    skipped.grantReward = false;
    FakeAdNetwork::ShowScript lateReward = granted;
    lateReward.rewardAfterHidden = true;
    const std::vector<Case> cases = {
        {"earned", granted, FakeAdNetwork::Delivery::AtOnce, true},
        {"closed early", skipped, FakeAdNetwork::Delivery::AtOnce, false},
        {"reward just after the close", lateReward, FakeAdNetwork::Delivery::AtOnce, true},
        {"reward in the frame after the close", lateReward, FakeAdNetwork::Delivery::NextFrame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network_->Script(AdFormat::Rewarded) = c.script;
        network_->delivery = c.delivery;
        // The ad for this case is the reload after the previous one, and with delivery in the next
        // frame it needs some pumping to arrive.
        ASSERT_TRUE(PumpUntil([] { return Ads::IsRewardedReady(); }));
        std::vector<bool> answers;
        Ads::ShowRewarded([&](bool earned) { answers.push_back(earned); }, "More_Coin");
        // A second between the show and the close takes the closing report past the report
        // throttle; the same wait at the end of the loop does this for the next case.
        Advance(1);
        network_->CloseShow(AdFormat::Rewarded);
        // Waiting for the first answer and then comparing the whole vector also catches a second
        // answer that has come by then.
        ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<bool>{c.earned});
        const std::string outcome = c.earned ? "COMPLETE" : "FAIL";
        ExpectReports({"log_ads?type=REWARDED&state=SHOW&placement=More_Coin",
                       "log_revenue?type=REWARDED&revenue=_d0.002&currency=USD&networkName=fake-network"
                       "&adsUnit=rewarded-1&placement=More_Coin",
                       "log_ads?type=REWARDED&state=" + outcome + "&placement=More_Coin"});
        Advance(1);
    }
}

// Remove-ads, the up-version and a gap of 1000 s would each refuse an interstitial, and the
// rewarded ad still plays. A player asks for this ad, so the only thing that can stop it is having
// none to show.
TEST_F(AdsTest, RewardedAdsHaveNoGatesButNeedALoadedAd) {
    Ads::SetRemoveAds(true);
    RemoteConfig::CONFIG().upAppVersion = 7;
    Timings().timeBetweenShowInter = 1000;
    std::vector<bool> answers;
    Ads::ShowRewarded([&](bool earned) { answers.push_back(earned); }, "Rebirth");
    EXPECT_EQ(answers, std::vector<bool>{true});

    // A show that fails at the service answers false (the reload fills no more).
    network_->SetFill(AdFormat::Rewarded, false);
    // The ad loaded after the first show is still there, so the second show reaches the network
    // and fails on display. Its reload gets no fill, which leaves the third call with nothing
    // loaded.
    network_->Script(AdFormat::Rewarded).displayFails = true;
    ASSERT_TRUE(Ads::IsRewardedReady());
    Ads::ShowRewarded([&](bool earned) { answers.push_back(earned); }, "Rebirth");
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));

    const std::size_t shows = network_->shows.size();
    Ads::ShowRewarded([&](bool earned) { answers.push_back(earned); }, "Rebirth");
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(network_->shows.size(), shows) << "nothing loaded: not shown";
    Ads::ShowRewarded(nullptr, "Rebirth");  // no callback is fine
}

// Callers see success without an ad: the interstitial returns true and closes, and the rewarded ad
// answers true. The checks that would put an ad on screen answer false, and neither the network
// nor the log server hears of it.
TEST_F(AdsTest, FreeAdsModeBehavesAsIfEveryAdWasWatched) {
    Kit().config->freeAds = true;
    int closed = 0;
    std::vector<bool> answers;
    EXPECT_TRUE(Ads::ShowInterstitial([&] { ++closed; }, "p"));
    EXPECT_EQ(closed, 1);
    Ads::ShowRewarded([&](bool earned) { answers.push_back(earned); }, "More_Coin");
    Ads::ShowRewarded(nullptr, "More_Coin");
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(Ads::ShowMREC("p", AdsViewPosition::Centered));
    EXPECT_FALSE(Ads::CheckShowInterstitialAble("p"));
    Ads::ShowAppOpen([&] { ++closed; });
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(network_->shows.empty());
    ExpectReports({});
}

// Relaunch drops the manager that SetUp made, and InitAds is not called again. Each entry point
// has to cope with the null manager: the two full-screen shows still call back, the rewarded ad
// answers false, and the view calls do nothing.
TEST_F(AdsTest, BeforeStartUpThereIsNoManagerAndEveryCallerStillHearsBack) {
    Relaunch();
    UseConfig(server_->BaseUrl()).maxInterstitial = "inter-1";
    int closed = 0;
    std::vector<bool> answers;
    EXPECT_EQ(Ads::AdsManager(), nullptr);
    EXPECT_FALSE(Ads::IsInterstitialReady());
    EXPECT_FALSE(Ads::IsRewardedReady());
    EXPECT_FALSE(Ads::ShowInterstitial([&] { ++closed; }, "p"));
    Ads::ShowRewarded([&](bool earned) { answers.push_back(earned); }, "p");
    Ads::ShowAppOpen([&] { ++closed; });
    Ads::ShowBanner();
    Ads::HideBanner();
    Ads::ReloadBanner();
    Ads::HideMREC();
    EXPECT_FALSE(Ads::ShowMREC("p", AdsViewPosition::Centered));
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// The switch is written to PlayerPrefs on every change. Here the pref is set directly before the
// relaunch, so the later IsRemoveAds can only be true if the start-up reads it from there.
TEST_F(AdsTest, TheRemoveAdsSwitchIsStoredAndReadAgainAtStartUp) {
    Ads::SetRemoveAds(true);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("RemoveAds"), 1);
    Ads::SetRemoveAds(false);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("RemoveAds"), 0);

    // A later launch: InitOnStartup starts the ads last, over the run's mediation service.
    Engine::PlayerPrefs::SetInt("RemoveAds", 1);
    Relaunch();
    UseConfig(server_->BaseUrl());
    auto network = std::make_shared<FakeAdNetwork>();
    KitPlatform platform;
    platform.analytics = std::make_shared<FakeAnalyticsService>();
    platform.attribution = std::make_shared<FakeAttributionService>();
    platform.adNetwork = network;
    // The platform must be set before InitOnStartup, which takes the ad network from it.
    Sdk::SetPlatform(platform);
    Sdk::InitOnStartup();
    ASSERT_NE(Ads::AdsManager(), nullptr);
    // One call shows that the start-up began the ads once and over this run's network, not over
    // the one from SetUp.
    EXPECT_EQ(network->initializeCalls, 1);
    EXPECT_TRUE(Ads::IsRemoveAds());
    ASSERT_NE(TorvelAppOpenManager::INSTANCE(), nullptr);
    EXPECT_EQ(TorvelAppOpenManager::INSTANCE()->Name(), "TorvelAppOpen");
}

// ---- ads break

TEST_F(AdsTest, TheAdsBreakHoldsTheInterstitialForItsDurationInScaledTime) {
    // The overlay gets a parent object with two panels, and isAdsBreakSmallRect picks the one that
    // is switched on. The show call returns true at once, the ad follows 2 s later, and both
    // panels are off again by then.
    Engine::GameObject& root = Engine::GameObject::Create("AdsLoading");
    Engine::GameObject& full = Engine::GameObject::Create("Full", &root.GetTransform());
    Engine::GameObject& small = Engine::GameObject::Create("Small", &root.GetTransform());
    AdsLoading& overlay = root.AddComponent<AdsLoading>();
    overlay.fullRect = &full;
    overlay.smallRect = &small;
    Timings().adsBreakEnable = true;

    for (bool smallPanel : {false, true}) {
        SCOPED_TRACE(smallPanel ? "small panel" : "full panel");
        Timings().isAdsBreakSmallRect = smallPanel;
        const std::size_t shows = network_->shows.size();
        int closed = 0;
        EXPECT_TRUE(Ads::ShowInterstitial([&] { ++closed; }, "p"));
        EXPECT_EQ(full.ActiveSelf(), !smallPanel);
        EXPECT_EQ(small.ActiveSelf(), smallPanel);
        // 1.75 s is one frame of 0.25 short of the 2 s break, so the ad must not be there yet; the
        // next frame brings it.
        Advance(1.75);
        EXPECT_EQ(network_->shows.size(), shows);
        Advance(0.25);
        EXPECT_EQ(network_->shows.size(), shows + 1);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(full.ActiveSelf());
        EXPECT_FALSE(small.ActiveSelf());
    }

    // A second break within the wait starts it again and keeps the first continuation.
    Strings order;
    // The first request would be due at 2 s, but the second at 1 s restarts the wait. At 2.5 s
    // nothing has run, and at 3 s both continuations run in the order in which they were given.
    overlay.Show([&] { order.push_back("first"); });
    Advance(1);
    overlay.Show([&] { order.push_back("second"); });
    Advance(1.5);
    EXPECT_TRUE(order.empty());
    Advance(0.5);
    EXPECT_EQ(order, (Strings{"first", "second"}));

    // One overlay per run: a later one takes its own object away.
    Engine::Ref<Engine::GameObject> duplicate(&Engine::GameObject::Create("AdsLoading 2"));
    duplicate->AddComponent<AdsLoading>();
    // The second overlay's object is gone after a frame, and the Ref then reads as null. The first
    // overlay has to stay the instance, since it is the one with its panels set.
    runtime_->Frame(0.01);
    EXPECT_EQ(AdsLoading::INSTANCE(), &overlay);
    EXPECT_EQ(duplicate.Get(), nullptr);
}

// ---- app-open

TEST_F(AdsTest, AppOpenGatesSkipAndCallBack) {
    // Each case starts a new run at 1 s, so advancing 9 s puts the rewarded ad at 10 s and
    // advancing 19 s puts it at 20 s. An ad at 20 s holds back an app-open ad 5 s later but not
    // one 30 s later. Whether the ad is skipped or shown, the caller must hear back once.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool shows;
        const char* logged;
    };
    const int64_t now = AppUtils::CurrentTimeSeconds();
    const std::vector<Case> cases = {
        {"ads removed", [] { Ads::SetRemoveAds(true); }, false, nullptr},
        {"starts later",
         [this, now] {
             Kit().timeFirstOpen = now - 30;
             Timings().timeStartToShowAppOpen = 60;
         },
         false, nullptr},
        {"at the up-version", [] { RemoteConfig::CONFIG().upAppVersion = 7; }, false, nullptr},
        {"free ads", [] { Kit().config->freeAds = true; }, false, nullptr},
        // The last ad at game time 10 s: too early in the run to hold an app-open ad back.
        {"last ad at 10 s",
         [this] {
             Advance(9);
             Ads::ShowRewarded(nullptr, "p");
         },
         true, nullptr},
        {"last ad at 20 s, 5 s ago",
         [this] {
             Advance(19);
             Ads::ShowRewarded(nullptr, "p");
             Advance(5);
         },
         false, "AppOpen not show: Time diff to last interstitial show time is not enough 5s"},
        {"last ad at 20 s, 30 s ago",
         [this] {
             Advance(19);
             Ads::ShowRewarded(nullptr, "p");
             Advance(30);
         },
         true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // a fresh run each: the last-ad clock starts at 0
        SetUp();
        c.arrange();
        // Counted after arrange, so the rewarded ads that some cases play do not count as app-open
        // shows.
        const std::size_t shows = network_->shows.size();
        Engine::Log::Capture capture;
        int done = 0;
        Ads::ShowAppOpen([&] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_EQ(network_->shows.size(), shows + (c.shows ? 1 : 0));
        // A null text means that the case makes no claim about the log.
        if (c.logged) {
            EXPECT_TRUE(capture.Contains(c.logged));
        }
    }
}

// First follows a loaded ad through its show and close, then asks for one when none is loaded. The
// first half closes at 2 s and leaves the clock there, as with an interstitial.
TEST_F(AdsTest, AnAppOpenAdIsReportedOnlyWhenOneIsShown) {
    network_->Script(AdFormat::AppOpen).holdUntilClosed = true;
    int done = 0;
    Ads::ShowAppOpen([&] { ++done; });
    EXPECT_EQ(done, 0);
    Advance(1);
    network_->CloseShow(AdFormat::AppOpen);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Ads::LastTimeShowInter(), 2.0f);
    ExpectReports({"log_ads?type=OPEN_ADS&state=SHOW&placement=AppOpen",
                   "log_revenue?type=OPEN_ADS&revenue=_d0.002&currency=USD&networkName=fake-network"
                   "&adsUnit=open-1&placement=AppOpen",
                   "log_ads?type=OPEN_ADS&state=COMPLETE&placement=AppOpen"});

    // Nothing loaded: the request still reports its show, names it and stamps the gap clock, starts a load,
    // and calls back (nothing else would).
    network_->SetFill(AdFormat::AppOpen, false);
    network_->Script(AdFormat::AppOpen).holdUntilClosed = false;
    Advance(1);
    Ads::ShowAppOpen();  // shows the ad loaded after the close; the next load fails
    Advance(40);
    // Takes these reports out of the way, so that the last check sees only those of the request
    // with nothing loaded.
    NewReports(2);  // its show and its revenue (its close falls within the report throttle)
    const float lastAd = Ads::LastTimeShowInter();
    // Read directly before the request and compared directly after it with no frame in between, so
    // the extra load comes from the request and not from a retry timer.
    const std::size_t loads = network_->LoadTimes(AdFormat::AppOpen).size();
    Ads::placementTemp() = "More_Coin";
    Ads::ShowAppOpen([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(network_->LoadTimes(AdFormat::AppOpen).size(), loads + 1);
    EXPECT_GT(Ads::LastTimeShowInter(), lastAd);
    EXPECT_EQ(Ads::LastTimeShowInter(), static_cast<float>(Engine::Time::Elapsed()));
    // The request has replaced the placement that was waiting there.
    EXPECT_EQ(Ads::placementTemp(), "AppOpen");
    Advance(1);
    ExpectReports({"log_ads?type=OPEN_ADS&state=SHOW&placement=AppOpen"});
    // The callback ran when the request was made, and the second that has passed since must not
    // run it again.
    EXPECT_EQ(done, 2);
}

// Leaving the app shows nothing. Coming back posts both an end of pause and a gain of focus, and
// the two together must bring up one ad, not two.
TEST_F(AdsTest, AppOpenOnEachReturnToTheForegroundAndOnceOverTheSplash) {
    const std::size_t shows = network_->shows.size();
    runtime_->PostFocus(false);
    runtime_->PostPause(true);
    runtime_->Frame(0.25);
    EXPECT_EQ(network_->shows.size(), shows);
    runtime_->PostPause(false);
    runtime_->PostFocus(true);
    runtime_->Frame(0.25);
    ASSERT_EQ(network_->shows.size(), shows + 1);
    EXPECT_EQ(network_->shows.back().format, AdFormat::AppOpen);

    // The first app-open ad that loads may show over the splash, once per run.
    struct Case {
        bool inSplash;
        bool showFirst;
        bool shows;
    };
    // Only splash and remote setting together show the ad. The other two cases each leave one out,
    // and the first load still spends the chance in both.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "splash " << c.inSplash << ", remote " << c.showFirst);
        TearDown();
        SetUp();
        Kit().inSplash = c.inSplash;
        Timings().showAppOpenFirst = c.showFirst;
        // Checks that the set-up itself has not already used up the once-per-run chance, which
        // would make the rest of the case meaningless.
        ASSERT_TRUE(TorvelAppOpenManager::needShowAppOpenFirst());
        const std::size_t before = network_->shows.size();
        Engine::Log::Capture capture;
        network_->Notices(AdFormat::AppOpen).loaded("open-1", {});  // as the adapter hears a load
        EXPECT_TRUE(capture.Contains("CheckShowAppOpenFirst"));
        EXPECT_FALSE(TorvelAppOpenManager::needShowAppOpenFirst());
        EXPECT_EQ(network_->shows.size(), before + (c.shows ? 1 : 0));
        // A pause of 30 s was enough for the gap in AppOpenGatesSkipAndCallBack, so after 40 s
        // only the spent flag can hold the second ad back.
        Advance(40);
        network_->Notices(AdFormat::AppOpen).loaded("open-1", {});
        EXPECT_EQ(network_->shows.size(), before + (c.shows ? 1 : 0)) << "once per run";
    }
}

// ---- the adapter

TEST_F(AdsTest, FailedLoadsRetryWithABackOffInRealTime) {
    // The delay is 2 to the power of the attempt, capped at attempt 6: attempt 3 gives 8 s, while
    // 6, 7 and 100 all give 64 s. The cap also matters for the arithmetic, since shifting an int
    // by 100 bits is undefined.
    for (int attempt : {0, 1, 2, 3, 4, 5, 6, 7, 100})
        EXPECT_EQ(AdsMax::RetryDelaySeconds(attempt),
                  attempt == 0 ? 1.0f : static_cast<float>(1 << std::min(attempt, 6)));

    auto network = std::make_shared<FakeAdNetwork>();
    // Seven failures, then a load that works, then one more failure for the reload after the show.
    network->QueueLoads(AdFormat::Interstitial,
                        {false, false, false, false, false, false, false, true, false});
    auto ads = AdsMax::Create(network);
    Engine::Time::SetTimeScale(0);  // retries count real time
    // The delays add up to 190 s and one more second gives the last load room to happen. The first
    // load is made at creation, so seven retries make eight load times.
    AdvanceReal(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    const std::vector<double> times = network->LoadTimes(AdFormat::Interstitial);
    ASSERT_EQ(times.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(times[i + 1] - times[i], expected[i], 0.25) << "retry " << i + 1;
    EXPECT_TRUE(ads->IsInterstitialReady());
    EXPECT_EQ(ads->InterstitialRetryAttempt(), 0);

    // After a load the sequence starts again at 2 s; a second failure replaces the pending retry.
    ads->ShowInterstitial(nullptr);  // closes at once; the reload fails
    EXPECT_EQ(ads->InterstitialRetryAttempt(), 1);
    // This second failure comes while the retry after 2 s is still pending, and moves the count to
    // 2 and the delay to 4 s. At 3.5 s the old retry would already have made a tenth load; at 4.5
    // s the new one has.
    network->Notices(AdFormat::Interstitial).loadFailed("inter-1", {});
    EXPECT_EQ(ads->InterstitialRetryAttempt(), 2);
    AdvanceReal(3.5);
    EXPECT_EQ(network->LoadTimes(AdFormat::Interstitial).size(), 9u) << "the 2 s retry was replaced";
    AdvanceReal(1);
    EXPECT_EQ(network->LoadTimes(AdFormat::Interstitial).size(), 10u);
    EXPECT_EQ(ads->RewardedRetryAttempt(), 0) << "each format has its own count";
}

// Creating the adapter only asks the service to start. Until the service says it is ready there
// are no loads and no ads, and a rewarded request is refused at once.
TEST_F(AdsTest, TheFormatsExistOnlyOnceTheServiceIsReady) {
    auto network = std::make_shared<FakeAdNetwork>();
    network->initializeAtOnce = false;
    auto ads = AdsMax::Create(network);
    EXPECT_EQ(network->initializeCalls, 1);
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->IsRewardedReady());
    EXPECT_TRUE(network->loads.empty());
    bool answered = false;
    // answered becomes true only if the callback runs with false, so one flag checks both the call
    // and its value.
    ads->ShowRewarded([&](bool earned) { answered = !earned; });
    EXPECT_TRUE(answered);

    // No frames are run after this, so the loads have to start from the notice itself; the fake
    // fills them at once.
    network->CompleteInitialization();
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_TRUE(ads->IsInterstitialReady());
    EXPECT_TRUE(ads->IsRewardedReady());
    EXPECT_TRUE(ads->IsAppOpenReady());
    EXPECT_TRUE(ads->IsBannerLoaded());
}

// Views are created hidden at start-up and shown or hidden later, unlike the full-screen formats,
// which are loaded and used up.
TEST_F(AdsTest, BannerAndMediumRectangleViews) {
    // This is a reference into the fake network, so the checks further down see each change
    // without fetching the state again.
    const AdViewState& banner = network_->View(AdFormat::Banner);
    EXPECT_TRUE(banner.created);
    EXPECT_EQ(banner.adUnit, "banner-1");
    EXPECT_EQ(banner.position, AdsViewPosition::BottomCenter);
    EXPECT_FALSE(banner.visible);
    ASSERT_TRUE(banner.background.has_value());
    EXPECT_EQ(banner.background->a, 0.0f);
    EXPECT_EQ(banner.background->r + banner.background->g + banner.background->b, 0.0f);
    EXPECT_EQ(banner.extraParameters.at("adaptive_banner"), "false");
    Ads::ShowBanner();
    EXPECT_TRUE(banner.visible);
    Ads::HideBanner();
    EXPECT_FALSE(banner.visible);

    const AdViewState& mrec = network_->View(AdFormat::MREC);
    EXPECT_TRUE(mrec.created);
    EXPECT_EQ(mrec.position, AdsViewPosition::TopCenter);
    EXPECT_FALSE(mrec.visible);
    // The medium rectangle is created at the top centre, and each show moves it to the position
    // given.
    EXPECT_TRUE(Ads::ShowMREC("unused", AdsViewPosition::BottomLeft));
    EXPECT_EQ(mrec.position, AdsViewPosition::BottomLeft);
    EXPECT_TRUE(mrec.visible);
    EXPECT_TRUE(mrec.autoRefresh);
    Ads::HideMREC();
    EXPECT_FALSE(mrec.visible);
    // Refreshing is tied to visibility, so a hidden view does not go on fetching ads.
    EXPECT_FALSE(mrec.autoRefresh);
}

// The ids are cleared before a second adapter is created, since it decides at creation which
// formats it has. Its own network is needed too, because the fixture's network already holds the
// views made in SetUp.
TEST_F(AdsTest, AnEmptyAdUnitIdSwitchesItsFormatOff) {
    TorvelConfig& config = *Kit().config;
    config.maxMREC.clear();
    config.maxAppOpen.clear();
    config.maxRewarded.clear();
    auto network = std::make_shared<FakeAdNetwork>();
    auto ads = AdsMax::Create(network);
    EXPECT_FALSE(network->View(AdFormat::MREC).created);
    EXPECT_TRUE(network->LoadTimes(AdFormat::AppOpen).empty());
    EXPECT_TRUE(network->LoadTimes(AdFormat::Rewarded).empty());
    // Showing or hiding a format that is switched off must be harmless and must not create the
    // view after all.
    ads->ShowMREC(AdsViewPosition::Centered);
    ads->HideMREC();
    EXPECT_FALSE(network->View(AdFormat::MREC).created);

    std::vector<bool> closed;
    // A caller must be answered even for a format that does not exist here, or whatever waits for
    // the ad to close would never go on.
    ads->ShowAppOpen([&](bool displayed) { closed.push_back(displayed); });
    EXPECT_EQ(closed, std::vector<bool>{false}) << "at once";
    ads->ShowRewarded([&](bool earned) { closed.push_back(earned); });
    EXPECT_EQ(closed, (std::vector<bool>{false, false}));
    EXPECT_TRUE(network->shows.empty());
}

// The type comes from comparing the unit with the configured ids, and the comparison minds the
// case: "inter-1" is found and "Inter-1" is not. If two formats share an id, the interstitial is
// tested before the rewarded ad and wins.
TEST_F(AdsTest, AdsTypeByConfiguredId) {
    Kit().config->maxBanner.clear();
    for (const auto& [unit, type] :
         std::vector<std::pair<const char*, const char*>>{{"inter-1", "INTERSTITIAL"},
                                                          {"rewarded-1", "REWARDED"},
                                                          {"open-1", "OPEN_ADS"},
                                                          {"mrec-1", "MREC"},
                                                          {"Inter-1", "UNKNOWN"},
                                                          {"", "UNKNOWN"}})
        EXPECT_EQ(AdsMax::GetAdsType(unit), type) << unit;
    Kit().config->maxRewarded = "inter-1";
    EXPECT_EQ(AdsMax::GetAdsType("inter-1"), "INTERSTITIAL") << "the first equal id wins";
}

// One impression goes to analytics, to attribution and to the log server. The placements differ:
// attribution gets the one that the service names, while the log report gets the one that the
// caller passed to the show.
TEST_F(AdsTest, EachPaidImpressionIsReportedThreeWays) {
    network_->Script(AdFormat::Interstitial).placement = "service-placement";
    Ads::ShowInterstitial("mine_level_enter");  // closes at once, paying 0.002
    const std::vector<FakeAnalyticsService::Event> events = analytics_->Events();
    ASSERT_EQ(events.size(), 2u);
    // Event 0 is the show itself, so the impression is the second one.
    const FakeAnalyticsService::Event& impression = events[1];
    EXPECT_EQ(impression.name, "ad_impression");
    EXPECT_EQ(impression.parameters,
              (std::vector<AnalyticsParameter>{{"ad_platform", std::string("AppLovin")},
                                               {"ad_source", std::string("fake-network")},
                                               {"ad_unit_name", std::string("inter-1")},
                                               {"ad_format", std::string("INTER")},
                                               {"value", 0.002},
                                               {"currency", std::string("USD")}}));
    ASSERT_EQ(attribution_->revenues.size(), 1u);
    const AdRevenueRecord& record = attribution_->revenues[0];
    EXPECT_EQ(record.source, "applovin_max_sdk");
    EXPECT_EQ(record.revenue, 0.002);
    EXPECT_EQ(record.currency, "USD");
    EXPECT_EQ(record.network, "fake-network");
    EXPECT_EQ(record.adUnit, "inter-1");
    EXPECT_EQ(record.placement, "service-placement");

    // The placement is taken at once and the report goes 100 ms later.
    EXPECT_FALSE(Ads::placementTemp().has_value());
    // Half of the 100 ms have passed in game time, so no revenue report may have left. The real
    // sleep then gives a report that was sent too early the time to reach the server and be seen.
    runtime_->Frame(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time for a sent report to arrive
    for (const std::string& target : server_->Targets("log"))
        EXPECT_EQ(target.find("/log_revenue?"), std::string::npos);
    // 0.05 and 0.06 make 0.11 s, just over the delay. There is no COMPLETE in the list below,
    // because the ad closed at once and its report fell within the throttle.
    runtime_->Frame(0.06);
    ExpectReports({"log_ads?type=INTERSTITIAL&state=SHOW&placement=mine_level_enter",
                   "log_revenue?type=INTERSTITIAL&revenue=_d0.002&currency=USD&networkName=fake-network"
                   "&adsUnit=inter-1&placement=mine_level_enter"});

    // Views keep fixed placements and leave the full-screen one alone; a second impression of a full-screen
    // ad finds none; an id that is not configured is of no known type. Revenue may come from any thread.
    Ads::placementTemp() = "More_Coin";
    network_->FireRevenue(AdFormat::Banner, "banner-1", 0.5);
    network_->FireRevenue(AdFormat::MREC, "mrec-1", 0.25, true);
    // Six frames of 0.05 s are 0.3 s, well past the delay of 100 ms, so each report has left
    // before the next impression comes.
    runtime_->RunFrames(6, 0.05);
    // This impression takes "More_Coin", which the banner and the medium rectangle have left in
    // place; the same call further down finds nothing and reports UNKNOWN.
    network_->FireRevenue(AdFormat::Rewarded, "rewarded-1", 1.5, true);
    runtime_->RunFrames(6, 0.05);
    network_->FireRevenue(AdFormat::Rewarded, "rewarded-1", 1.5);
    runtime_->RunFrames(6, 0.05);
    // The format passed in is Rewarded, yet the report says UNKNOWN, because the type is looked up
    // from the unit id.
    network_->FireRevenue(AdFormat::Rewarded, "elsewhere", 1);
    runtime_->RunFrames(6, 0.05);
    const std::string tail = "&currency=USD&networkName=fake-network";
    ExpectReports(
        {"log_revenue?type=BANNER&revenue=_d0.5" + tail + "&adsUnit=banner-1&placement=Banner",
         "log_revenue?type=MREC&revenue=_d0.25" + tail + "&adsUnit=mrec-1&placement=MREC",
         "log_revenue?type=REWARDED&revenue=_d1.5" + tail + "&adsUnit=rewarded-1&placement=More_Coin",
         "log_revenue?type=REWARDED&revenue=_d1.5" + tail + "&adsUnit=rewarded-1&placement=UNKNOWN",
         "log_revenue?type=UNKNOWN&revenue=_d1" + tail + "&adsUnit=elsewhere&placement=UNKNOWN"});
    // One from the interstitial and five fired by hand: attribution records the impression of the
    // unknown unit too.
    EXPECT_EQ(attribution_->revenues.size(), 6u);
}

// ---- the local stand-in

TEST_F(AdsTest, TheLocalServiceShowsAPlaceholderAdAndTakesItsSettingsFromItsOwnFile) {
    // The settings come from a file in the data folder, with the key variable in the environment
    // taking precedence over the key in the file. A format listed under noFill, here "INTER", has
    // no fill and so is never ready.
    std::ofstream(dataDir_ / LocalAdNetworkOptions::kSettingsFile)
        << R"({"sdkKey":"from-file","showSeconds":1.5,"loadSeconds":0.25,"initializeSeconds":0.25,"revenue":0.01,"noFill":["INTER"]})";
    ::setenv(LocalAdNetworkOptions::kKeyVariable, "from-env", 1);
    const LocalAdNetworkOptions options = LocalAdNetworkOptions::FromSettings();
    ::unsetenv(LocalAdNetworkOptions::kKeyVariable);
    EXPECT_EQ(options.sdkKey, "from-env");
    EXPECT_EQ(options.showSeconds, 1.5f);
    EXPECT_EQ(options.fill.at(AdFormat::Interstitial), false);

    Engine::Log::Capture capture;
    auto network = std::make_shared<LocalAdNetwork>(options);
    auto ads = AdsMax::Create(network);
    // One second covers the 0.25 s of initialization and the 0.25 s of loading that follow one
    // another.
    AdvanceReal(1);
    EXPECT_TRUE(ads->IsRewardedReady());
    EXPECT_FALSE(ads->IsInterstitialReady());
    std::vector<bool> answers;
    ads->ShowRewarded([&](bool earned) { answers.push_back(earned); });
    EXPECT_TRUE(capture.Contains("[ad] REWARDED rewarded-1: placeholder ad on screen for 1.5 s"));
    // The ad is on screen for 1.5 s: after 1.25 s there must be no answer, and after 1.75 s the
    // reward has been given.
    AdvanceReal(1.25);
    EXPECT_TRUE(answers.empty());
    AdvanceReal(0.5);
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_FALSE(attribution_->revenues.empty());
    EXPECT_EQ(attribution_->revenues.back().revenue, 0.01);
    EXPECT_EQ(attribution_->revenues.back().network, "local");
    // Both keys start with "from-", so this single search shows that neither the key in use nor
    // the one it replaced is written to the log.
    for (const auto& line : capture.Lines())
        EXPECT_EQ(line.text.find("from-"), std::string::npos) << line.text;

    // A settings file that cannot be read gives the defaults.
    std::ofstream(dataDir_ / LocalAdNetworkOptions::kSettingsFile) << "{not json";
    EXPECT_EQ(LocalAdNetworkOptions::FromSettings().showSeconds, LocalAdNetworkOptions{}.showSeconds);
}

// The event reports, end to end through the logging client to the real local server.
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/TorvelSdk.h>

#include "KitTestSupport.h"

using namespace TorvelSdk;
using namespace KitTest;
using Sdk = ::TorvelSdk::TorvelSdk;

namespace {

// Runs each report against a local LogServer and a fake analytics service, so a test can compare
// the request targets the server received with the events mirrored to analytics. Time moves only
// through runtime_->Frame, which is what the throttles are tested with.
class ReportsTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        server_ = StartServer();
        // The fake service is in the kit and Firebase is marked ready before the client starts;
        // the mirror checks read analytics_ afterwards.
        analytics_ = std::make_shared<FakeAnalyticsService>();
        Kit().platform.analytics = analytics_;
        Kit().firebaseInitialized->store(true);
        StartClient(*server_);
        Kit().isInitialized = true;
        runtime_->Frame(1.0);  // past the first throttle window
    }
    void TearDown() override {
        server_.reset();
        KitFixture::TearDown();
    }
    // The raw targets of the log requests sent since the last call.
    std::vector<std::string> Sent(std::size_t expected) {
        // The server's list keeps growing, so the wait is for a running total: with 3 already seen
        // and 1 expected it waits for 4. A timeout fails the test but still returns what did
        // arrive.
        EXPECT_TRUE(WaitFor(*server_, "log", seen_ + expected));
        auto all = server_->Targets("log");
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        // Moves on by what was returned, not by what was expected, so a surplus request shows up
        // in this result and not in the next one.
        seen_ = all.size();
        return fresh;
    }
    std::string Prefix(const std::string& report) const {
        return "/log/v2/log/A/" + TorvelLog::Instance()->ClientId() + "/" + report + "?";
    }
    std::unique_ptr<LogServer::Server> server_;
    std::shared_ptr<FakeAnalyticsService> analytics_;
    std::size_t seen_ = 0;
};

}  // namespace

// Strings and enum names go out bare, other values with a type tag: 2 as _i2, 0.5 as _d0.5, true
// as _bTrue. Whole targets are compared, so field order counts too.
TEST_F(ReportsTest, EachReportHasItsExactQuery) {
    struct Case {
        const char* report;
        std::function<void()> send;
        std::string query;
    };
    const std::vector<Case> cases = {
        {"log_ads",
         [] { Sdk::LogAds(GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::SHOW, "mine_level_enter"); },
         "type=INTERSTITIAL&state=SHOW&placement=mine_level_enter"},
        {"log_ads",
         [] {
             // The caller's pairs come ahead of the report's own fields, hence extra=_i2 before
             // type.
             Sdk::LogAds(GameLoggerAdsType::REWARDED_INTER, GameLoggerAdsState::FAIL, "p", {"extra", 2});
         },
         "extra=_i2&type=REWARDED_INTER&state=FAIL&placement=p"},
        {"log_revenue",
         [] { Sdk::LogAdsRevenue("REWARDED", 0.00123, "USD", "local", "unit-1", "More_Coin"); },
         "type=REWARDED&revenue=_d0.00123&currency=USD&networkName=local&adsUnit=unit-1&placement=More_Coin"},
        {"log_revenue",
         [] { Sdk::LogAdsRevenue(std::nullopt, 0.5, "USD", std::nullopt, std::nullopt, std::nullopt); },
         "type=INTERSTITIAL&revenue=_d0.5&currency=USD&networkName=&adsUnit=&placement=UNKNOWN"},
        {"log_play", [] { Sdk::LogPlay(GameLoggerLevelPlayState::WIN); }, "state=WIN"},
        {"log_evt",
         [] {
             Sdk::LogEvent("tutorial_start", {"step", 1});
         },
         "step=_i1&eventName=tutorial_start"},
        {"log_evt",
         [] {
             // A caller's own eventName does not survive: its value is replaced by the event's
             // name but keeps its first place. Without such a pair, as in the case above,
             // eventName comes last.
             Sdk::LogEvent("rebirth_success", {"eventName", "mine", "rebirth_level", 3});
         },
         "eventName=rebirth_success&rebirth_level=_i3"},
        {"custom",
         [] {
             Sdk::Log("custom", {"flag", true});
         },
         "flag=_bTrue"},
    };
    for (const Case& c : cases) {
        runtime_->Frame(0.5);  // clear of the throttles
        c.send();
        const auto sent = Sent(1);
        // Stops on a wrong count, since the next line reads sent[0].
        ASSERT_EQ(sent.size(), 1u) << c.query;
        EXPECT_EQ(sent[0], Prefix(c.report) + c.query);
    }
}

TEST_F(ReportsTest, AdReportsAreThrottledTogetherWithTheirMirrors) {
    Sdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::SHOW, "p");
    runtime_->Frame(0.2);
    Sdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::COMPLETE, "p");  // dropped
    runtime_->Frame(0.11);
    Sdk::LogAds(GameLoggerAdsType::REWARDED, GameLoggerAdsState::COMPLETE, "p");  // 0.3 s after the first
    runtime_->Frame(0.31);
    Sdk::LogAds(GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::SHOW, "p");
    runtime_->Frame(0.31);
    Sdk::LogAds(GameLoggerAdsType::OPEN_ADS, GameLoggerAdsState::SHOW, "AppOpen");  // no mirror
    EXPECT_EQ(Sent(4).size(), 4u);
    EXPECT_EQ(analytics_->EventNames(),
              (std::vector<std::string>{"ad_show_rewarded", "ad_complete_rewarded", "ad_show_interstitial"}));
    for (const auto& e : analytics_->Events())
        EXPECT_EQ(e.parameters, (std::vector<AnalyticsParameter>{{"success", int64_t{1}}}));
}

TEST_F(ReportsTest, LogEnableStopsEverythingButRevenue) {
    RemoteConfig::CONFIG().logEnable = false;
    Sdk::LogAds(GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::SHOW, "p");
    Sdk::LogPlay(GameLoggerLevelPlayState::PLAY);
    Sdk::LogEvent("e");
    Sdk::Log("custom");
    Sdk::LogAdsRevenue("BANNER", 0.1, "USD", "n", "u", "Banner");
    const auto sent = Sent(1);
    // Sent(1) returns as soon as one request is in; these frames give a surplus one the chance to
    // arrive before the total is checked.
    for (int i = 0; i < 30; ++i) runtime_->Frame(0.001);
    EXPECT_EQ(server_->Targets("log").size(), 1u);
    EXPECT_NE(sent[0].find("/log_revenue?"), std::string::npos);
    EXPECT_TRUE(analytics_->Events().empty());
    // The play is counted although its report is switched off.
    EXPECT_EQ(Sdk::countPlay(), 1);
}

TEST_F(ReportsTest, PlaysAreCountedEvenBeforeStartUpAndPlayReportsHaveTheirOwnThrottle) {
    Kit().isInitialized = false;
    Sdk::LogPlay(GameLoggerLevelPlayState::PLAY);
    Sdk::LogAdsRevenue("REWARDED", 1, "USD", "n", "u", "p");  // dropped too before start-up
    EXPECT_EQ(Sdk::countPlay(), 1);
    // The count is in PlayerPrefs right after the call, with no frame in between.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(Sdk::kKeyCountPlay), 1);

    Kit().isInitialized = true;
    Sdk::LogAds(GameLoggerAdsType::INTERSTITIAL, GameLoggerAdsState::SHOW, "p");
    Sdk::LogPlay(GameLoggerLevelPlayState::PLAY);  // the ad throttle does not hold plays
    Sdk::LogPlay(GameLoggerLevelPlayState::LOSE);  // within 0.3 s of the last play: dropped
    // One PLAY before start-up and one after it; the dropped LOSE adds nothing.
    EXPECT_EQ(Sdk::countPlay(), 2);
    const auto sent = Sent(2);
    for (int i = 0; i < 30; ++i) runtime_->Frame(0.001);
    EXPECT_EQ(server_->Targets("log").size(), 2u);
}

TEST_F(ReportsTest, AttributionStartNeedsAToken) {
    auto attribution = std::make_shared<FakeAttributionService>();
    Kit().platform.attribution = attribution;
    AdjustManager::Init();
    ASSERT_EQ(attribution->starts.size(), 1u);
    EXPECT_EQ(attribution->starts[0].appToken, "attribution-token");
    EXPECT_EQ(attribution->starts[0].environment, AttributionEnvironment::Production);
    EXPECT_EQ(attribution->starts[0].logLevel, AttributionLogLevel::Suppress);

    // Init reads the token when it is called, so clearing it here is enough to make the next call
    // throw.
    Kit().config->adjustAppToken.clear();
    try {
        AdjustManager::Init();
        ADD_FAILURE() << "an empty token must raise";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "You must config Adjust in TorvelConfig file!");
    }
}

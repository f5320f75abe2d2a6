// Remote configuration: defaults, the fetch chain against a fake service, conversions and getters.
#include <Engine/Core/Log.h>

#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/FirebaseManager.h>
#include <TorvelSdk/RemoteConfig.h>

#include "KitTestSupport.h"

using namespace TorvelSdk;
using namespace KitTest;
using nlohmann::json;

namespace {

// Each test gets a fake analytics service in the kit's platform slot and keeps a handle to it. The
// fake holds the dependency check and the fetch until the test completes them, so a test can look
// at the state in between. FirebaseManager then loads the service's active values into
// RemoteConfig::CONFIG().
class RemoteConfigTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        service_ = std::make_shared<FakeAnalyticsService>();
        Kit().platform.analytics = service_;
    }
    // Init, dependency check on a worker thread, then the chain up to the held fetch.
    void StartToFetch() {
        FirebaseManager::Init();
        ASSERT_TRUE(service_->CheckPending());
        service_->CompleteDependencyCheck(DependencyStatus::Available);
        runtime_->Frame(0.02);
        for (int i = 0; i < 3 && !service_->FetchPending(); ++i) runtime_->Frame(0.02);
        ASSERT_TRUE(service_->FetchPending());
    }
    void FinishFetch() {
        service_->CompleteFetch();
        // Completing the fetch is not enough: the record is replaced on the main thread, in the
        // frame that follows.
        runtime_->Frame(0.02);
    }
    std::shared_ptr<FakeAnalyticsService> service_;
};

RemoteConfig WithAds(const std::string& adsConfigStr) {
    RemoteConfig c;
    c.adsConfigStr = adsConfigStr;
    // DecodeData has to follow the assignment, since it is what turns the text into adsConfig. The
    // record is local, so CONFIG() is not involved.
    c.DecodeData();
    return c;
}

}  // namespace

TEST_F(RemoteConfigTest, DefaultsBeforeAnyFetch) {
    const RemoteConfig& c = RemoteConfig::CONFIG();
    // The whole record is compared, so a new field or a changed default fails here until the list
    // is brought into line. adsConfig is not part of it and is checked on its own.
    EXPECT_EQ(c.ToJson(), json::parse(R"({"testInt":12,"testStr":"hello12","showAdsWaveBreak":true,
        "adsBreakEnable":true,"waveShow":3,"ratingEnabled":true,"weaponConfigs":"","enemyConfigs":"",
        "levelConfigs":"","upAppVersion":-1,"adsConfigStr":"","logEnable":true,"checkNoInternetEnable":false})"));
    ASSERT_TRUE(c.adsConfig);
    EXPECT_EQ(c.GetTimeStartToShowInterstitial("any"), 60);
    EXPECT_EQ(c.GetTimeBetweenShowInterstitial("any"), 30);
}

TEST_F(RemoteConfigTest, AFetchReplacesTheRecordOnTheMainThread) {
    service_->remoteValues = {{"testInt", "99"},        {"logEnable", "false"},
                              {"unknownKey", "x"},      {"testStr", "hi"},
                              {"upAppVersion", " 12 "}, {"adsConfigStr", R"({"timeBetweenShowInter":45})"}};
    int raised = 0;
    const int token = 0;
    RemoteConfig::eventLoadConfigComplete().Add(&token, [&] { ++raised; });

    FirebaseManager::Init();
    service_->CompleteDependencyCheck(DependencyStatus::Available);
    EXPECT_NE(service_->CheckCompletedOn(), std::this_thread::get_id());
    EXPECT_TRUE(FirebaseManager::IsInitialized());  // set by the worker
    EXPECT_TRUE(service_->Events().empty());        // the rest waits for the main thread
    for (int i = 0; i < 4 && !service_->FetchPending(); ++i) runtime_->Frame(0.02);
    ASSERT_TRUE(service_->FetchPending());
    EXPECT_EQ(service_->EventNames(), std::vector<std::string>{"login"});
    ASSERT_TRUE(service_->settings);
    EXPECT_EQ(service_->settings->fetchTimeoutMs, 10000u);
    EXPECT_EQ(service_->settings->minimumFetchIntervalMs, 1000u);
    EXPECT_EQ(service_->defaults, (std::map<std::string, std::string>{}));
    // The fetch is still held, so the record must show the default 12, not the 99 waiting in the
    // service.
    EXPECT_EQ(RemoteConfig::CONFIG().testInt, 12);

    FinishFetch();
    const RemoteConfig& c = RemoteConfig::CONFIG();
    EXPECT_EQ(c.testInt, 99);
    EXPECT_EQ(c.testStr, "hi");
    EXPECT_FALSE(c.logEnable);
    EXPECT_EQ(c.upAppVersion, 12);
    EXPECT_TRUE(c.ratingEnabled);  // not sent: default
    EXPECT_EQ(c.GetTimeBetweenShowInterstitial("p"), 45);
    EXPECT_EQ(raised, 1);

    FirebaseManager::Log("ad_show_rewarded");
    EXPECT_EQ(service_->EventNames().back(), "ad_show_rewarded");
}

TEST_F(RemoteConfigTest, AnUnavailableServiceSendsNothing) {
    Engine::Log::Capture capture;
    FirebaseManager::Init();
    service_->CompleteDependencyCheck(DependencyStatus::UnavailableMissing);
    runtime_->RunFrames(3, 0.02);
    EXPECT_FALSE(FirebaseManager::IsInitialized());
    EXPECT_FALSE(service_->FetchPending());
    FirebaseManager::Log("ad_show_rewarded");
    EXPECT_TRUE(service_->Events().empty());
    EXPECT_TRUE(capture.Contains("Could not resolve all Firebase dependencies: UnavailableMissing",
                                 Engine::LogLevel::Error));
}

TEST_F(RemoteConfigTest, AValueThatDoesNotConvertKeepsThePreviousRecord) {
    struct Case {
        const char* key;
        const char* value;
    };
    // Conversion is strict: 99999999999 does not fit 32 bits, "yes" is not a boolean, and neither
    // empty text nor 1.5 is an integer. Spaces around a number are accepted, as " 12 " in the
    // fetch test shows.
    for (const Case& c : {Case{"testInt", "abc"}, Case{"testInt", "99999999999"}, Case{"logEnable", "yes"},
                          Case{"waveShow", ""}, Case{"upAppVersion", "1.5"}}) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        RemoteConfig::CONFIG().testStr = "previous";
        Engine::Log::Capture capture;
        // A good testStr goes along with the bad value. It must not get through either: one failed
        // conversion drops the whole load, so "previous" stays.
        service_->SetActive({{"testStr", "next"}, {c.key, c.value}});
        FirebaseManager::LoadRemoteConfig();
        EXPECT_EQ(RemoteConfig::CONFIG().testStr, "previous");
        EXPECT_TRUE(capture.Contains(c.key, Engine::LogLevel::Error));
    }
}

TEST_F(RemoteConfigTest, AFailedFetchStillLoadsWhatWasActivatedBefore) {
    service_->SetActive({{"testInt", "5"}});
    service_->fetchFails = true;
    StartToFetch();
    FinishFetch();
    EXPECT_EQ(RemoteConfig::CONFIG().testInt, 5);

    // The active value is still 5. With the keys unavailable the load leaves the record as it is,
    // so the 6 stays.
    service_->keysUnavailable = true;
    RemoteConfig::CONFIG().testInt = 6;
    FirebaseManager::LoadRemoteConfig();
    EXPECT_EQ(RemoteConfig::CONFIG().testInt, 6);
}

TEST_F(RemoteConfigTest, TheThreeStatesOfTheAdTimingsText) {
    Engine::Log::Capture capture;
    // Empty text keeps the default timings object, while the JSON text null removes it. Without
    // the object the getters use fallbacks of their own, which is why the gap is 30 here and 40
    // below.
    const RemoteConfig empty = WithAds("");
    ASSERT_TRUE(empty.adsConfig);
    EXPECT_EQ(empty.GetTimeBetweenShowInterstitial("p"), 30);

    const RemoteConfig none = WithAds("null");
    EXPECT_FALSE(none.adsConfig);
    EXPECT_EQ(none.GetTimeStartToShowInterstitial("p"), 60);
    EXPECT_EQ(none.GetTimeBetweenShowInterstitial("p"), 40);
    EXPECT_TRUE(none.IsAdsBreakEnable("p"));
    EXPECT_FALSE(none.IsAdsBreakSmallRect());
    EXPECT_FALSE(none.IsShowAppOpenFirst());

    // Numbers are read strictly: no infinite time (the banner would never show), no boolean as 1 or 0
    // seconds, no fraction or out-of-range number as a session count.
    for (const char* bad : {"{not json", R"({"timeStartToShowInter":"soon"})", "[1,2]",
                            R"({"timeStartToShowInter":1e300})", R"({"timeStartToShowBanner":true})",
                            R"({"listInterConfig":[{"placement":"p","sessionToShow":2.5}]})",
                            R"({"listInterConfig":[{"placement":"p","sessionToShow":4294967296}]})",
                            R"({"listInterConfig":[{"placement":"p","timeBetween":false}]})"}) {
        capture.Clear();
        const RemoteConfig invalid = WithAds(bad);
        ASSERT_TRUE(invalid.adsConfig) << bad;
        EXPECT_EQ(invalid.GetTimeStartToShowInterstitial("p"), 60) << bad;
        EXPECT_TRUE(capture.Contains("adsConfigStr", Engine::LogLevel::Error)) << bad;
    }
    // A negative time is not an error: it counts as 0.
    EXPECT_EQ(WithAds(R"({"timeStartToShowBanner":-10})").GetTimeStartToShowBanner(), 0);
}

TEST_F(RemoteConfigTest, GetterFallbacks) {
    // The session gate compares with this: an entry with sessionToShow 3 is held back in session
    // 2.
    Kit().session = 2;
    // The entries probe the lookup. The one without a placement must not answer for "", which gets
    // the general 90. Of the two for Mine_Level_Enter the first wins, 11 and not 99. Matching
    // minds case, so mine_level_enter also gets 90.
    const std::string ads = R"({"adsBreakEnable":false,"isAdsBreakSmallRect":true,"timeStartToShowBanner":5,
        "timeStartToShowMREC":6,"timeStartToShowAppOpen":7,"timeBetweenShowBannerCollapsible":8,
        "timeStartToShowInter":90,"timeBetweenShowInter":20,"listInterConfig":[
          {"timeStartShow":1},
          {"placement":"Mine_Level_Enter","timeStartShow":11,"timeBetween":12,"sessionToShow":3,"adsBreakEnable":true},
          {"placement":"Mine_Level_Enter","timeStartShow":99},
          {"placement":"Blocked","enable":false,"adsBreakEnable":false}]})";
    using Getter = std::function<double(const RemoteConfig&)>;
    // One getter with its expected result in three situations: test mode, no timings at all, and
    // the text above. Booleans are stored as 1 and 0 so that one table serves both kinds.
    struct Row {
        const char* getter;
        Getter get;
        double testMode, noTimings, normal;
    };
    // An entry's adsBreakEnable outranks the general one: true for Mine_Level_Enter though the
    // general value is false. Test mode takes the times to 0 and opens the session gate and the
    // ads break, but an entry with enable false still blocks.
    const std::vector<Row> rows = {
        {"banner start", [](const RemoteConfig& c) { return c.GetTimeStartToShowBanner(); }, 0, 0, 5},
        {"MREC start", [](const RemoteConfig& c) { return c.GetTimeStartToShowMREC(); }, 0, 0, 6},
        {"app-open start", [](const RemoteConfig& c) { return c.GetTimeStartToShowAppOpen(); }, 0, 0, 7},
        {"collapsible gap", [](const RemoteConfig& c) { return c.GetTimeBetweenShowBannerCollapsible(); }, 0,
         30, 8},
        {"inter start, entry",
         [](const RemoteConfig& c) { return c.GetTimeStartToShowInterstitial("Mine_Level_Enter"); }, 0, 60,
         11},
        {"inter start, other case",
         [](const RemoteConfig& c) { return c.GetTimeStartToShowInterstitial("mine_level_enter"); }, 0, 60,
         90},
        {"inter start, no placement",
         [](const RemoteConfig& c) { return c.GetTimeStartToShowInterstitial(""); }, 0, 60, 90},
        {"inter gap, entry",
         [](const RemoteConfig& c) { return c.GetTimeBetweenShowInterstitial("Mine_Level_Enter"); }, 0, 40,
         12},
        {"inter gap, no entry", [](const RemoteConfig& c) { return c.GetTimeBetweenShowInterstitial("x"); },
         0, 40, 20},
        {"session gate, entry",
         [](const RemoteConfig& c) { return c.CheckInterstitialAvaiableInThisSession("Mine_Level_Enter"); },
         1, 1, 0},
        {"session gate, no entry",
         [](const RemoteConfig& c) { return c.CheckInterstitialAvaiableInThisSession(""); }, 1, 1, 1},
        {"ads break, entry", [](const RemoteConfig& c) { return c.IsAdsBreakEnable("Mine_Level_Enter"); }, 1,
         1, 1},
        {"ads break, entry off", [](const RemoteConfig& c) { return c.IsAdsBreakEnable("Blocked"); }, 1, 1,
         0},
        {"ads break, no entry", [](const RemoteConfig& c) { return c.IsAdsBreakEnable("x"); }, 1, 1, 0},
        {"small rect", [](const RemoteConfig& c) { return c.IsAdsBreakSmallRect(); }, 0, 0, 1},
        {"app open first", [](const RemoteConfig& c) { return c.IsShowAppOpenFirst(); }, 0, 0, 1},
        {"blocked", [](const RemoteConfig& c) { return c.IsBlockInterstitial("Blocked"); }, 1, 0, 1},
        {"not blocked", [](const RemoteConfig& c) { return c.IsBlockInterstitial("Mine_Level_Enter"); }, 0, 0,
         0},
    };
    const RemoteConfig normal = WithAds(ads);
    const RemoteConfig none = WithAds("null");
    for (const Row& r : rows) {
        EXPECT_EQ(r.get(none), r.noTimings) << r.getter;
        EXPECT_EQ(r.get(normal), r.normal) << r.getter;
    }
    // The record decoded earlier is used again, so test mode is looked up when a getter runs, not
    // when the text is decoded. The switch comes last because the rows above need it off.
    RemoteConfig::SetTestMode();
    for (const Row& r : rows) EXPECT_EQ(r.get(normal), r.testMode) << r.getter;
}

TEST_F(RemoteConfigTest, UpVersion) {
    struct Case {
        int upAppVersion;
        const char* version;
        bool up;
    };
    // -1 and 0 switch the check off, even for 1.50. Otherwise the number after the dot is
    // compared: against 12, version 1.12 gives 12 and counts as up, 1.13 does too, 1.11 does not.
    for (const Case& c : {Case{-1, "1.50", false}, Case{0, "1.50", false}, Case{12, "1.12", true},
                          Case{12, "1.13", true}, Case{12, "1.11", false}}) {
        // Put back in each pass, before the new version text, so that no case works with a number
        // kept from the one before.
        Kit().appVersion = -1;
        Engine::AppInfo::SetVersion(c.version);
        RemoteConfig r = WithAds("");
        r.upAppVersion = c.upAppVersion;
        EXPECT_EQ(r.IsUpAppVersion(), c.up) << c.upAppVersion << " " << c.version;
        EXPECT_EQ(r.IsShowAppOpenFirst(), !c.up);
    }
}

TEST_F(RemoteConfigTest, TypedValueGetters) {
    service_->SetActive(
        {{"i", "42"}, {"big", "4294967297"}, {"b", "true"}, {"f", "0.25"}, {"s", "text"}, {"e", ""}});
    service_->unreadableKeys = {"broken"};
    FirebaseManager::defaultConfig()["broken"] = "fallback";
    EXPECT_EQ(FirebaseManager::GetIntValueConfig("i", -1), 42);
    // The typed getter is looser than the record: loading 99999999999 into testInt is refused,
    // while here 4294967297, which is 2^32 + 1, keeps its low 32 bits.
    EXPECT_EQ(FirebaseManager::GetIntValueConfig("big", -1), 1);  // truncated to 32 bits
    EXPECT_EQ(FirebaseManager::GetIntValueConfig("s", -1), -1);
    EXPECT_TRUE(FirebaseManager::GetBoolValueConfig("b", false));
    EXPECT_FALSE(FirebaseManager::GetBoolValueConfig("s", false));
    EXPECT_FLOAT_EQ(FirebaseManager::GetFloatValueConfig("f", 0), 0.25f);
    EXPECT_EQ(FirebaseManager::GetStringValueConfig("s", "d"), "text");
    // Empty text counts as no value, so the caller's default comes back.
    EXPECT_EQ(FirebaseManager::GetStringValueConfig("e", "d"), "d");
    // A key that cannot be read falls back to defaultConfig before the caller's default, hence
    // "fallback" and not "d". That text holds no number, so the int getter on the next line gives
    // the caller's 3.
    EXPECT_EQ(FirebaseManager::GetStringValueConfig("broken", "d"), "fallback");
    EXPECT_EQ(FirebaseManager::GetIntValueConfig("broken", 3), 3);
}

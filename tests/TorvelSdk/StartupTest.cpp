// The kit's start-up: its order, its stored keys, and the steps that must not stop it.
#include <fstream>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/TorvelSdk.h>

#include "KitTestSupport.h"

using namespace TorvelSdk;
using namespace KitTest;
using Engine::PlayerPrefs;
using Sdk = ::TorvelSdk::TorvelSdk;

namespace {

// Records each request it is given and never answers.
class RecordingHttp final : public Engine::IHttpClient {
public:
    // Keeps a reference to the fixture's list, so requests fall into one sequence with the log
    // lines and service steps. The list must outlive this client.
    explicit RecordingHttp(std::vector<std::string>& trace) : trace_(trace) {}
    void Get(std::string url, Engine::HttpCallback) override {
        // The marker is 8 characters long, so `at` is where the next path part starts:
        // ".../log/v2/session_start/..." gives "session_start". With no later slash, substr takes
        // the rest of the text.
        const auto at = url.find("/log/v2/") + 8;
        trace_.push_back("http:" + url.substr(at, url.find('/', at) - at));
    }

private:
    std::vector<std::string>& trace_;
};

// Gathers log lines, requests and service calls in one list, so that a test can compare the order
// of steps across services. Launch builds new fakes each time, while PlayerPrefs carries over from
// one launch to the next within a test.
class StartupTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        // SetSink hands back the sink it replaces, kept for TearDown. The new one captures this
        // fixture and must not stay installed after it.
        previousSink_ = Engine::Log::SetSink([this](Engine::LogLevel, std::string_view text) {
            trace_.push_back("log:" + std::string(text));
        });
    }
    void TearDown() override {
        // Put back before the base class tears down, so whatever that logs no longer reaches
        // trace_.
        Engine::Log::SetSink(previousSink_);
        KitFixture::TearDown();
    }
    // One launch with fresh kit state over the stored settings of the earlier ones.
    void Launch(const std::string& adjustToken = "attribution-token") {
        Relaunch();
        // Cleared after Relaunch, so the list holds this launch alone and not what the reset may
        // have logged.
        trace_.clear();
        UseConfig("http://127.0.0.1:9/log/v2").adjustAppToken = adjustToken;
        analytics_ = std::make_shared<FakeAnalyticsService>();
        // The hooks are set before InitOnStartup, or the first steps would go unrecorded.
        analytics_->onCall = [this](const std::string& step) { trace_.push_back("analytics:" + step); };
        attribution_ = std::make_shared<FakeAttributionService>();
        attribution_->onCall = [this](const std::string& step) { trace_.push_back("attribution:" + step); };
        // The ads step notes whether the kit already counts as initialised when it runs. The tests
        // expect plain "ads", so the flag must be set only after this step.
        Sdk::SetPlatform({std::make_shared<RecordingHttp>(trace_), analytics_, attribution_,
                          [this] { trace_.push_back(Sdk::isInitialized() ? "ads (initialised)" : "ads"); }});
        Sdk::InitOnStartup();
    }
    std::vector<std::string> trace_;
    Engine::Log::Sink previousSink_;
    std::shared_ptr<FakeAnalyticsService> analytics_;
    std::shared_ptr<FakeAttributionService> attribution_;
};

}  // namespace

TEST_F(StartupTest, StartsEveryServiceInOrder) {
    // A stored play count must survive: the launch reads 4 and does not add to it, unlike the
    // session number, which goes up by one.
    PlayerPrefs::SetInt(Sdk::kKeyCountPlay, 4);
    Launch();
    const std::string clientId = TorvelLog::Instance()->ClientId();
    // The whole list is compared, so an extra log line or request fails as surely as a missing or
    // misplaced one.
    EXPECT_EQ(
        trace_,
        (std::vector<std::string>{
            "log:Torvel SDK RuntimeInit",
            "log:Game Start Session 1",
            R"(log:Load ServerConfig Default: configId=default, data={"testInt":34,"testStr":"hello34"})",
            "http:session_start",
            "log:AdjustManager Init",
            "attribution:start",
            "log:FirebaseManager Init",
            "analytics:check",
            "ads",
        }));
    EXPECT_TRUE(Sdk::isInitialized());
    EXPECT_EQ(Sdk::countPlay(), 4);
    EXPECT_EQ(Sdk::session(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Sdk::kKeySession), 1);
    const int64_t firstOpen = Sdk::timeFirstOpen();
    // The clock moves between the launch and this check, hence the 5 s of tolerance.
    EXPECT_NEAR(static_cast<double>(firstOpen), static_cast<double>(AppUtils::CurrentTimeSeconds()), 5);
    // Stored as text, not as an int, and the text must match the value in memory exactly.
    EXPECT_EQ(PlayerPrefs::GetString(Sdk::kKeyTimeFirstOpen), std::to_string(firstOpen));

    Launch();  // the second launch keeps the first-open time and the client id
    EXPECT_EQ(Sdk::session(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(Sdk::kKeySession), 2);
    EXPECT_EQ(Sdk::timeFirstOpen(), firstOpen);
    EXPECT_EQ(TorvelLog::Instance()->ClientId(), clientId);
}

TEST_F(StartupTest, AnEmptyAttributionTokenIsLoggedAndTheRestStarts) {
    Launch("");
    auto at = std::find(trace_.begin(), trace_.end(), "log:AdjustManager Init");
    ASSERT_NE(at, trace_.end());
    // Checked before the next entry is read, since the iterator may not be dereferenced at the
    // end.
    ASSERT_NE(std::next(at), trace_.end());
    EXPECT_NE(std::next(at)->find("You must config Adjust in TorvelConfig file!"), std::string::npos)
        << *std::next(at);
    // The manager logs its Init line but the service itself is never started without a token.
    EXPECT_TRUE(attribution_->starts.empty());
    EXPECT_NE(std::find(trace_.begin(), trace_.end(), "analytics:check"), trace_.end());
    EXPECT_EQ(trace_.back(), "ads");
    EXPECT_TRUE(Sdk::isInitialized());
}

TEST_F(StartupTest, AStoredFirstOpenTimeThatIsNoNumberStartsAgain) {
    // Four ways to be unusable: no digits, zero, negative, and digits followed by a letter. Each
    // is replaced by the current time, in memory and in the store.
    for (const char* stored : {"abc", "0", "-5", "12x"}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetString(Sdk::kKeyTimeFirstOpen, stored);
        Launch();
        EXPECT_TRUE(Sdk::isInitialized());
        EXPECT_NEAR(static_cast<double>(Sdk::timeFirstOpen()),
                    static_cast<double>(AppUtils::CurrentTimeSeconds()), 5);
        EXPECT_EQ(PlayerPrefs::GetString(Sdk::kKeyTimeFirstOpen), std::to_string(Sdk::timeFirstOpen()));
    }
    // A positive whole number is kept as it stands, however old.
    PlayerPrefs::SetString(Sdk::kKeyTimeFirstOpen, "1700000000");
    Launch();
    EXPECT_EQ(Sdk::timeFirstOpen(), 1700000000);
}

TEST_F(StartupTest, AFailingServiceDoesNotStopTheStartUp) {
    Relaunch();
    UseConfig("http://127.0.0.1:9/log/v2");
    auto analytics = std::make_shared<FakeAnalyticsService>();
    analytics->throwOnCheck = true;
    auto attribution = std::make_shared<FakeAttributionService>();
    attribution->throwOnStart = true;
    bool adsStarted = false;
    // Launch is not used here because its fakes do not throw. Ads come after both failing services
    // in the start-up order, so reaching them shows that each exception was contained.
    Sdk::SetPlatform(
        {std::make_shared<RecordingHttp>(trace_), analytics, attribution, [&] { adsStarted = true; }});
    Sdk::InitOnStartup();
    EXPECT_TRUE(adsStarted);
    EXPECT_TRUE(Sdk::isInitialized());
}

TEST(AppUtilsVersion, VersionCodeFromTheVersionText) {
    struct Case {
        const char* text;
        int abTestId;
        int code;
    };
    // The second part is the code, so "1.7" gives 7, and "x.12" gives 12 although its first part
    // is no number. With three parts the first matters: "1.2.3" gives 2, while "2.5.1" is refused
    // and falls back to 1. A test id of 4 turns 7 into 7 * 1000 + 4 = 7004; -1 leaves the code
    // alone.
    for (const Case& c : {Case{"1.7", -1, 7}, Case{"2.5", -1, 5}, Case{"1.2.3", -1, 2}, Case{"2.5.1", -1, 1},
                          Case{"3", -1, 1}, Case{"1", -1, 1}, Case{"1.x", -1, 1}, Case{"1.7", 4, 7004},
                          Case{"x.12", -1, 12}, Case{"1.7.0", -1, 7}, Case{"0.1.0", -1, 1}}) {
        // A new capture for each case, so the count starts at zero.
        Engine::Log::Capture capture;
        EXPECT_EQ(AppUtils::VersionCodeOr1(c.text, c.abTestId), c.code) << c.text;
        // In this table a code of 1 is always the fallback, which logs one error. A valid text
        // whose code is really 1 would not fit this check.
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), c.code == 1 ? 1u : 0u) << c.text;
    }
    // VersionCode throws on the texts for which VersionCodeOr1 logs and returns 1.
    EXPECT_THROW(AppUtils::VersionCode("3", -1), std::runtime_error);
    try {
        AppUtils::VersionCode("2.5.1", -1);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Version Code format invalid. You murst use format: 1.1, 1.2, 1.3, ...");
    }
}

TEST_F(StartupTest, TheVersionCodeIsCachedOnlyOnceValid) {
    // "3" is invalid, so the 1 it yields is not kept and the next call reads the version again.
    Engine::AppInfo::SetVersion("3");
    EXPECT_EQ(AppUtils::GetAppVersion(), 1);
    Engine::AppInfo::SetVersion("1.7");
    EXPECT_EQ(AppUtils::GetAppVersion(), 7);
    Sdk::SetAbTestId(4);
    EXPECT_EQ(AppUtils::GetAppVersion(), 7);      // cached
    EXPECT_EQ(TorvelLog::GetAppVersion(), 7004);  // the client's own rule does not cache
}

// Three stages share one asset directory: a good asset with an override, assets with bad values,
// then no asset at all. Each stage sets the root or file, clears the resource cache and relaunches
// before it reads the configuration, or it would see the earlier one.
TEST_F(StartupTest, TheConfigurationAssetIsTrimmedAndOverriddenFromTheEnvironment) {
    const auto root = dataDir_ / "assets";
    std::filesystem::create_directories(root / "TorvelSdk");
    std::ofstream(root / "TorvelSdk" / "Torvel.TorvelConfig.json")
        << R"({"studio":"VXN","appToken":"  tok \t","maxBanner":"   ","freeAds":true,"adjustAppToken":"from-asset"})";
    Engine::Resources::SetRoot(root);
    Engine::Resources::ClearCache();
    ::setenv("TORVEL_ADJUST_APP_TOKEN", " from-env ", 1);
    Relaunch();
    // Read while the environment variable is still set. The reference keeps the override after the
    // variable is removed, as the checks below rely on.
    const TorvelConfig& config = TorvelConfig::CONFIG();
    ::unsetenv("TORVEL_ADJUST_APP_TOKEN");
    EXPECT_TRUE(TorvelConfig::Loaded());
    EXPECT_EQ(config.studio, GameStudio::VXN);
    EXPECT_EQ(config.appToken, "tok");
    // A value of spaces alone is trimmed to nothing.
    EXPECT_EQ(config.maxBanner, "");
    EXPECT_TRUE(config.freeAds);
    // The environment wins over "from-asset", and its value is trimmed too.
    EXPECT_EQ(config.adjustAppToken, "from-env");

    // A bad value is logged with its key and keeps its default; the rest of the asset still reads.
    for (const char* studio : {R"("ACME")", "7", "0.5", "true"}) {
        SCOPED_TRACE(studio);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(root / "TorvelSdk" / "Torvel.TorvelConfig.json")
            << R"({"studio":)" << studio << R"(,"appToken":"tok","freeAds":1})";
        Engine::Resources::ClearCache();
        Relaunch();
        // In place before CONFIG(), which logs the warnings as it reads the asset.
        Engine::Log::Capture log;
        const TorvelConfig& partly = TorvelConfig::CONFIG();
        // The first asset chose VXN, so this value is the default and not a leftover.
        EXPECT_EQ(partly.studio, GameStudio::GRUNDVOLK);
        EXPECT_EQ(partly.appToken, "tok");
        // The asset says 1, which is not taken as true.
        EXPECT_FALSE(partly.freeAds);
        EXPECT_TRUE(log.Contains("TorvelConfig.studio", Engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains("TorvelConfig.freeAds: expected true or false", Engine::LogLevel::Warning));
    }

    Engine::Resources::SetRoot(dataDir_ / "nowhere");
    Engine::Resources::ClearCache();
    Relaunch();
    EXPECT_FALSE(TorvelConfig::Loaded());
    // Returns to the shipped assets, so that later tests do not look in this test's directory.
    Engine::Resources::SetRoot({});
    Engine::Resources::ClearCache();
    Relaunch();
    EXPECT_TRUE(TorvelConfig::Loaded()) << "the shipped asset";
    EXPECT_EQ(TorvelConfig::ResourcePath(), "TorvelSdk/Torvel.TorvelConfig");
}

/*
 * Starts the kit and passes the game's reports on ads, revenue, level play and events to the log.
 * InitOnStartup restores the stored counters, fills in local services the platform lacks and then
 * starts the parts in turn, so a platform has to be set before it. The report functions drop calls
 * made before the start is complete, and ad and play reports also have a minimum time between
 * them. The state lives in the object behind Kit, which TorvelLog reads too.
 */
#include <TorvelSdk/TorvelSdk.h>

#include <exception>
#include <utility>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/FirebaseManager.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/LocalServices.h>
#include <TorvelSdk/TorvelAdsSdk.h>

#include "TextRead.h"

namespace TorvelSdk {

using Engine::PlayerPrefs;

namespace {

// A stored first-open time that is not a whole number of seconds (or is negative) counts as none.
int64_t StoredFirstOpen() {
    // The default "0" makes a missing entry valid, so a first start logs no error. Bad text such
    // as "12.5" or "-3" ends in the same 0, which InitOnStartup takes as a first open.
    const std::string text = PlayerPrefs::GetString(TorvelSdk::kKeyTimeFirstOpen, "0");
    const std::optional<int64_t> value = Detail::ReadNumber<int64_t>(text);
    if (!value || *value < 0) {
        Engine::Log::Error("Torvel SDK: the stored first-open time \"{}\" is not valid; it starts again",
                           text);
        return 0;
    }
    return *value;
}

// Logs whatever the step throws and goes on, so one failing part does not stop the rest: when
// AdjustManager::Init throws for an empty token, FirebaseManager and the ads are still started.
template <class F>
void Step(const char* name, F&& step) {
    try {
        step();
    } catch (...) {
        Engine::Log::Exception(std::current_exception(), name);
    }
}

}  // namespace

// These texts are sent in the reports, so changing one changes what the server receives. A value
// outside the enumerators falls through to the last return.
std::string_view ToString(GameLoggerAdsType v) {
    switch (v) {
        case GameLoggerAdsType::INTERSTITIAL:
            return "INTERSTITIAL";
        case GameLoggerAdsType::REWARDED:
            return "REWARDED";
        case GameLoggerAdsType::REWARDED_INTER:
            return "REWARDED_INTER";
        case GameLoggerAdsType::OPEN_ADS:
            return "OPEN_ADS";
    }
    return "INTERSTITIAL";
}

std::string_view ToString(GameLoggerAdsState v) {
    switch (v) {
        case GameLoggerAdsState::SHOW:
            return "SHOW";
        case GameLoggerAdsState::COMPLETE:
            return "COMPLETE";
        case GameLoggerAdsState::FAIL:
            return "FAIL";
    }
    return "SHOW";
}

std::string_view ToString(GameLoggerLevelPlayState v) {
    switch (v) {
        case GameLoggerLevelPlayState::PLAY:
            return "PLAY";
        case GameLoggerLevelPlayState::WIN:
            return "WIN";
        case GameLoggerLevelPlayState::LOSE:
            return "LOSE";
    }
    return "PLAY";
}

// Replaces the platform as a whole, including services filled in by InitOnStartup. A running
// TorvelLog keeps the HTTP client it took in Awake.
void TorvelSdk::SetPlatform(KitPlatform platform) {
    Kit().platform = std::move(platform);
}

void TorvelSdk::InitOnStartup() {
    KitState& kit = Kit();
    Engine::Log::Info("Torvel SDK RuntimeInit");

    kit.timeFirstOpen = StoredFirstOpen();
    if (kit.timeFirstOpen == 0) {
        kit.timeFirstOpen = AppUtils::CurrentTimeSeconds();
        PlayerPrefs::SetString(kKeyTimeFirstOpen, std::to_string(kit.timeFirstOpen));
    }
    kit.countPlay = PlayerPrefs::GetInt(kKeyCountPlay, 0);
    // A first start finds 0 and becomes session 1. The number must be ready before
    // TorvelLog::Init, because the session start sends it.
    kit.session = PlayerPrefs::GetInt(kKeySession, 0) + 1;
    PlayerPrefs::SetInt(kKeySession, kit.session);
    Engine::Log::Info("Game Start Session {}", kit.session);

    // Comes before the steps because TorvelLog and AdjustManager read this configuration when they
    // start.
    TorvelConfig::Init();
    if (!kit.platform.attribution) kit.platform.attribution = std::make_shared<LocalAttributionService>();
    if (!kit.platform.analytics) kit.platform.analytics = std::make_shared<LocalAnalyticsService>();
    if (!kit.platform.initAds) kit.platform.initAds = [] { TorvelAdsSdk::InitAds(); };

    Step("TorvelLog Init", [] { TorvelLog::Init(); });
    Step("AdjustManager Init", [] { AdjustManager::Init(); });
    Step("FirebaseManager Init", [] { FirebaseManager::Init(); });
    Step("InitAds", [&kit] {
        if (kit.platform.initAds) kit.platform.initAds();
    });
    // Set even when steps have failed. Until then the report functions here drop their calls, also
    // those made from within a step.
    kit.isInitialized = true;
}

// TorvelLog uses this id for its version when it is created, so it has to be set before
// InitOnStartup to show in the session start.
void TorvelSdk::SetAbTestId(int32_t abTestId) {
    Kit().abTestId = abTestId;
}
int64_t TorvelSdk::timeFirstOpen() {
    return Kit().timeFirstOpen;
}
bool TorvelSdk::isInitialized() {
    return Kit().isInitialized;
}
int32_t TorvelSdk::abTestId() {
    return Kit().abTestId;
}
int32_t TorvelSdk::session() {
    return Kit().session;
}
int32_t TorvelSdk::countPlay() {
    return Kit().countPlay;
}

// The start is checked first, so the remote configuration is not asked before it is complete.
bool TorvelSdk::LogGate() {
    return Kit().isInitialized && RemoteConfig::CONFIG().logEnable;
}

void TorvelSdk::LogAds(GameLoggerAdsType adsType, GameLoggerAdsState state, std::string_view placement,
                       const KeyValues& keyValues) {
    if (!LogGate()) return;
    KitState& kit = Kit();
    const double now = Engine::Time::UnscaledElapsed();
    // One limit covers all ad types and states, and a dropped report also loses its
    // FirebaseManager event. Dropped reports do not move the time: with a limit of 1 second,
    // reports at 10.0, 10.6 and 11.0 send the first and the third.
    if (now - kit.lastTimeLogAds < kReportThrottleSeconds) return;
    kit.lastTimeLogAds = now;

    KeyValues pairs = keyValues;
    // The list is flat, each name followed by its value, and the kit's own pairs go after the
    // caller's.
    pairs.insert(pairs.end(), {"type", ToString(adsType), "state", ToString(state), "placement", placement});
    TorvelLog::Log("log_ads", pairs);

    // Three combinations have a FirebaseManager event as well; others, such as a completed
    // interstitial, go to the log alone.
    if (adsType == GameLoggerAdsType::INTERSTITIAL && state == GameLoggerAdsState::SHOW)
        FirebaseManager::Log("ad_show_interstitial");
    else if (adsType == GameLoggerAdsType::REWARDED && state == GameLoggerAdsState::SHOW)
        FirebaseManager::Log("ad_show_rewarded");
    else if (adsType == GameLoggerAdsType::REWARDED && state == GameLoggerAdsState::COMPLETE)
        FirebaseManager::Log("ad_complete_rewarded");
}

void TorvelSdk::LogAdsRevenue(std::optional<std::string> type, double revenue,
                              std::optional<std::string> currency, std::optional<std::string> networkName,
                              std::optional<std::string> adsUnit, std::optional<std::string> placement) {
    // Checks only the start and not LogGate, so revenue is reported even when logEnable is off,
    // and without a time limit.
    if (!Kit().isInitialized) return;
    // A missing network or unit would make the whole report unsendable: they go as "".
    TorvelLog::Log("log_revenue", {"type", type.value_or("INTERSTITIAL"), "revenue", revenue, "currency",
                                   currency.value_or(""), "networkName", networkName.value_or(""), "adsUnit",
                                   adsUnit.value_or(""), "placement", placement.value_or("UNKNOWN")});
}

void TorvelSdk::LogPlay(GameLoggerLevelPlayState state, const KeyValues& keyValues) {
    KitState& kit = Kit();
    // Counted before the gate and the time limit, so countPlay stays right when the report is
    // dropped. WIN and LOSE do not count as new plays.
    if (state == GameLoggerLevelPlayState::PLAY) {
        ++kit.countPlay;
        PlayerPrefs::SetInt(kKeyCountPlay, kit.countPlay);
    }
    if (!LogGate()) return;
    const double now = Engine::Time::UnscaledElapsed();
    // Has its own time, so an ad report just before does not hold back a play report.
    if (now - kit.lastTimeLogPlay < kReportThrottleSeconds) return;
    kit.lastTimeLogPlay = now;
    KeyValues pairs = keyValues;
    pairs.insert(pairs.end(), {"state", ToString(state)});
    TorvelLog::Log("log_play", pairs);
}

void TorvelSdk::LogEvent(std::string_view eventName, const KeyValues& keyValues) {
    if (!LogGate()) return;
    KeyValues pairs = keyValues;
    // The name travels as a pair under the fixed "log_evt", whereas Log puts its name into the URL
    // path.
    pairs.insert(pairs.end(), {"eventName", eventName});
    TorvelLog::Log("log_evt", pairs);
}

void TorvelSdk::Log(std::string_view logName, const KeyValues& keyValues) {
    if (!LogGate()) return;
    TorvelLog::Log(logName, keyValues);
}

std::string TorvelSdk::DataText() {
    return TorvelLog::GetData();
}

void AdjustManager::Init() {
    Engine::Log::Info("AdjustManager Init");
    // Without a loaded configuration this ends quietly, but a loaded one with an empty token
    // throws, which Step catches during the start.
    if (!TorvelConfig::Loaded()) return;
    const std::string& token = TorvelConfig::CONFIG().adjustAppToken;
    if (token.empty()) throw std::runtime_error("You must config Adjust in TorvelConfig file!");
    KitState& kit = Kit();
    // Covers a call that does not come through InitOnStartup, where the service may not have been
    // filled in.
    if (!kit.platform.attribution) kit.platform.attribution = std::make_shared<LocalAttributionService>();
    kit.platform.attribution->Start(
        {token, AttributionEnvironment::Production, AttributionLogLevel::Suppress});
}

}  // namespace TorvelSdk

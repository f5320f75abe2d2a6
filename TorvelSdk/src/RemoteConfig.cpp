/*
 * Builds the remote settings from texts keyed by name and answers questions about ads from them.
 * FromTexts looks up each name in the Fields table and parses its text strictly, while the ad
 * settings stay raw in adsConfigStr until DecodeData turns them into adsConfig. The timing getters
 * check test mode first, then a missing adsConfig, and then use either a placement's own entry or
 * the shared value. The current config, its load event and the test mode flag live in the Kit
 * state, so callers share them.
 */
#include <TorvelSdk/RemoteConfig.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>

#include <fmt/format.h>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/JsonText.h>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/Kit.h>

#include "TextRead.h"

namespace TorvelSdk {

using nlohmann::json;

namespace {

// The remote JSON is read strictly (a time must be a finite number that fits a float, a session count a
// whole number in range); null counts as absent, as the console writes it for an unset value.
constexpr Engine::Json::Options kRemoteJson{.nullIsAbsent = true};

// Negative times read as 0.
void Time(Engine::Json::Fields& f, std::string_view key, float& field) {
    // Starting from the current value means an absent key leaves the field as it was; a time of -5
    // becomes 0.
    float seconds = field;
    f.Read(key, seconds);
    field = std::max(0.0f, seconds);
}

// The result is a view into the argument and must not outlive it. The casts are needed because
// isspace is undefined for negative char values.
std::string_view Stripped(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

int32_t ToInt(const std::string& key, std::string_view text) {
    std::string_view s = Stripped(text);
    // One leading plus is dropped before parsing, so " +5 " reads as 5. The error quotes the text
    // as it arrived, not the trimmed part.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (auto v = Detail::ReadNumber<int32_t>(s)) return *v;
    throw std::invalid_argument(
        fmt::format("the value of \"{}\" (\"{}\") is not a 32-bit whole number", key, text));
}

bool ToBool(const std::string& key, std::string_view text) {
    // Case and outer spaces do not matter, so " TRUE " is true, but 1 or yes throws.
    const std::string s = Detail::AsciiLower(Stripped(text));
    if (s == "true") return true;
    if (s == "false") return false;
    throw std::invalid_argument(fmt::format("the value of \"{}\" (\"{}\") is not true or false", key, text));
}

using Setter = std::function<void(RemoteConfig&, const std::string& key, const std::string& text)>;

// The member pointer is captured, so one maker per value type serves the table's fields of that
// type.
Setter IntField(int32_t RemoteConfig::*f) {
    return [f](RemoteConfig& c, const std::string& k, const std::string& t) { c.*f = ToInt(k, t); };
}
Setter BoolField(bool RemoteConfig::*f) {
    return [f](RemoteConfig& c, const std::string& k, const std::string& t) { c.*f = ToBool(k, t); };
}
Setter TextField(std::string RemoteConfig::*f) {
    return [f](RemoteConfig& c, const std::string&, const std::string& t) { c.*f = t; };
}

// Built once, on the first call. FromTexts ignores a name that is not listed here, so a new
// setting needs a row in this table and, to be written out, one in ToJson.
const std::vector<std::pair<std::string, Setter>>& Fields() {
    static const std::vector<std::pair<std::string, Setter>> fields = {
        {"testInt", IntField(&RemoteConfig::testInt)},
        {"testStr", TextField(&RemoteConfig::testStr)},
        {"showAdsWaveBreak", BoolField(&RemoteConfig::showAdsWaveBreak)},
        {"adsBreakEnable", BoolField(&RemoteConfig::adsBreakEnable)},
        {"waveShow", IntField(&RemoteConfig::waveShow)},
        {"ratingEnabled", BoolField(&RemoteConfig::ratingEnabled)},
        {"weaponConfigs", TextField(&RemoteConfig::weaponConfigs)},
        {"enemyConfigs", TextField(&RemoteConfig::enemyConfigs)},
        {"levelConfigs", TextField(&RemoteConfig::levelConfigs)},
        {"upAppVersion", IntField(&RemoteConfig::upAppVersion)},
        {"adsConfigStr", TextField(&RemoteConfig::adsConfigStr)},
        {"logEnable", BoolField(&RemoteConfig::logEnable)},
        {"checkNoInternetEnable", BoolField(&RemoteConfig::checkNoInternetEnable)},
    };
    return fields;
}

}  // namespace

void from_json(const json& j, InterstitialConfig& c) {
    // Reading goes into a copy that replaces c only at the end, so an exception halfway leaves c
    // untouched. Keys that are absent keep the values c came with.
    InterstitialConfig read = c;
    Engine::Json::Fields f(j, {}, kRemoteJson);
    f.Read("placement", read.placement);
    Time(f, "timeStartShow", read.timeStartShow);
    Time(f, "timeBetween", read.timeBetween);
    f.Read("sessionToShow", read.sessionToShow);
    f.Read("enable", read.enable);
    f.Read("adsBreakEnable", read.adsBreakEnable);
    c = std::move(read);
}

void from_json(const json& j, AdsConfig& c) {
    AdsConfig read = c;
    Engine::Json::Fields f(j, {}, kRemoteJson);
    f.Read("adsBreakEnable", read.adsBreakEnable);
    f.Read("isAdsBreakSmallRect", read.isAdsBreakSmallRect);
    Time(f, "timeStartToShowBanner", read.timeStartToShowBanner);
    Time(f, "timeStartToShowMREC", read.timeStartToShowMREC);
    Time(f, "timeStartToShowAppOpen", read.timeStartToShowAppOpen);
    f.Read("showAppOpenFirst", read.showAppOpenFirst);
    Time(f, "timeBetweenShowBannerCollapsible", read.timeBetweenShowBannerCollapsible);
    if (const json* list = f.Find("listInterConfig")) {
        // A fresh vector makes a list in the JSON replace the earlier entries as a whole instead
        // of merging with them.
        std::vector<InterstitialConfig> entries;
        Engine::Json::At("listInterConfig", [&] { Engine::Json::Read(*list, entries, kRemoteJson); });
        read.listInterConfig = std::move(entries);
    }
    Time(f, "timeStartToShowInter", read.timeStartToShowInter);
    Time(f, "timeBetweenShowInter", read.timeBetweenShowInter);
    c = std::move(read);
}

// The first entry with the placement wins if it is repeated, and an empty placement matches
// nothing. The pointer leads into listInterConfig, so it is valid only until that list changes.
const InterstitialConfig* AdsConfig::GetInterstitialConfig(std::string_view placement) const {
    if (placement.empty() || !listInterConfig) return nullptr;
    for (const InterstitialConfig& entry : *listInterConfig)
        if (!entry.placement.empty() && entry.placement == placement) return &entry;
    return nullptr;
}

bool AdsConfig::IsAdsBreakEnable(std::string_view placement) const {
    // The shared flag wins: an entry can turn the break on for its placement but cannot turn it
    // off.
    if (adsBreakEnable) return true;
    const InterstitialConfig* entry = GetInterstitialConfig(placement);
    return entry && entry->adsBreakEnable;
}

RemoteConfig& RemoteConfig::CONFIG() {
    return Kit().remote;
}
Engine::Event<>& RemoteConfig::eventLoadConfigComplete() {
    return Kit().remoteLoaded;
}
void RemoteConfig::SetTestMode() {
    Kit().testMode = true;
}
bool RemoteConfig::IsTestMode() {
    return Kit().testMode;
}

RemoteConfig RemoteConfig::FromTexts(const std::map<std::string, std::string>& values) {
    RemoteConfig config;
    // A name missing from values keeps its default, while a text that cannot be parsed throws out
    // of FromTexts, so no half-filled config is returned.
    for (const auto& [name, set] : Fields())
        if (auto it = values.find(name); it != values.end()) set(config, name, it->second);
    return config;
}

json RemoteConfig::ToJson() const {
    return json{{"testInt", testInt},
                {"testStr", testStr},
                {"showAdsWaveBreak", showAdsWaveBreak},
                {"adsBreakEnable", adsBreakEnable},
                {"waveShow", waveShow},
                {"ratingEnabled", ratingEnabled},
                {"weaponConfigs", weaponConfigs},
                {"enemyConfigs", enemyConfigs},
                {"levelConfigs", levelConfigs},
                {"upAppVersion", upAppVersion},
                {"adsConfigStr", adsConfigStr},
                {"logEnable", logEnable},
                {"checkNoInternetEnable", checkNoInternetEnable}};
}

void RemoteConfig::DecodeData() {
    // An empty text leaves adsConfig exactly as it was.
    if (adsConfigStr.empty()) return;
    try {
        std::string why;
        std::optional<json> j = Engine::Json::ParseBounded(adsConfigStr, Engine::Json::kMaxDepth, &why);
        if (!j) throw std::runtime_error(why);
        // The JSON text null clears adsConfig, so the getters use their fixed fallbacks.
        // Unreadable text instead gives a default AdsConfig, whose own field values then apply.
        adsConfig = j->is_null() ? std::nullopt : std::optional<AdsConfig>(j->get<AdsConfig>());
    } catch (const std::exception& e) {
        Engine::Log::Error("RemoteConfig: adsConfigStr cannot be read ({}); default ad timings", e.what());
        adsConfig = AdsConfig{};
    }
}

float RemoteConfig::GetTimeStartToShowBanner() const {
    // The condition covers both tests, so the wait is 0 in test mode and also when there is no
    // adsConfig.
    return IsTestMode() || !adsConfig ? 0 : adsConfig->timeStartToShowBanner;
}
float RemoteConfig::GetTimeStartToShowMREC() const {
    return IsTestMode() || !adsConfig ? 0 : adsConfig->timeStartToShowMREC;
}
float RemoteConfig::GetTimeStartToShowAppOpen() const {
    return IsTestMode() || !adsConfig ? 0 : adsConfig->timeStartToShowAppOpen;
}
float RemoteConfig::GetTimeBetweenShowBannerCollapsible() const {
    if (IsTestMode()) return 0;
    return adsConfig ? adsConfig->timeBetweenShowBannerCollapsible : 30;
}
float RemoteConfig::GetTimeStartToShowInterstitial(std::string_view placement) const {
    if (IsTestMode()) return 0;
    if (!adsConfig) return 60;
    const InterstitialConfig* entry = adsConfig->GetInterstitialConfig(placement);
    // An entry replaces the shared time completely, even if its JSON left the time out and it
    // holds only the default.
    return entry ? entry->timeStartShow : adsConfig->timeStartToShowInter;
}
float RemoteConfig::GetTimeBetweenShowInterstitial(std::string_view placement) const {
    if (IsTestMode()) return 0;
    if (!adsConfig) return 40;
    const InterstitialConfig* entry = adsConfig->GetInterstitialConfig(placement);
    return entry ? entry->timeBetween : adsConfig->timeBetweenShowInter;
}
bool RemoteConfig::CheckInterstitialAvaiableInThisSession(std::string_view placement) const {
    if (IsTestMode() || !adsConfig) return true;
    const InterstitialConfig* entry = adsConfig->GetInterstitialConfig(placement);
    // The limit is inclusive: with sessionToShow at 3, the third session is the first to qualify.
    // A placement without an entry has no limit.
    return !entry || Kit().session >= entry->sessionToShow;
}
bool RemoteConfig::IsAdsBreakEnable(std::string_view placement) const {
    // Breaks count as enabled in test mode and without an adsConfig; only a loaded config can turn
    // them off.
    return IsTestMode() || !adsConfig || adsConfig->IsAdsBreakEnable(placement);
}
bool RemoteConfig::IsAdsBreakSmallRect() const {
    return !IsTestMode() && adsConfig && adsConfig->isAdsBreakSmallRect;
}
bool RemoteConfig::IsShowAppOpenFirst() const {
    // Once the app has reached upAppVersion, this is false whatever the ad settings say.
    return !IsTestMode() && adsConfig && adsConfig->showAppOpenFirst && !IsUpAppVersion();
}
bool RemoteConfig::IsBlockInterstitial(std::string_view placement) const {
    // Test mode is not consulted here, so a disabled entry blocks its placement in that mode too.
    // A placement without an entry is not blocked.
    if (!adsConfig) return false;
    const InterstitialConfig* entry = adsConfig->GetInterstitialConfig(placement);
    return entry && !entry->enable;
}
bool RemoteConfig::IsUpAppVersion() const {
    // A value of 0 or less switches the comparison off. With upAppVersion at 12, app version 12
    // already counts as reached.
    return upAppVersion > 0 && AppUtils::GetAppVersion() >= upAppVersion;
}

}  // namespace TorvelSdk

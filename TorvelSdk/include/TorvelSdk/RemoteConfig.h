#pragma once
// The kit's tuning values: built-in defaults, replaced whole by fetched remote values. The ad timings
// travel as JSON text (adsConfigStr), decoded into AdsConfig.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <Engine/Events/Event.h>

namespace TorvelSdk {

struct InterstitialConfig {
    std::string placement;  // compared exactly, case-sensitive
    float timeStartShow = 60;
    float timeBetween = 30;
    int32_t sessionToShow = 1;
    bool enable = true;
    bool adsBreakEnable = true;
};

struct AdsConfig {
    bool adsBreakEnable = true;
    bool isAdsBreakSmallRect = false;
    float timeStartToShowBanner = 0;
    float timeStartToShowMREC = 0;
    float timeStartToShowAppOpen = 0;
    bool showAppOpenFirst = true;
    float timeBetweenShowBannerCollapsible = 30;
    std::optional<std::vector<InterstitialConfig>> listInterConfig;
    float timeStartToShowInter = 60;
    float timeBetweenShowInter = 30;

    // The first entry whose placement is set and equal; none for an empty placement or no list.
    const InterstitialConfig* GetInterstitialConfig(std::string_view placement) const;
    bool IsAdsBreakEnable(std::string_view placement) const;
};

// Missing or null keys keep their defaults; negative times read as 0. Throws Engine::Json::FieldError
// naming the key for a value of the wrong type, a fraction or an out-of-range whole number, or a time
// that is not a finite float; the record is then left as it was.
void from_json(const nlohmann::json& j, InterstitialConfig& c);
void from_json(const nlohmann::json& j, AdsConfig& c);

struct RemoteConfig {
    int32_t testInt = 12;
    std::string testStr = "hello12";
    bool showAdsWaveBreak = true;
    bool adsBreakEnable = true;
    int32_t waveShow = 3;
    bool ratingEnabled = true;
    std::string weaponConfigs;
    std::string enemyConfigs;
    std::string levelConfigs;
    int32_t upAppVersion = -1;
    std::string adsConfigStr;
    bool logEnable = true;
    bool checkNoInternetEnable = false;
    // Decoded from adsConfigStr; empty after "null" (no ad timings). Never read from or written to JSON.
    std::optional<AdsConfig> adsConfig = AdsConfig{};

    // The current record (main thread).
    static RemoteConfig& CONFIG();
    // Raised after each replacement of CONFIG.
    static Engine::Event<>& eventLoadConfigComplete();
    // Test mode stays on for the rest of the run.
    static void SetTestMode();
    static bool IsTestMode();

    // A record from remote texts: each key that names a field sets it, converted to the field's type
    // (decimal numbers, "true"/"false"); other keys are ignored. Throws std::invalid_argument naming the
    // key when a value does not convert, so a bad value replaces nothing.
    static RemoteConfig FromTexts(const std::map<std::string, std::string>& values);
    // Every field but adsConfig.
    nlohmann::json ToJson() const;

    void DecodeData();

    float GetTimeStartToShowBanner() const;
    float GetTimeStartToShowMREC() const;
    float GetTimeStartToShowAppOpen() const;
    float GetTimeBetweenShowBannerCollapsible() const;
    float GetTimeStartToShowInterstitial(std::string_view placement) const;
    float GetTimeBetweenShowInterstitial(std::string_view placement) const;
    bool CheckInterstitialAvaiableInThisSession(std::string_view placement) const;
    bool IsAdsBreakEnable(std::string_view placement) const;
    bool IsAdsBreakSmallRect() const;
    bool IsShowAppOpenFirst() const;
    bool IsBlockInterstitial(std::string_view placement) const;
    bool IsUpAppVersion() const;
};

}  // namespace TorvelSdk

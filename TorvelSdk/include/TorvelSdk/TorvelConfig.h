#pragma once
// The kit's configuration asset, resource "TorvelSdk/Torvel.TorvelConfig".
//
// Tokens and unit ids are settings, never constants here: they come from the asset, and an
// environment variable overrides each one (TORVEL_APP_TOKEN, TORVEL_ADJUST_APP_TOKEN,
// TORVEL_MAX_INTERSTITIAL, TORVEL_MAX_REWARDED, TORVEL_MAX_BANNER, TORVEL_MAX_APP_OPEN, TORVEL_MAX_MREC,
// TORVEL_LOG_BASE_URL). The mediation service keeps its own key in its own settings.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace TorvelSdk {

enum class GameStudio : int32_t { VXN = 0, GRUNDVOLK = 1 };

struct TorvelConfig {
    static constexpr std::string_view s_rootFolderName = "TorvelSdk";
    static constexpr std::string_view kAssetName = "Torvel.TorvelConfig";

    GameStudio studio = GameStudio::GRUNDVOLK;
    std::string iconGame;
    std::string appToken;  // the app's token on the logging server
    bool freeAds = false;
    std::string maxInterstitial, maxRewarded, maxBanner, maxAppOpen, maxMREC;
    std::string adjustAppToken;
    // Base address of the logging server ("https://host:8181/log/v2"); the host is configuration.
    std::string logBaseUrl;

    // The loaded asset (loaded, overridden from the environment and trimmed on first use). A missing
    // asset is logged as an error and gives the defaults, with Loaded() false.
    static TorvelConfig& CONFIG();
    static bool Loaded();
    // Trims every text field again.
    static void Init();
    // "TorvelSdk/Torvel.TorvelConfig"
    static std::string ResourcePath();

    void Trim();
    void ApplyEnvironment();
};

void from_json(const nlohmann::json& j, TorvelConfig& c);

}  // namespace TorvelSdk

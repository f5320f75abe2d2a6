/*
 * Provides the SDK configuration, loaded once on first use and then kept in KitState. CONFIG loads
 * the asset, falls back to defaults if that fails, lets environment variables override the texts
 * and finally trims them. from_json maps the asset's keys to the fields.
 */
#include <TorvelSdk/TorvelConfig.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Assets/Resources.h>
#include <Engine/Core/Log.h>

#include <TorvelSdk/Kit.h>

namespace TorvelSdk {

namespace {

// One bad value in the asset is logged with its key and keeps its default; the other fields still read,
// so a typo in one ad-unit id does not lose the tokens.
constexpr Engine::Json::Options kConfigFields{.keepBadFields = true};

// For "  ab \n" first is 2 and last is 3, so substr(2, 2) gives "ab". Inner spaces stay, and a
// text of nothing but whitespace becomes empty.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(first, last - first + 1);
}

}  // namespace

void from_json(const nlohmann::json& j, TorvelConfig& c) {
    Engine::Json::Fields f(j, "TorvelConfig", kConfigFields);
    f.ReadEnum("studio", c.studio, {{"VXN", GameStudio::VXN}, {"GRUNDVOLK", GameStudio::GRUNDVOLK}});
    f.Read("iconGame", c.iconGame);
    f.Read("appToken", c.appToken);
    f.Read("freeAds", c.freeAds);
    f.Read("maxInterstitial", c.maxInterstitial);
    f.Read("maxRewarded", c.maxRewarded);
    f.Read("maxBanner", c.maxBanner);
    f.Read("maxAppOpen", c.maxAppOpen);
    f.Read("maxMREC", c.maxMREC);
    f.Read("adjustAppToken", c.adjustAppToken);
    f.Read("logBaseUrl", c.logBaseUrl);
    // Has to follow all the reads, since a key not yet read would be reported as unknown.
    f.WarnUnread();
}

std::string TorvelConfig::ResourcePath() {
    return fmt::format("{}/{}", s_rootFolderName, kAssetName);
}

// Returns the shared object itself, so a change made through it is seen by later callers. A failed
// load is cached too: the error is logged once and the defaults stay.
TorvelConfig& TorvelConfig::CONFIG() {
    KitState& kit = Kit();
    if (!kit.config) {
        std::shared_ptr<TorvelConfig> loaded = Engine::Resources::Load<TorvelConfig>(ResourcePath());
        kit.configLoaded = loaded != nullptr;
        if (!loaded)
            Engine::Log::Error("TorvelConfig: the configuration asset {} is missing or unreadable",
                               ResourcePath());
        // Copies the asset, so the overrides and trimming below leave the loaded object as it was.
        kit.config = loaded ? *loaded : TorvelConfig{};
        // Runs before Trim so that values from the environment are trimmed as well.
        kit.config->ApplyEnvironment();
        kit.config->Trim();
    }
    return *kit.config;
}

bool TorvelConfig::Loaded() {
    // Forces the load first; configLoaded has no meaning until CONFIG has tried it.
    CONFIG();
    return Kit().configLoaded;
}

void TorvelConfig::Init() {
    CONFIG().Trim();
}

void TorvelConfig::ApplyEnvironment() {
    const std::pair<const char*, std::string*> overrides[] = {
        {"TORVEL_APP_TOKEN", &appToken},
        {"TORVEL_ADJUST_APP_TOKEN", &adjustAppToken},
        {"TORVEL_MAX_INTERSTITIAL", &maxInterstitial},
        {"TORVEL_MAX_REWARDED", &maxRewarded},
        {"TORVEL_MAX_BANNER", &maxBanner},
        {"TORVEL_MAX_APP_OPEN", &maxAppOpen},
        {"TORVEL_MAX_MREC", &maxMREC},
        {"TORVEL_LOG_BASE_URL", &logBaseUrl},
    };
    // An unset variable leaves the field alone, but one set to an empty text clears it.
    for (const auto& [name, field] : overrides)
        if (const char* value = std::getenv(name)) *field = value;
}

// Covers each text field that from_json reads; a new one needs adding in both places. Trimming
// twice changes nothing, so Init may repeat it.
void TorvelConfig::Trim() {
    for (std::string* field : {&iconGame, &appToken, &maxInterstitial, &maxRewarded, &maxBanner, &maxAppOpen,
                               &maxMREC, &adjustAppToken, &logBaseUrl})
        if (!field->empty()) *field = Trimmed(*field);
}

}  // namespace TorvelSdk

#include <TorvelSdk/TorvelConfig.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Log.h>

#include <TorvelSdk/Kit.h>

namespace TorvelSdk {

namespace {

void Read(const nlohmann::json& j, const char* key, std::string& field) {
    field = j.value(key, field);
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(first, last - first + 1);
}

}  // namespace

void from_json(const nlohmann::json& j, TorvelConfig& c) {
    if (auto it = j.find("studio"); it != j.end()) {
        if (it->is_string())
            c.studio = it->get<std::string>() == "VXN" ? GameStudio::VXN : GameStudio::GRUNDVOLK;
        else
            c.studio = it->get<int32_t>() == 0 ? GameStudio::VXN : GameStudio::GRUNDVOLK;
    }
    Read(j, "iconGame", c.iconGame);
    Read(j, "appToken", c.appToken);
    c.freeAds = j.value("freeAds", c.freeAds);
    Read(j, "maxInterstitial", c.maxInterstitial);
    Read(j, "maxRewarded", c.maxRewarded);
    Read(j, "maxBanner", c.maxBanner);
    Read(j, "maxAppOpen", c.maxAppOpen);
    Read(j, "maxMREC", c.maxMREC);
    Read(j, "adjustAppToken", c.adjustAppToken);
    Read(j, "logBaseUrl", c.logBaseUrl);
}

std::string TorvelConfig::ResourcePath() {
    return fmt::format("{}/{}", s_rootFolderName, kAssetName);
}

TorvelConfig& TorvelConfig::CONFIG() {
    KitState& kit = Kit();
    if (!kit.config) {
        std::shared_ptr<TorvelConfig> loaded = Engine::Resources::Load<TorvelConfig>(ResourcePath());
        kit.configLoaded = loaded != nullptr;
        if (!loaded)
            Engine::Log::Error("TorvelConfig: the configuration asset {} is missing or unreadable",
                               ResourcePath());
        kit.config = loaded ? *loaded : TorvelConfig{};
        kit.config->ApplyEnvironment();
        kit.config->Trim();
    }
    return *kit.config;
}

bool TorvelConfig::Loaded() {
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
    for (const auto& [name, field] : overrides)
        if (const char* value = std::getenv(name)) *field = value;
}

void TorvelConfig::Trim() {
    for (std::string* field : {&iconGame, &appToken, &maxInterstitial, &maxRewarded, &maxBanner, &maxAppOpen,
                               &maxMREC, &adjustAppToken, &logBaseUrl})
        if (!field->empty()) *field = Trimmed(*field);
}

}  // namespace TorvelSdk

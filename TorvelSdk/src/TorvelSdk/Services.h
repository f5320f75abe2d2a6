#pragma once
// The outside services the kit talks to, each behind an interface: the analytics and
// remote-configuration service, the attribution service, and HTTP. KitPlatform bundles the instances
// one run uses; anything left empty gets the local stand-in (LocalServices.h) at start-up.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <Engine/Platform/Http.h>

namespace TorvelSdk {

class IAdNetwork;  // AdNetwork.h

// ---- analytics and remote configuration

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

struct RemoteConfigSettings {
    uint64_t fetchTimeoutMs = 0;
    uint64_t minimumFetchIntervalMs = 0;
};

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    // Checks (and fixes) what the service needs. `done` runs once, on a worker thread of the service.
    // Throws when the check cannot even start.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;

    // Remote configuration. Each `done` runs once, on any thread, whatever the outcome.
    virtual void SetConfigSettings(const RemoteConfigSettings& settings, std::function<void()> done) = 0;
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults,
                             std::function<void()> done) = 0;
    // Fetches and activates; on failure the values activated before stay active.
    virtual void FetchAndActivate(std::function<void(bool activated)> done) = 0;
    // Keys of the active values; nothing when the service cannot list them.
    virtual std::optional<std::vector<std::string>> ActiveKeys() = 0;
    // A key's active value as text; nothing when reading it fails.
    virtual std::optional<std::string> ValueAsText(std::string_view key) = 0;
};

// ---- attribution

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Info, Warning, Error, Suppress };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    AttributionLogLevel logLevel = AttributionLogLevel::Suppress;
};

struct AdRevenueRecord {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string network;
    std::string adUnit;
    std::string placement;
};

class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
    virtual void TrackEvent(std::string_view eventToken,
                            const std::map<std::string, std::string>& callbackParameters) = 0;
};

// ---- what one run of the kit uses

struct KitPlatform {
    std::shared_ptr<Engine::IHttpClient> http;
    std::shared_ptr<IAnalyticsService> analytics;
    std::shared_ptr<IAttributionService> attribution;
    // Start-up step that starts the ads; empty means TorvelAdsSdk::InitAds.
    std::function<void()> initAds;
    // The ad-mediation service; empty means the local stand-in (AdNetworkLocal.h).
    std::shared_ptr<IAdNetwork> adNetwork = nullptr;  // initialised, so brace lists may leave it out
};

}  // namespace TorvelSdk

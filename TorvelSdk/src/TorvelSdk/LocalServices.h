#pragma once
// Local stand-ins for the analytics/remote-configuration and attribution services, for play on this
// machine: events go to JSON-lines files under the data folder, remote values come from a local JSON
// file of key -> text.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <TorvelSdk/Services.h>

namespace TorvelSdk {

struct LocalAnalyticsOptions {
    // Empty paths mean "<persistent data>/analytics_events.jsonl" and "<persistent data>/remote_config.json".
    std::filesystem::path eventsFile;
    std::filesystem::path remoteValuesFile;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    bool fetchSucceeds = true;
};

class LocalAnalyticsService final : public IAnalyticsService {
public:
    explicit LocalAnalyticsService(LocalAnalyticsOptions options = {});
    ~LocalAnalyticsService() override;  // waits for the dependency check's thread

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetConfigSettings(const RemoteConfigSettings& settings, std::function<void()> done) override;
    void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void()> done) override;
    // Reads the remote-values file when fetches succeed; a missing or malformed file fails the fetch
    // and keeps the values activated before. Completes in the next frame.
    void FetchAndActivate(std::function<void(bool)> done) override;
    std::optional<std::vector<std::string>> ActiveKeys() override;
    std::optional<std::string> ValueAsText(std::string_view key) override;

    const std::filesystem::path& EventsFile() const { return options_.eventsFile; }

private:
    LocalAnalyticsOptions options_;
    std::mutex mutex_;
    std::map<std::string, std::string> active_;
    std::map<std::string, std::string> defaults_;
    std::thread checker_;
};

class LocalAttributionService final : public IAttributionService {
public:
    // Empty: "<persistent data>/attribution.jsonl".
    explicit LocalAttributionService(std::filesystem::path file = {});
    void Start(const AttributionConfig& config) override;
    void TrackAdRevenue(const AdRevenueRecord& record) override;
    void TrackEvent(std::string_view eventToken,
                    const std::map<std::string, std::string>& callbackParameters) override;

private:
    std::filesystem::path file_;
    std::mutex mutex_;
};

}  // namespace TorvelSdk

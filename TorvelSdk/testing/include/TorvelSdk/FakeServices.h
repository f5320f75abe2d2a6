#pragma once
// Scriptable fakes of the analytics and attribution services, for tests. Nothing happens on its own:
// the test completes the dependency check and the fetch when it wants, on the thread it wants.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <TorvelSdk/Services.h>

namespace TorvelSdk {

class FakeAnalyticsService final : public IAnalyticsService {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    // ---- scripting
    bool throwOnCheck = false;
    std::map<std::string, std::string> remoteValues;  // what a successful fetch activates
    bool fetchFails = false;
    bool keysUnavailable = false;
    std::set<std::string> unreadableKeys;
    // Called with each step the kit takes ("check", "settings", "defaults", "fetch", "event:<name>").
    std::function<void(const std::string&)> onCall;

    // Runs the held dependency-check callback, on a worker thread (joined before this returns) or here.
    void CompleteDependencyCheck(DependencyStatus status, bool onWorkerThread = true);
    bool CheckPending() const { return static_cast<bool>(checkDone_); }
    std::thread::id CheckCompletedOn() const { return checkThread_; }
    // Runs the held fetch callback; the fetch activates remoteValues unless fetchFails.
    void CompleteFetch();
    bool FetchPending() const { return static_cast<bool>(fetchDone_); }
    void SetActive(std::map<std::string, std::string> values) { active_ = std::move(values); }

    // ---- inspection
    std::vector<Event> Events() const;
    std::vector<std::string> EventNames() const;
    std::optional<RemoteConfigSettings> settings;
    std::optional<std::map<std::string, std::string>> defaults;

    // ---- IAnalyticsService
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetConfigSettings(const RemoteConfigSettings& s, std::function<void()> done) override;
    void SetDefaults(const std::map<std::string, std::string>& d, std::function<void()> done) override;
    void FetchAndActivate(std::function<void(bool)> done) override;
    std::optional<std::vector<std::string>> ActiveKeys() override;
    std::optional<std::string> ValueAsText(std::string_view key) override;

private:
    void Note(const std::string& step) {
        if (onCall) onCall(step);
    }
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::function<void(DependencyStatus)> checkDone_;
    std::thread::id checkThread_;
    std::function<void(bool)> fetchDone_;
    std::map<std::string, std::string> active_;
};

class FakeAttributionService final : public IAttributionService {
public:
    bool throwOnStart = false;
    std::function<void(const std::string&)> onCall;  // "start"
    std::vector<AttributionConfig> starts;
    std::vector<AdRevenueRecord> revenues;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;

    void Start(const AttributionConfig& config) override {
        if (onCall) onCall("start");
        if (throwOnStart) throw std::runtime_error("attribution start failed");
        starts.push_back(config);
    }
    void TrackAdRevenue(const AdRevenueRecord& record) override { revenues.push_back(record); }
    void TrackEvent(std::string_view token, const std::map<std::string, std::string>& params) override {
        events.emplace_back(std::string(token), params);
    }
};

}  // namespace TorvelSdk

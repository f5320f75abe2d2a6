/*
 * Stands in for the analytics service by holding the callbacks of the dependency check and the
 * fetch until the test completes them, while settings and defaults are confirmed at once. A
 * completed fetch replaces the active values that ActiveKeys and ValueAsText read; defaults are
 * only kept for inspection and never served as values. The lock covers just the event list.
 */
#include <TorvelSdk/FakeServices.h>

#include <utility>

namespace TorvelSdk {

void FakeAnalyticsService::CompleteDependencyCheck(DependencyStatus status, bool onWorkerThread) {
    // Taken out first, so a repeated completion does nothing and the callback may start a new
    // check.
    auto done = std::exchange(checkDone_, nullptr);
    if (!done) return;
    auto run = [this, &done, status] {
        checkThread_ = std::this_thread::get_id();
        done(status);
    };
    if (onWorkerThread)
        std::thread(run).join();
    else
        run();
}

void FakeAnalyticsService::CompleteFetch() {
    auto done = std::exchange(fetchDone_, nullptr);
    if (!done) return;
    // Replaced before the callback, which can then read the new values; a failed fetch keeps the
    // old ones.
    if (!fetchFails) active_ = remoteValues;
    done(!fetchFails);
}

std::vector<FakeAnalyticsService::Event> FakeAnalyticsService::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> FakeAnalyticsService::EventNames() const {
    std::vector<std::string> names;
    for (const Event& e : Events()) names.push_back(e.name);
    return names;
}

void FakeAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    Note("check");
    // Thrown after the step is noted and before the callback is stored, so no check becomes
    // pending.
    if (throwOnCheck) throw std::runtime_error("dependency check cannot start");
    checkDone_ = std::move(done);
}

void FakeAnalyticsService::LogEvent(std::string_view name,
                                    const std::vector<AnalyticsParameter>& parameters) {
    // Noted before locking, so onCall may itself call Events() without a deadlock.
    Note("event:" + std::string(name));
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), parameters});
}

void FakeAnalyticsService::SetConfigSettings(const RemoteConfigSettings& s, std::function<void()> done) {
    Note("settings");
    settings = s;
    done();
}

void FakeAnalyticsService::SetDefaults(const std::map<std::string, std::string>& d,
                                       std::function<void()> done) {
    Note("defaults");
    defaults = d;
    done();
}

void FakeAnalyticsService::FetchAndActivate(std::function<void(bool)> done) {
    Note("fetch");
    fetchDone_ = std::move(done);
}

std::optional<std::vector<std::string>> FakeAnalyticsService::ActiveKeys() {
    if (keysUnavailable) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& [k, v] : active_) keys.push_back(k);
    return keys;
}

std::optional<std::string> FakeAnalyticsService::ValueAsText(std::string_view key) {
    const std::string k(key);
    if (unreadableKeys.count(k)) return std::nullopt;
    auto it = active_.find(k);
    // A key that is not active reads as empty text, whereas an unreadable one gives no value.
    return it == active_.end() ? std::string() : it->second;
}

}  // namespace TorvelSdk

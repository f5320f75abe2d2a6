/*
 * Stands in for the analytics, remote config and attribution services with local files. Events and
 * revenue are appended as one JSON object per line, and remote values come from a JSON file. In
 * the analytics service fetched values live in active_ and take precedence over defaults_; one
 * mutex guards both maps and the events file. Callbacks run on different threads: the dependency
 * check answers on its own thread, the fetch on the main thread, and the other two directly in the
 * call.
 */
#include <TorvelSdk/LocalServices.h>

#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include <Engine/Core/Log.h>
#include <Engine/Platform/JsonText.h>
#include <Engine/Platform/MainThread.h>
#include <Engine/Platform/Paths.h>

#include <TorvelSdk/AppUtils.h>

namespace TorvelSdk {

using nlohmann::json;

namespace {

// Callers hold their service's mutex, so lines from several threads do not mix. The file is opened
// for each line and closed again on return. A failure to create the folder is not checked by
// itself, as it shows up when the file cannot be opened.
void AppendLine(const std::filesystem::path& file, const json& line) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    if (!out) {
        Engine::Log::Warning("cannot write {}", file.string());
        return;
    }
    out << line.dump() << '\n';
}

json ParameterValue(const AnalyticsParameter& p) {
    // The visit keeps the stored type, so a number is written as a JSON number and not as text.
    return std::visit([](const auto& v) { return json(v); }, p.value);
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(LocalAnalyticsOptions options) : options_(std::move(options)) {
    if (options_.eventsFile.empty())
        options_.eventsFile = Engine::Paths::PersistentDataPath() / "analytics_events.jsonl";
    if (options_.remoteValuesFile.empty())
        options_.remoteValuesFile = Engine::Paths::PersistentDataPath() / "remote_config.json";
}

LocalAnalyticsService::~LocalAnalyticsService() {
    // A std::thread that is destroyed while still joinable ends the program, so the check is
    // waited for here.
    if (checker_.joinable()) checker_.join();
}

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // Assigning over a joinable thread also ends the program, so an earlier check is finished
    // first; a second call may block for that long. For the same reason done must not call this
    // method, as its thread would then be joining itself.
    if (checker_.joinable()) checker_.join();
    checker_ = std::thread([status = options_.dependencyStatus, done = std::move(done)] {
        if (done) done(status);
    });
}

void LocalAnalyticsService::LogEvent(std::string_view name,
                                     const std::vector<AnalyticsParameter>& parameters) {
    // The parameters are built before the lock is taken, which keeps the lock to the write itself.
    // If two share a name, the later one wins.
    json params = json::object();
    for (const AnalyticsParameter& p : parameters) params[p.name] = ParameterValue(p);
    std::lock_guard lock(mutex_);
    AppendLine(options_.eventsFile,
               json{{"time", AppUtils::CurrentTimeMiliseconds()}, {"event", name}, {"parameters", params}});
}

void LocalAnalyticsService::SetConfigSettings(const RemoteConfigSettings&, std::function<void()> done) {
    if (done) done();
}

void LocalAnalyticsService::SetDefaults(const std::map<std::string, std::string>& defaults,
                                        std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        defaults_ = defaults;
    }
    // Called after the block has released the lock, so done may use this service without blocking
    // on it.
    if (done) done();
}

void LocalAnalyticsService::FetchAndActivate(std::function<void(bool)> done) {
    bool activated = false;
    if (options_.fetchSucceeds) {
        // A file that is missing or is not a JSON object leaves the active values as they were,
        // and done gets false.
        if (auto text = Engine::Paths::ReadFile(options_.remoteValuesFile)) {
            const std::optional<json> j = Engine::Json::ParseBounded(*text);
            if (j && j->is_object()) {
                std::map<std::string, std::string> values;
                // Strings are kept without quotes and other values as their JSON text: "abc" stays
                // abc, 5 becomes "5" and true becomes "true".
                for (auto& [key, value] : j->items())
                    values[key] = value.is_string() ? value.get<std::string>() : value.dump();
                std::lock_guard lock(mutex_);
                // The whole map is replaced, so a key that is no longer in the file falls back to
                // its default.
                active_ = std::move(values);
                activated = true;
            } else {
                Engine::Log::Warning("remote values file {} is not a JSON object",
                                     options_.remoteValuesFile.string());
            }
        }
    }
    Engine::MainThread::Post([done = std::move(done), activated] {
        if (done) done(activated);
    });
}

std::optional<std::vector<std::string>> LocalAnalyticsService::ActiveKeys() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    // Each key is listed once: with a active and both a and b in the defaults, the result is a, b.
    for (const auto& [key, value] : active_) keys.push_back(key);
    for (const auto& [key, value] : defaults_)
        if (!active_.count(key)) keys.push_back(key);
    return keys;
}

std::optional<std::string> LocalAnalyticsService::ValueAsText(std::string_view key) {
    std::lock_guard lock(mutex_);
    const std::string k(key);
    // The same precedence as in ActiveKeys: a fetched value hides the default, even when it is
    // empty.
    if (auto it = active_.find(k); it != active_.end()) return it->second;
    if (auto it = defaults_.find(k); it != defaults_.end()) return it->second;
    return std::string();  // an unknown key reads as empty text, as the service answers
}

LocalAttributionService::LocalAttributionService(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) file_ = Engine::Paths::PersistentDataPath() / "attribution.jsonl";
}

void LocalAttributionService::Start(const AttributionConfig& config) {
    std::lock_guard lock(mutex_);
    // The token is a credential: only whether one was given is written.
    AppendLine(file_, json{{"time", AppUtils::CurrentTimeMiliseconds()},
                           {"start",
                            {{"production", config.environment == AttributionEnvironment::Production},
                             {"hasToken", !config.appToken.empty()}}}});
}

void LocalAttributionService::TrackAdRevenue(const AdRevenueRecord& r) {
    std::lock_guard lock(mutex_);
    AppendLine(file_, json{{"time", AppUtils::CurrentTimeMiliseconds()},
                           {"adRevenue",
                            {{"source", r.source},
                             {"revenue", r.revenue},
                             {"currency", r.currency},
                             {"network", r.network},
                             {"adUnit", r.adUnit},
                             {"placement", r.placement}}}});
}

void LocalAttributionService::TrackEvent(std::string_view eventToken,
                                         const std::map<std::string, std::string>& params) {
    std::lock_guard lock(mutex_);
    AppendLine(
        file_,
        json{{"time", AppUtils::CurrentTimeMiliseconds()}, {"event", eventToken}, {"parameters", params}});
}

}  // namespace TorvelSdk

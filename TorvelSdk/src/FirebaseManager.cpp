/*
 * Starts the analytics service, reports a few events and brings the remote config into the kit.
 * Init checks the dependencies; when they are available it logs the login and starts a chain of
 * settings, defaults and fetch that ends in LoadRemoteConfig. That chain moves on through OnMain,
 * so its steps run on the main thread and stop if the kit has changed. The Get...ValueConfig
 * methods read single values straight from the service and fall back to the caller's default.
 */
#include <TorvelSdk/FirebaseManager.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include <Engine/Core/Log.h>
#include <Engine/Platform/MainThread.h>

#include <TorvelSdk/Kit.h>
#include <TorvelSdk/LocalServices.h>

#include "TextRead.h"

namespace TorvelSdk {

namespace {

// The local service is created on first use if the platform set none. The reference is good only
// as long as the kit keeps that service, so callers use it at once and do not store it.
IAnalyticsService& Service() {
    KitState& kit = Kit();
    if (!kit.platform.analytics) kit.platform.analytics = std::make_shared<LocalAnalyticsService>();
    return *kit.platform.analytics;
}

// Wraps a continuation so it runs on the main thread, and only for the kit that asked for it.
template <class... A>
std::function<void(A...)> OnMain(std::function<void(A...)> next) {
    // The queue and the epoch are read now, while the asking kit is current, because the returned
    // function may be called later from another thread.
    auto queue = Engine::MainThread::Queue();
    const uint64_t epoch = Kit().epoch;
    return [queue, epoch, next = std::move(next)](A... args) {
        queue->Post([epoch, next, args...] {
            if (Kit().epoch == epoch) next(args...);
        });
    };
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

void FirebaseManager::Init() {
    Engine::Log::Info("FirebaseManager Init");
    // The callback holds its own share of the flag, so it can store into it from another thread
    // without reaching for the kit, even if the kit is gone.
    auto flag = Kit().firebaseInitialized;
    auto report = OnMain(std::function<void(DependencyStatus)>([](DependencyStatus status) {
        Engine::Log::Info("InitFirebase Success: {}", DependencyStatusName(status));
        if (status != DependencyStatus::Available) {
            Engine::Log::Error("Could not resolve all Firebase dependencies: {}",
                               DependencyStatusName(status));
            return;
        }
        EventLogin();
        InitRemoteConfig();
    }));
    try {
        Service().CheckAndFixDependencies([flag, report](DependencyStatus status) {
            // The flag is set right away on the calling thread, while report waits for the main
            // thread. IsInitialized can therefore be true a little before the login event is
            // logged.
            flag->store(status == DependencyStatus::Available);
            report(status);
        });
    } catch (...) {
        Engine::Log::Exception(std::current_exception(), "FirebaseManager Init");
    }
}

bool FirebaseManager::IsInitialized() {
    return Kit().firebaseInitialized->load();
}

void FirebaseManager::EventLogin() {
    Service().LogEvent("login");
}

void FirebaseManager::Log(std::string_view key) {
    if (!IsInitialized()) return;
    Service().LogEvent(key, {AnalyticsParameter{"success", int64_t{1}}});
}

void FirebaseManager::InitRemoteConfig() {
    Engine::Log::Info("InitRemoteConfig");
    FetchDataAsync();
}

void FirebaseManager::FetchDataAsync() {
    Engine::Log::Info("Firebase Fetching Data...");
    // Each step starts when the previous one ends, whatever its outcome; all continue on the main thread.
    auto load = OnMain(std::function<void(bool)>([](bool) { LoadRemoteConfig(); }));
    auto fetch = OnMain(std::function<void()>([load] { Service().FetchAndActivate(load); }));
    // The steps are built last to first, since each one captures the step after it. They run as
    // SetConfigSettings, SetDefaults, FetchAndActivate and LoadRemoteConfig.
    auto defaults = OnMain(std::function<void()>([fetch] { Service().SetDefaults({}, fetch); }));
    Service().SetConfigSettings({kFetchTimeoutMs, kMinimumFetchIntervalMs}, defaults);
}

void FirebaseManager::LoadRemoteConfig() {
    Engine::Log::Info("LoadRemoteConfig");
    KitState& kit = Kit();
    // Checked before Service() is called, because that would create a local service just to read
    // from it.
    if (!kit.platform.analytics) return;
    std::optional<std::vector<std::string>> keys = Service().ActiveKeys();
    if (!keys) return;
    std::map<std::string, std::string> values;
    for (const std::string& key : *keys) {
        // A key whose value cannot be read is left out with a warning; the others still load.
        if (std::optional<std::string> text = Service().ValueAsText(key))
            values.emplace(key, std::move(*text));
        else
            Engine::Log::Warning("LoadRemoteConfig: the value of \"{}\" cannot be read", key);
    }
    try {
        // The new config is built and decoded apart from the kit and moved in only when both steps
        // have succeeded. An exception on the way leaves kit.remote as it was and raises no event.
        RemoteConfig next = RemoteConfig::FromTexts(values);
        next.DecodeData();
        kit.remote = std::move(next);
    } catch (const std::exception& e) {
        Engine::Log::Error("LoadRemoteConfig failed, the previous values stay: {}", e.what());
        return;
    }
    Engine::Log::Info("LoadRemoteConfig Complete: {}", kit.remote.ToJson().dump());
    // Raised last, so handlers already see the new values in the kit.
    kit.remoteLoaded.Raise();
}

std::map<std::string, std::string>& FirebaseManager::defaultConfig() {
    return Kit().defaultConfig;
}

// An empty text from the service counts as not set and gives defaultValue. The defaultConfig map
// is asked only when the service returns no text at all.
std::string FirebaseManager::GetStringValueConfig(std::string_view key, std::string_view defaultValue) {
    if (std::optional<std::string> text = Service().ValueAsText(key))
        return text->empty() ? std::string(defaultValue) : *text;
    const auto& fallback = defaultConfig();
    if (auto it = fallback.find(std::string(key)); it != fallback.end()) return it->second;
    return std::string(defaultValue);
}

int32_t FirebaseManager::GetIntValueConfig(std::string_view key, int32_t defaultValue) {
    std::optional<std::string> text = Service().ValueAsText(key);
    if (!text) return defaultValue;
    // Read as 64 bits first, so a number too large for 32 bits is still read: 4294967297 becomes
    // 1. Text that is not a number gives the default.
    const std::optional<int64_t> v = Detail::ReadNumber<int64_t>(*text);
    return v ? static_cast<int32_t>(*v)
             : defaultValue;  // truncated to 32 bits, as the service's whole numbers are
}

bool FirebaseManager::GetBoolValueConfig(std::string_view key, bool defaultValue) {
    std::optional<std::string> text = Service().ValueAsText(key);
    if (!text) return defaultValue;
    // Case does not matter, so "TRUE" is true. Other text, such as "yes" or an empty value, gives
    // the default.
    const std::string s = Detail::AsciiLower(*text);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return defaultValue;
}

float FirebaseManager::GetFloatValueConfig(std::string_view key, float defaultValue) {
    std::optional<std::string> text = Service().ValueAsText(key);
    if (!text) return defaultValue;
    const std::optional<double> v = Detail::ReadNumber<double>(*text);
    return v ? static_cast<float>(*v) : defaultValue;
}

}  // namespace TorvelSdk

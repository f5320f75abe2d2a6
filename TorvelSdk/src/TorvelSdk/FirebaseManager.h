#pragma once
// Wrapper of the analytics and remote-configuration service: start, the "login" event, the fetch
// chain, building the new RemoteConfig, and one-line analytics events.
//
// The dependency check completes on the service's worker thread, which only sets the "initialised"
// flag (atomic); the rest (login, fetch chain, LoadRemoteConfig) runs on the main thread.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace TorvelSdk {

class FirebaseManager {
public:
    static constexpr uint64_t kFetchTimeoutMs = 10000;
    static constexpr uint64_t kMinimumFetchIntervalMs = 1000;

    static void Init();
    static bool IsInitialized();
    static void EventLogin();
    // Only when initialised: the event `key` with the integer parameter "success" = 1.
    static void Log(std::string_view key);
    static void InitRemoteConfig();
    static void FetchDataAsync();
    // Builds the new record from every active remote value, all or nothing: a value that does not
    // convert is logged and the previous record stays.
    static void LoadRemoteConfig();

    static std::string GetStringValueConfig(std::string_view key, std::string_view defaultValue);
    static int32_t GetIntValueConfig(std::string_view key, int32_t defaultValue);
    static bool GetBoolValueConfig(std::string_view key, bool defaultValue);
    static float GetFloatValueConfig(std::string_view key, float defaultValue);
    // Fallbacks of the text getter.
    static std::map<std::string, std::string>& defaultConfig();
};

}  // namespace TorvelSdk

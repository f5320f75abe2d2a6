#pragma once
// The kit's run state, a service of the current runtime: a new runtime starts with a clean kit, as a
// new process would. The static facades (TorvelSdk, RemoteConfig, FirebaseManager, TorvelConfig) read
// and write it. Main thread only, except the analytics flag, which the service's worker thread sets
// (the worker holds the flag, not the kit).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <Engine/Core/Object.h>

#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/Services.h>
#include <TorvelSdk/TorvelConfig.h>
#include <TorvelSdk/TorvelLog.h>

namespace TorvelSdk {

uint64_t NextKitEpoch();

struct KitState {
    // start-up
    int64_t timeFirstOpen = 0;
    bool isInitialized = false;
    int32_t abTestId = -1;
    int32_t session = 1;
    int32_t countPlay = 0;
    double lastTimeLogAds = 0;  // unscaled seconds
    double lastTimeLogPlay = 0;
    int32_t appVersion = -1;  // cached version code
    std::optional<TorvelConfig> config;
    bool configLoaded = false;
    // The splash scene is up (an app-open ad may show over it). True from the start: a run is in its
    // splash until the splash goes, so the first app-open ad counts even before a splash woke.
    bool inSplash = true;

    // remote configuration
    RemoteConfig remote;
    Engine::Event<> remoteLoaded;
    bool testMode = false;
    std::shared_ptr<std::atomic<bool>> firebaseInitialized = std::make_shared<std::atomic<bool>>(false);
    std::map<std::string, std::string> defaultConfig;

    // logging client
    Engine::Ref<TorvelLog> log;
    ServerConfig serverConfig;
    Engine::Event<> serverConfigLoaded;

    KitPlatform platform;

    // Development builds: the kit's events that still have handlers when the runtime goes.
    void ReportAtTeardown(std::vector<std::string>& lines) const;
    bool logAutoStart = true;  // for the next TorvelLog that wakes
    // Differs between kits, so work that a worker hands back for an older kit is dropped.
    uint64_t epoch = NextKitEpoch();
};

KitState& Kit();

}  // namespace TorvelSdk

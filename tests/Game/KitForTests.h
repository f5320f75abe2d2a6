#pragma once
// The kit configured for the game's tests: ad units set, the analytics service given, the logging client
// holding its reports in its queue (no session is opened), started long ago (no start-up grace).
#include <memory>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/TorvelLog.h>

namespace GameTest {

inline void ConfigureKit(const std::shared_ptr<TorvelSdk::FakeAnalyticsService>& analytics) {
    TorvelSdk::KitState& kit = TorvelSdk::Kit();
    kit.config = TorvelSdk::TorvelConfig{};
    kit.config->appToken = "A";
    kit.config->logBaseUrl = "http://127.0.0.1:1/log";
    kit.config->maxInterstitial = "inter-1";
    kit.config->maxRewarded = "rewarded-1";
    kit.configLoaded = true;
    kit.platform.analytics = analytics;
    kit.firebaseInitialized->store(true);
    kit.timeFirstOpen = TorvelSdk::AppUtils::CurrentTimeSeconds() - 100000;
    TorvelSdk::TorvelLog::SetAutoStartForNextClient(false);
    TorvelSdk::TorvelLog::Init();
    kit.isInitialized = true;
}

}  // namespace GameTest

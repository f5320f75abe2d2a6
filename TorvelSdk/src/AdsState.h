#pragma once
// The ads facade's run state. It starts afresh whenever the kit does (a new kit epoch), so tests that
// reset the kit start with clean ads as well.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <Engine/Core/Object.h>

#include <TorvelSdk/AdsLoading.h>
#include <TorvelSdk/IAdsManager.h>
#include <TorvelSdk/TorvelAdsSdk.h>

namespace TorvelSdk::Detail {

struct AdsState {
    uint64_t epoch = 0;
    std::shared_ptr<IAdsManager> adsManager;
    float lastTimeShowInter = 0;
    bool isRemoveAds = false;
    std::optional<std::string> placementTemp;
    Engine::Ref<AdsLoading> loading;
    Engine::Ref<TorvelAppOpenManager> appOpen;
    bool needShowAppOpenFirst = true;
};

AdsState& Ads();

}  // namespace TorvelSdk::Detail

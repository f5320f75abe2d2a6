#pragma once
// The ads facade's run state, a service of the current runtime like the rest of the kit's.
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

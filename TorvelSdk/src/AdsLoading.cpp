/*
 * Holds a loading panel on screen for a set time and then runs what callers queued. Show picks one
 * of two panels, stores the continuation and sets a deadline; Update hides both panels once it has
 * passed and runs the queue in order. The instance that the first Awake registers in the shared
 * ads state is the one INSTANCE returns.
 */
#include <TorvelSdk/AdsLoading.h>

#include <utility>

#include <Engine/Core/Runtime.h>

#include <TorvelSdk/RemoteConfig.h>

#include "AdsState.h"

namespace TorvelSdk {

namespace {
void SetShown(Engine::Ref<Engine::GameObject>& panel, bool shown) {
    if (Engine::GameObject* go = panel.Get()) go->SetActive(shown);
}
}  // namespace

AdsLoading* AdsLoading::INSTANCE() {
    return Detail::Ads().loading.Get();
}

void AdsLoading::Awake() {
    Detail::AdsState& ads = Detail::Ads();
    if (AdsLoading* other = ads.loading.Get(); other && other != this) {
        Engine::Destroy(GetGameObject());
        return;
    }
    ads.loading = this;
    Engine::DontDestroyOnLoad(GetGameObject());
}

void AdsLoading::Show(std::function<void()> actionComplete) {
    const bool small = RemoteConfig::CONFIG().IsAdsBreakSmallRect();
    SetShown(smallRect, small);
    SetShown(fullRect, !small);
    continuations_.push_back(std::move(actionComplete));
    waiting_ = true;
    // Each call moves the deadline for the whole queue: with a displayDuration of 2, shows at 10
    // and 11 both continue at 13.
    hideAt_ = Engine::Time::Elapsed() + displayDuration;
}

void AdsLoading::Update() {
    if (!waiting_ || Engine::Time::Elapsed() < hideAt_) return;
    waiting_ = false;
    SetShown(smallRect, false);
    SetShown(fullRect, false);
    // The queue is emptied before it is walked, so a continuation may call Show again: its entry
    // goes into the new queue and waits its own turn.
    for (auto& next : std::exchange(continuations_, {}))
        if (next) next();
}

}  // namespace TorvelSdk

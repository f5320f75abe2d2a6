#pragma once
// The short ads-break overlay shown before an interstitial: a full-screen or a small panel for
// `displayDuration` seconds of scaled time, then the continuation. One per run; it survives scene loads.
#include <functional>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>

namespace TorvelSdk {

class AdsLoading : public Engine::Behaviour {
public:
    static AdsLoading* INSTANCE();

    float displayDuration = 2.0f;
    Engine::Ref<Engine::GameObject> fullRect;
    Engine::Ref<Engine::GameObject> smallRect;

    // Shows the small panel when the remote configuration asks for it, else the full one; after
    // displayDuration hides both and runs `actionComplete`. A second Show within the wait starts the wait
    // again; the earlier continuation then runs with the later one, first, so no interstitial is lost.
    void Show(std::function<void()> actionComplete);
    bool IsWaiting() const { return waiting_; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool waiting_ = false;
    double hideAt_ = 0;
    std::vector<std::function<void()>> continuations_;
};

}  // namespace TorvelSdk

#pragma once
// The tween library's runtime service: owns every tween of its runtime and advances them in the
// frame (Normal), late (Late) and fixed (Fixed) phases. Manual tweens advance only through ManualUpdate.
#include <cstdint>
#include <memory>
#include <vector>

#include <Engine/Core/Runtime.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>

namespace Engine {

// Defaults given to new tweens.
struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;  // what Ease::Unset means; sequences default to Linear
    bool autoPlay = true;
    bool autoKill = true;
};

class TweenService final : public RuntimeService {
public:
    TweenService();
    ~TweenService() override;
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // After task resumption, which runs at 0.
    int Priority() const override { return 100; }
    void OnPhase(RuntimePhase phase) override;

    TweenSettings& Settings() { return settings_; }
    const TweenSettings& Settings() const { return settings_; }

    int KillTarget(TweenTarget target, bool complete);
    bool IsTweening(TweenTarget target) const;
    int KillAll(bool complete);
    int ActiveCount() const;

    // ---- internal (tween cores)
    TweenDetail::Core& Create(bool sequence);
    void Retire(TweenDetail::Core& core);
    static Tween HandleOf(const TweenDetail::Core& core);
    static Sequence SequenceOf(const TweenDetail::Core& core);

private:
    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);
    void MergePending();
    void Sweep();
    template <class Match>
    std::vector<Tween> RootsWhere(Match match) const;

    TweenSettings settings_;
    std::vector<std::unique_ptr<TweenDetail::Core>> pool_;  // retired cores for reuse
    std::vector<TweenDetail::Core*> roots_;                 // playing order: creation order
    std::vector<TweenDetail::Core*> pending_;               // made since the last update began
    std::vector<TweenDetail::Core*> retired_;               // killed, freed at the next sweep
    std::vector<std::unique_ptr<TweenDetail::Core>> live_;
    bool updating_ = false;
};

}  // namespace Engine

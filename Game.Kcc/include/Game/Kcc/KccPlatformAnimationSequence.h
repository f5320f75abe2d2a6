#pragma once
// A platform driver that steps a tween sequence by hand in the physics step (see KccPlatformDriver).
//
// The sequence must advance only through this driver: make it with UpdateType::Manual (a sequence that also
// advanced by itself would move the platform twice as fast).
#include <Engine/Tween/Tween.h>

#include <Game/Kcc/KccPlatformDriver.h>

namespace Game::Kcc {

class KccPlatformAnimationSequence : public KccPlatformDriver {
public:
    // The sequence animates the object's transform.
    explicit KccPlatformAnimationSequence(Engine::Sequence sequence = {}) : sequence_(sequence) {}

    Engine::Sequence Sequence() const { return sequence_; }
    void SetSequence(Engine::Sequence sequence) { sequence_ = sequence; }

protected:
    // Scaled step dt, unscaled step 0.
    void Advance(float deltaTime) override { sequence_.ManualUpdate(deltaTime, 0); }

private:
    Engine::Sequence sequence_;
};

}  // namespace Game::Kcc

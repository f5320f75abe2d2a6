#pragma once
// A platform driver that steps the tween sequence of its object's AnimationSequence by hand in the physics
// step (see KccPlatformDriver).
//
// The sequence must advance only through this driver: give the AnimationSequence the Manual update type (a
// sequence that also advanced by itself would move the platform twice as fast).
#include <Engine/Core/Object.h>

#include <Ketterbol/AnimationSequencer/AnimationSequence.h>

#include <Game/Kcc/KccPlatformDriver.h>

namespace Game::Kcc {

class KccPlatformAnimationSequence : public KccPlatformDriver {
public:
    // The object's AnimationSequence; null when it has none.
    Ketterbol::AnimationSequencer::AnimationSequence* AnimationSequence() const {
        return animationSequence_.Get();
    }

protected:
    // Takes the object's mover and AnimationSequence (it must carry both).
    void Awake() override;
    // Scaled step dt, unscaled step 0.
    void Advance(float deltaTime) override;

private:
    Engine::Ref<Ketterbol::AnimationSequencer::AnimationSequence> animationSequence_;
};

}  // namespace Game::Kcc

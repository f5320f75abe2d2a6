#pragma once
// A platform driver that updates an animation controller by hand in the physics step (see KccPlatformDriver).
#include <Engine/Animation/Animator.h>
#include <Engine/Core/Object.h>

#include <Game/Kcc/KccPlatformDriver.h>

namespace Game::Kcc {

// An animation that writes its object's transforms when advanced: the engine's animator is one.
using IAnimationController = Engine::IAnimationController;

class KccPlatformAnimator : public KccPlatformDriver {
public:
    // The first animation controller on the platform's object or below it; null when there is none.
    IAnimationController* Animator() const { return animator_.Get(); }

protected:
    // Finds the controller and, when it is a behaviour, disables it so it advances only through the driver.
    void Awake() override;
    void Advance(float deltaTime) override;

private:
    Engine::Ref<IAnimationController> animator_;
};

}  // namespace Game::Kcc

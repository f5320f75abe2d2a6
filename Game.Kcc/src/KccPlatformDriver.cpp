/*
 * Lets an animation supply the goals of a physics mover. The base finds the mover in Awake and
 * registers itself in Start; on each UpdateMovement call it advances the animation by the given
 * step and reports the resulting pose as the goal. The subclasses supply the animation through
 * Advance.
 */
#include <Game/Kcc/KccPlatformDriver.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>

#include <Game/Kcc/KccPlatformAnimationSequence.h>
#include <Game/Kcc/KccPlatformAnimator.h>

namespace Game::Kcc {

void KccPlatformDriver::Awake() {
    mover_ = GetComponent<Ketterbol::Kcc::KccMover>();
}

void KccPlatformDriver::Start() {
    MonoBase::Start();
    if (auto* mover = mover_.Get()) mover->MoverController = Engine::Ref<Ketterbol::Kcc::IKccMover>(this);
}

void KccPlatformDriver::UpdateMovement(Engine::Vector3& goalPosition, Engine::Quaternion& goalRotation,
                                       float deltaTime) {
    Engine::Transform& t = GetTransform();
    const Engine::Vector3 position = t.Position();
    const Engine::Quaternion rotation = t.Rotation();
    // The animation writes its pose to the transform itself, so the old pose must be saved before
    // this call and the goals read after it.
    Advance(deltaTime);
    goalPosition = t.Position();
    goalRotation = t.Rotation();
    // The mover moves the platform; the driver's own sampling leaves the transform as it was.
    t.SetPositionAndRotation(position, rotation);
}

void KccPlatformDriver::SetMoverEnabled(bool isEnabled) {
    if (auto* mover = mover_.Get()) mover->SetEnabled(isEnabled);
}

void KccPlatformAnimator::Awake() {
    KccPlatformDriver::Awake();
    animator_ = GetGameObject().GetComponentInChildren<IAnimationController>(true);
    // Disabled so that it does not also update by itself; Advance moves it on by the mover's step,
    // once per step.
    if (auto* behaviour = dynamic_cast<Engine::Behaviour*>(animator_.Get())) behaviour->SetEnabled(false);
}

void KccPlatformAnimator::Advance(float deltaTime) {
    if (auto* animator = animator_.Get()) animator->ManualUpdate(deltaTime);
}

void KccPlatformAnimationSequence::Awake() {
    KccPlatformDriver::Awake();
    animationSequence_ = GetComponent<Ketterbol::AnimationSequencer::AnimationSequence>();
}

void KccPlatformAnimationSequence::Advance(float deltaTime) {
    // Builds the sequence at first use, and again once the previous one is gone.
    if (auto* sequence = animationSequence_.Get()) sequence->Sequence().ManualUpdate(deltaTime, 0);
}

}  // namespace Game::Kcc

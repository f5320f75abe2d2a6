/*
 * Carries characters that stand on the belt: contacts fill and empty a list of controllers, and
 * each tick adds velocity to those whose stable ground is this object's collider.
 */
#include <Game/Kcc/KccPlatformConveyorBelt.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Physics/Collider.h>

#include "ControllerList.h"

namespace Game::Kcc {

void KccPlatformConveyorBelt::Start() {
    MonoBase::Start();
    collider_ = GetComponent<Engine::Collider>();
}

void KccPlatformConveyorBelt::CollisionEntered(KccController& controller, const Engine::Collision&) {
    controllers_.emplace_back(&controller);
}

void KccPlatformConveyorBelt::CollisionExited(KccController& controller, const Engine::Collision&) {
    RemoveFirst(controllers_, controller);
}

void KccPlatformConveyorBelt::Tick() {
    const Engine::Collider* own = collider_.Get();
    // A null collider would equal an empty GroundCollider in the test below, so the tick ends
    // here.
    if (!own) return;
    // The offset is applied to the world-space forward, so it turns about world axes. Frame time
    // spreads the push: 5 adds 5 units of speed per second.
    const Engine::Vector3 push = Engine::Quaternion::Euler(rotationOffset_) * GetTransform().Forward() *
                                 velocity_ * Engine::Time::DeltaTime();
    ForEachLive(controllers_, [&](KccController& c) {
        const auto* motor = c.Motor();
        if (!motor) return;
        // Only characters standing on the belt itself are carried.
        const auto& grounding = motor->GroundingStatus;
        if (grounding.IsStableOnGround && grounding.GroundCollider.Get() == own) c.AddVelocity(push, false);
    });
}

}  // namespace Game::Kcc

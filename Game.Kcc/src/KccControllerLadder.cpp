// The controller's ladder logic: detection, climbing, jumping off and leaving.
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Math/Ray.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Physics.h>

#include <Game/Kcc/KccController.h>
#include <Game/Kcc/KccLadder.h>

#include "Smoothing.h"

namespace Game::Kcc {

using Engine::Vector3;

bool KccController::CanClimbLadder() {
    // Climbing starts only while the player pushes.
    if (inputMove_ == Vector3::Zero()) return false;
    const auto& motor = *motor_;
    const KccControllerConfig& cfg = *config_;
    const Engine::Transform& self = motor.GetTransform();
    const Vector3 forward = self.Forward();
    const float length = motor.CapsuleRadius + cfg.ClimbLadderDetectDistance();
    const int layers = static_cast<int>(cfg.ClimbLadderDetectLayerMask());
    bool hit = Engine::Physics::Raycast(self.Position(), forward, raycastHit_, length, layers);
    if (!hit) {
        // A ladder whose lower part the ray at the feet misses.
        const Vector3 high = self.TransformPoint({0, motor.CapsuleHeight * cfg.ClimbLadderDetectHeight(), 0});
        hit = Engine::Physics::Raycast(high, forward, raycastHit_, length, layers);
    }
    if (!hit || !raycastHit_.collider) return false;
    climbLadder_ = raycastHit_.collider->GetComponent<KccLadder>();
    if (!climbLadder_) return false;
    const Vector3 normal = raycastHit_.normal;
    if (Vector3::Angle(inputMove_, -normal) > cfg.ClimbLadderTowardAngleMax()) return false;
    climbLadderDirection_ = Vector3(-normal.x, 0, -normal.z);
    climbLadderLocalPosition_ = climbLadder_->GetTransform().InverseTransformPoint(self.Position());
    return true;
}

void KccController::UpdateClimbLadderVelocity(Vector3& v, float dt) {
    auto& motor = *motor_;
    const KccControllerConfig& cfg = *config_;
    if (KccLadder* ladder = climbLadder_.Get()) {
        // Held at the spot across the ladder where the climb began, following the ladder if it moves.
        const Vector3 p = ladder->GetTransform().TransformPoint(climbLadderLocalPosition_);
        motor.SetTransientPosition({p.x, motor.TransientPosition().y, p.z});
    }
    const Engine::Transform& self = motor.GetTransform();
    // The move input's part along the character's forward axis: toward the ladder climbs up.
    const float forward = self.InverseTransformPoint(self.Position() + inputMove_).z;
    const float target = forward * cfg.ClimbLadderSpeedMax();
    v.y = v.y + (target - v.y) * Smoothing(cfg.ClimbLadderSharpness(), dt);
    // Climbing up is not pulled back onto the ground below.
    if (target > 0) motor.ForceUnground(0.1f);
    if (CanJump()) {
        ChangeState(State::Air);
        // The jump off adds no upward speed.
        v = v - climbLadderDirection_ * cfg.JumpOffLadderSpeed();
        CountJump();
    }
}

bool KccController::IsLeavingLadder() const {
    const KccLadder* ladder = climbLadder_.Get();
    if (!ladder) return true;
    const auto& motor = *motor_;
    const float y = motor.GetTransform().Position().y;
    if (y > ladder->TopPosition().y) return true;
    return y + motor.CapsuleHeight * config_->ClimbLadderDetectHeight() < ladder->BottomPosition().y;
}

}  // namespace Game::Kcc

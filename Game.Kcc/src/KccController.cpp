/*
 * Runs a character step by step on behalf of its motor. Game calls only store input, zero a timer
 * or queue a push; the motor's callbacks consume these later. Within a step the ladder check may
 * change the state, rotation and velocity are computed for the state then current, and
 * AfterCharacterUpdate picks the state for the next step and advances the timers. Jumps and queued
 * pushes are applied last, on top of the walking or air velocity. The step code uses motor, config
 * and state unchecked, so it relies on Awake having succeeded.
 */
#include <Game/Kcc/KccController.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Collision.h>

#include <Game/Kcc/IKccControllerCollidable.h>
#include <Game/Kcc/KccLadder.h>

#include "Smoothing.h"

namespace Game::Kcc {

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Method = KccControllerConfig::OrientationBonusMethod;

IKccControllerCollidable* CollidableOn(Engine::GameObject* object) {
    return object ? object->GetComponent<IKccControllerCollidable>() : nullptr;
}

}  // namespace

KccController::KccController(Engine::Ref<Ketterbol::Kcc::KccMotor> motor,
                             std::shared_ptr<const KccControllerConfig> config,
                             std::vector<Engine::Ref<Engine::Collider>> ignoredColliders)
    : motor_(motor), config_(std::move(config)), ignoredColliders_(std::move(ignoredColliders)) {}

// The motor is connected last, once the states exist and Air is current. UpdateVelocity reads the
// current state without testing for one, so connecting earlier could let a step run with none.
void KccController::Awake() {
    if (!motor_ || !config_) {
        SetEnabled(false);
        return;
    }
    stateMachine_.AddState(State::Ground);
    stateMachine_.AddState(State::Air);
    stateMachine_.AddState(State::ClimbLadder);
    ChangeState(State::Air);
    motor_->CharacterController = Engine::Ref<Ketterbol::Kcc::IKccMotor>(this);
}

// ---------------------------------------------------------------- game-facing

void KccController::SetInputs(const KccControllerInput& input) {
    inputMove_ = input.MoveVector;
    inputRotation_ = input.LookVector;
    // Only a true Jump acts. Several frames may pass before the next step, and a later frame's
    // false must not erase a press that no step has read yet.
    if (input.Jump) jumpTimeSinceRequest_ = 0;
}

void KccController::AddVelocity(Vector3 velocity, bool isAirForce) {
    if (!stateMachine_.HasCurrentState()) return;
    switch (stateMachine_.CurrentState()) {
        case State::Ground:
            // The state stays Ground until AfterCharacterUpdate, so further pushes before the next
            // step still take this branch and add up.
            if (auto* motor = motor_.Get(); motor && isAirForce) motor->ForceUnground(0.1f);
            break;
        case State::Air:
            if (!isAirForce) return;
            break;
        case State::ClimbLadder:
            return;
    }
    velocityAdditive_ += velocity;
    // Set here as well as in HandleAdditiveVelocity, so that the next ground step already treats
    // the character as pushed.
    velocityAdditiveLastFrame_ = true;
}

void KccController::ResetVelocity() {
    // Pushes still queued in velocityAdditive_ survive this and are added in the next step.
    if (auto* motor = motor_.Get()) motor->BaseVelocity = Vector3::Zero();
}

float KccController::GroundMoveSpeedMax() const {
    if (!config_) return 0;
    // With the default 4.5, level 1 gives 4.5 and level 3 gives 4.5 + 2 × 0.3 = 5.1.
    return config_->GroundMoveSpeedMax() + static_cast<float>(speedLevel_ - 1) * 0.3f;
}

float KccController::GetVelocityBaseNormalized() const {
    if (!config_) return 0;
    // Climbing is measured against the walking top speed too; only Air has its own.
    const float top = InState(State::Air) ? config_->AirMoveSpeedMax() : GroundMoveSpeedMax();
    if (top == 0) return 0;
    return Engine::Mathf::Clamp01(velocityBase_.Magnitude() / top);
}

float KccController::GetClimbLadderPositionY() const {
    const KccLadder* ladder = climbLadder_.Get();
    const auto* motor = motor_.Get();
    if (!ladder || !motor) return 0;
    // The height along the ladder: the character's position in the ladder's own space.
    return ladder->GetTransform().InverseTransformPoint(motor->GetTransform().Position()).y;
}

// ---------------------------------------------------------------- the step

void KccController::BeforeCharacterUpdate(float) {
    // The state test comes first, so ladder detection does not run while the character is already
    // climbing.
    if ((InState(State::Ground) || InState(State::Air)) && CanClimbLadder()) ChangeState(State::ClimbLadder);
}

bool KccController::IsColliderValidForCollisions(Engine::Collider& coll) {
    // An entry whose collider has been destroyed yields null and so matches nothing.
    for (const auto& ignored : ignoredColliders_)
        if (ignored.Get() == &coll) return false;
    return true;
}

// These hooks leave the stability report untouched, so the motor's own judgement of each hit
// stands.
void KccController::OnGroundHit(Engine::Collider&, Vector3, Vector3, Ketterbol::Kcc::HitStabilityReport&) {}
void KccController::OnMovementHit(Engine::Collider&, Vector3, Vector3, Ketterbol::Kcc::HitStabilityReport&) {}
void KccController::ProcessHitStabilityReport(Engine::Collider&, Vector3, Vector3, Vector3, Quaternion,
                                              Ketterbol::Kcc::HitStabilityReport&) {}
void KccController::OnDiscreteCollisionDetected(Engine::Collider&) {}
void KccController::PostGroundingUpdate(float) {}

void KccController::UpdateRotation(Quaternion& rotation, float dt) {
    auto& motor = *motor_;
    const KccControllerConfig& cfg = *config_;
    // On a ladder the player's look input is ignored and the character turns to the ladder
    // direction.
    const Vector3 look = InState(State::ClimbLadder) ? climbLadderDirection_ : inputRotation_;
    if (look.SqrMagnitude() > 0 && cfg.OrientationBonusSharpness() > 0) {
        const Vector3 smoothed =
            Vector3::Slerp(motor.CharacterForward(), look, Smoothing(cfg.OrientationBonusSharpness(), dt))
                .Normalized();
        rotation = Quaternion::LookRotation(smoothed, motor.CharacterUp());
    }
    // Taken after the turn above, so the tilt below is applied on top of the new facing.
    const Vector3 currentUp = rotation * Vector3::Up();
    const bool stable = motor.GroundingStatus.IsStableOnGround;
    switch (cfg.OrientationBonus()) {
        case Method::TowardsGroundSlopeAndGravity:
            if (stable) {
                // Tilt about the centre of the lower hemisphere rather than the pivot.
                const float r = motor.CapsuleRadius;
                const Vector3 bottom = motor.TransientPosition() + currentUp * r;
                const Vector3 target = Vector3::Slerp(motor.CharacterUp(), motor.GroundingStatus.GroundNormal,
                                                      Smoothing(cfg.OrientationBonusSharpness(), dt));
                rotation = Quaternion::FromToRotation(currentUp, target) * rotation;
                // Moves the pivot so that the hemisphere centre stays where it was: the centre
                // lies one radius above the pivot along the old up, and the new pivot one radius
                // below it along the new up. Without this, tilting would shift the capsule against
                // the ground.
                motor.SetTransientPosition(bottom + (rotation * Vector3::Down()) * r);
                break;
            }
            // Without stable ground there is no slope to align to, so gravity alone decides.
            [[fallthrough]];
        case Method::TowardsGravity: {
            const Vector3 target = Vector3::Slerp(currentUp, -cfg.Gravity().Normalized(),
                                                  Smoothing(cfg.OrientationBonusSharpness(), dt));
            rotation = Quaternion::FromToRotation(currentUp, target) * rotation;
            break;
        }
        case Method::None: {
            const Vector3 target =
                Vector3::Slerp(currentUp, Vector3::Up(), Smoothing(cfg.OrientationSharpness(), dt));
            rotation = Quaternion::FromToRotation(currentUp, target) * rotation;
            break;
        }
    }
}

void KccController::UpdateVelocity(Vector3& v, float dt) {
    switch (stateMachine_.CurrentState()) {
        case State::Ground:
            UpdateGroundVelocity(v, dt);
            break;
        case State::Air:
            UpdateAirVelocity(v, dt);
            break;
        case State::ClimbLadder:
            UpdateClimbLadderVelocity(v, dt);
            break;
    }
}

void KccController::UpdateGroundVelocity(Vector3& v, float dt) {
    auto& motor = *motor_;
    const auto& grounding = motor.GroundingStatus;
    if (grounding.IsStableOnGround) {
        const Vector3 n = grounding.GroundNormal;
        const Vector3 up = motor.CharacterUp();
        // Keep the speed, follow the slope.
        v = motor.GetDirectionTangentToSurface(v, n) * v.Magnitude();
        const Vector3 inputRight = Vector3::Cross(inputMove_, up);
        // The two cross products turn the input along the slope while keeping its heading seen
        // from above. Normalizing and then scaling by the input length keeps half input at half
        // speed on a slope as well. On flat ground, input (0,0,1) gives inputRight (-1,0,0) and
        // comes back as (0,0,1).
        const Vector3 reorientedInput = Vector3::Cross(n, inputRight).Normalized() * inputMove_.Magnitude();
        const Vector3 target = reorientedInput * GroundMoveSpeedMax();
        const float t = Smoothing(config_->GroundMoveSharpness(), dt);
        v = v + (target - v) * t;
        // While pushed, the walking velocity the animation sees leaves the push out.
        if (velocityAdditiveLastFrame_)
            velocityBase_ = velocityBase_ + (target - velocityBase_) * t;
        else
            velocityBase_ = v;
    }
    // Also reached when the ground is no longer stable but the state is still Ground; v is then
    // left as it came, apart from a jump or push.
    if (CanJump()) DoJump(v);
    HandleAdditiveVelocity(v);
}

void KccController::UpdateAirVelocity(Vector3& v, float dt) {
    auto& motor = *motor_;
    const KccControllerConfig& cfg = *config_;
    const Vector3 up = motor.CharacterUp();
    if (inputMove_.SqrMagnitude() > 0) {
        Vector3 added = inputMove_ * cfg.AirAccelerationSpeed() * dt;
        const Vector3 planar = Vector3::ProjectOnPlane(v, up);
        Vector3 candidate = planar + added;
        if (candidate.Magnitude() > cfg.AirMoveSpeedMax())
            candidate = candidate.Normalized() * cfg.AirMoveSpeedMax();
        // Keeps only the part of the acceleration that fits under the top speed. At planar speed
        // 4.4 with a step of 0.02, 30 × 0.02 = 0.6 would give 5.0; the cap of 4.5 leaves 0.1 to
        // add.
        added = candidate - planar;
        if (motor.GroundingStatus.FoundAnyGround && Vector3::Dot(v + added, added) > 0) {
            // Air control does not push into a slope the character touches.
            const Vector3 n = motor.GroundingStatus.GroundNormal;
            // The horizontal part of the ground normal: with up (0,1,0), a normal of (0.8,0.6,0)
            // gives (1,0,0), so the added velocity loses its x component.
            const Vector3 wall = Vector3::Cross(Vector3::Cross(up, n), up).Normalized();
            added = Vector3::ProjectOnPlane(added, wall);
        }
        v += added;
    }
    v += cfg.Gravity() * dt;
    // Dividing, rather than subtracting a share, keeps the factor between 0 and 1 for any
    // non-negative drag and step, so drag cannot reverse the motion.
    v *= 1.0f / (1.0f + cfg.AirDrag() * dt);
    // Comes after gravity and drag, so neither reduces the jump speed in the step of the jump.
    if (CanJump()) DoJump(v);
    HandleAdditiveVelocity(v);
}

// The first jump needs ground, a ladder or the coyote time; later ones need only the delay since
// the last. A character that walks off a ledge and lets the coyote time pass therefore gets no
// jump until the count's conditions are met again, even with a multiple count of 2.
bool KccController::CanJump() const {
    const KccControllerConfig& cfg = *config_;
    if (jumpCount_ >= cfg.JumpMultipleCount()) return false;
    if (jumpCount_ > 0) {
        if (jumpTimeSinceLast_ < cfg.JumpMultipleDelayBetween()) return false;
    } else if (InState(State::Air) && groundStableTime_ > cfg.JumpCoyoteTime()) {
        return false;
    }
    // The request time starts at infinity and returns there after a jump, so one press gives at
    // most one jump. A press shortly before landing still counts while it is within the buffer.
    return jumpTimeSinceRequest_ <= cfg.JumpRequestBufferTime();
}

void KccController::DoJump(Vector3& v) {
    auto& motor = *motor_;
    const auto& grounding = motor.GroundingStatus;
    // Off ground too steep to stand on, the jump pushes away from it.
    const Vector3 direction = grounding.FoundAnyGround && !grounding.IsStableOnGround ? grounding.GroundNormal
                                                                                      : motor.CharacterUp();
    motor.ForceUnground(0.1f);
    // Removing the old vertical part makes the jump equally strong whether rising or falling:
    // (3,-5,0) with speed 11 and up (0,1,0) becomes (3,11,0).
    v = v + direction * config_->JumpSpeed() * jumpSpeedMultiple_ - Vector3::Project(v, motor.CharacterUp());
    CountJump();
}

void KccController::CountJump() {
    jumpTimeSinceLast_ = 0;
    jumpTimeSinceRequest_ = Engine::Mathf::Infinity;  // the request is used up
    ++jumpCount_;
}

// The flag stays true through the step that applies a push and the ground update of the step
// after, whose incoming velocity still contains it. A step with nothing queued then clears it.
void KccController::HandleAdditiveVelocity(Vector3& v) {
    if (velocityAdditive_.SqrMagnitude() > 0) {
        v += velocityAdditive_;
        velocityAdditive_ = Vector3::Zero();
        velocityAdditiveLastFrame_ = true;
    } else {
        velocityAdditiveLastFrame_ = false;
    }
}

void KccController::AfterCharacterUpdate(float dt) {
    const bool stable = motor_->GroundingStatus.IsStableOnGround;
    switch (stateMachine_.CurrentState()) {
        case State::ClimbLadder:
            if (stable) ChangeState(State::Ground);
            // Tested after the ground check, so leaving the ladder wins when both hold.
            if (IsLeavingLadder()) ChangeState(State::Air);
            break;
        case State::Air:
            if (stable) ChangeState(State::Ground);
            break;
        case State::Ground:
            if (!stable) ChangeState(State::Air);
            break;
    }
    // In the step of a jump the time is still 0, so the jump is not forgotten before the character has left.
    if ((stable || InState(State::ClimbLadder)) && jumpTimeSinceLast_ > 0) jumpCount_ = 0;
    // Must stay below the reset test. Advanced first, the time would already be above 0 in the
    // jump's own step, and ground still reported stable would clear the count.
    jumpTimeSinceLast_ += dt;
    jumpTimeSinceRequest_ += dt;
    // Despite its name, this is the time since the ground was last stable; CanJump compares it
    // with the coyote time.
    groundStableTime_ = stable ? 0 : groundStableTime_ + dt;
}

// ---------------------------------------------------------------- relay

void KccController::OnCollisionEnter(const Engine::Collision& collision) {
    if (auto* c = CollidableOn(collision.gameObject)) c->CollisionEntered(*this, collision);
}

void KccController::OnCollisionExit(const Engine::Collision& collision) {
    // Force areas and belts keep lists of touching characters and drop one entry per exit, so
    // exits must be relayed as faithfully as entries.
    if (auto* c = CollidableOn(collision.gameObject)) c->CollisionExited(*this, collision);
}

void KccController::OnTriggerEnter(Engine::Collider& other) {
    if (auto* c = CollidableOn(&other.GetGameObject())) c->TriggerEntered(*this);
}

void KccController::OnTriggerExit(Engine::Collider& other) {
    if (auto* c = CollidableOn(&other.GetGameObject())) c->TriggerExited(*this);
}

}  // namespace Game::Kcc

#pragma once
// The motor's enumerations and value records.
#include <cstdint>

#include <Engine/Core/Object.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Ketterbol::Kcc {

// How the motor treats dynamic rigid bodies it meets.
enum class RigidbodyInteractionType : int32_t { None = 0, Kinematic = 1, SimulatedDynamic = 2 };
// Whether and how the motor climbs steps.
enum class StepHandlingMethod : int32_t { None = 0, Standard = 1, Extra = 2 };
// State of velocity projection within one swept move.
enum class MovementSweepState : int32_t {
    Initial = 0,
    AfterFirstHit = 1,
    FoundBlockingCrease = 2,
    FoundBlockingCorner = 3
};

// The grounding of the previous step: the common fields, without the collider and point.
struct CharacterTransientGroundingReport {
    bool FoundAnyGround = false;
    bool IsStableOnGround = false;
    bool SnappingPrevented = false;
    Engine::Vector3 GroundNormal;
    Engine::Vector3 InnerGroundNormal;
    Engine::Vector3 OuterGroundNormal;

    // Copies the six common fields (of either report).
    void CopyFrom(const CharacterTransientGroundingReport& report) { *this = report; }
};

struct CharacterGroundingReport : CharacterTransientGroundingReport {
    Engine::Ref<Engine::Collider> GroundCollider;
    Engine::Vector3 GroundPoint;

    // Copies the six common fields; the collider becomes none and the point zero.
    void CopyFrom(const CharacterTransientGroundingReport& report) {
        static_cast<CharacterTransientGroundingReport&>(*this) = report;
        GroundCollider = nullptr;
        GroundPoint = Engine::Vector3::Zero();
    }
};

// One hit's analysis; the controller may change it.
struct HitStabilityReport {
    bool IsStable = false;
    bool FoundInnerNormal = false;
    Engine::Vector3 InnerNormal;
    bool FoundOuterNormal = false;
    Engine::Vector3 OuterNormal;
    bool ValidStepDetected = false;
    Engine::Ref<Engine::Collider> SteppedCollider;
    bool LedgeDetected = false;
    bool IsOnEmptySideOfLedge = false;
    float DistanceFromLedge = 0;
    bool IsMovingTowardsEmptySideOfLedge = false;
    Engine::Vector3 LedgeGroundNormal;
    Engine::Vector3 LedgeRightDirection;
    Engine::Vector3 LedgeFacingDirection;
};

struct OverlapResult {
    Engine::Vector3 Normal;  // the direction the capsule was pushed out
    Engine::Ref<Engine::Collider> Collider;

    OverlapResult() = default;
    OverlapResult(Engine::Vector3 normal, Engine::Ref<Engine::Collider> collider)
        : Normal(normal), Collider(collider) {}
};

// A hit on a rigid body stored for pushing.
struct RigidbodyProjectionHit {
    Engine::Ref<Engine::Rigidbody> Rigidbody;
    Engine::Vector3 HitPoint;
    Engine::Vector3 EffectiveHitNormal;
    Engine::Vector3 HitVelocity;
    bool StableOnHit = false;
};

// A snapshot of a motor's simulation state.
struct KccMotorState {
    Engine::Vector3 Position;
    Engine::Quaternion Rotation;
    Engine::Vector3 BaseVelocity;
    bool MustUnground = false;
    float MustUngroundTime = 0;
    bool LastMovementIterationFoundAnyGround = false;
    CharacterTransientGroundingReport GroundingStatus;
    Engine::Ref<Engine::Rigidbody> AttachedRigidbody;
    Engine::Vector3 AttachedRigidbodyVelocity;
};

// A snapshot of a moving platform.
struct KccMoverState {
    Engine::Vector3 Position;
    Engine::Quaternion Rotation;
    Engine::Vector3 Velocity;
    Engine::Vector3 AngularVelocity;
};

}  // namespace Ketterbol::Kcc

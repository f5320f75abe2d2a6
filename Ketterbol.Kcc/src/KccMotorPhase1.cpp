// Phase 1 of a motor's step: settle where the character is before its controller decides how it moves.
#include <cmath>

#include <Ketterbol/Kcc/KccMotor.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccGeometry.h>
#include <Ketterbol/Kcc/KccMover.h>

namespace Ketterbol::Kcc {

using Engine::Collider;
using Engine::Quaternion;
using Engine::Rigidbody;
using Engine::Vector3;

namespace {
bool HasNaN(Vector3 v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}
// Raised along characterUp_ in each phase 1 that finds the character being ungrounded, instead of
// probing for ground.
constexpr float kUngroundLift = 0.0075f;
}  // namespace

// Once the array is full further overlaps are dropped, so overlapsCount_ stays a valid bound.
void KccMotor::RecordOverlap(Vector3 normal, Collider& collider) {
    if (overlapsCount_ < static_cast<int>(overlaps_.size()))
        overlaps_[static_cast<size_t>(overlapsCount_++)] = OverlapResult(normal, &collider);
}

// Pushes the character out of at most one collider. Returns whether the overlap query found
// anything, not whether the character moved, so callers bound the passes with
// MaxDecollisionIterations.
bool KccMotor::ResolveOverlapPass(bool phase2) {
    Engine::CapsuleCollider* capsule = Capsule.Get();
    std::span<Collider*> probed(internalProbedColliders_);
    const int n = CharacterCollisionsOverlap(transientPosition_, transientRotation_, probed);
    for (int i = 0; i < n && capsule; ++i) {
        Collider& other = *probed[static_cast<size_t>(i)];
        // Phase 1 leaves bodies the character can push or ride to phase 2.
        Rigidbody* interactive = GetInteractiveRigidbody(other);
        if (!phase2 && interactive) continue;
        Vector3 direction;
        float depth = 0;
        ++Counters.queries;
        // The overlap query may report a collider that the exact test finds no depth for; the next
        // one is tried.
        if (!physics_->ComputePenetration(*capsule, transientPosition_, transientRotation_, other, direction,
                                          depth))
            continue;
        const bool stable = IsStableOnNormal(direction);
        direction = GetObstructionNormal(direction, stable);
        // Goes slightly beyond contact: depth 0.03 with an offset of 0.01 moves 0.04. The
        // remaining results were found at the old position, which is why the pass ends after one
        // push.
        transientPosition_ += direction * (depth + CollisionOffset);
        if (phase2 && interactive) {
            // The next UpdatePhase1 reads this to probe further down for ground.
            if (stable) LastMovementIterationFoundAnyGround = true;
            // The ridden body already carries the character through its own velocity, so it is not
            // stored as a push as well.
            if (!(attachedRigidbody_ == interactive)) {
                HitStabilityReport report;
                report.IsStable = stable;
                StoreRigidbodyHit(*interactive, Velocity(),
                                  transientPosition_ + transientRotation_ * toCapsuleCenter_, direction,
                                  report);
            }
        }
        RecordOverlap(direction, other);
        break;  // one overlap per pass
    }
    return n > 0;
}

// Order matters throughout: the requested move, then overlaps, then grounding, and only then the
// ridden body, which is picked from the ground just found. Without a controller the step does
// nothing.
void KccMotor::UpdatePhase1(float deltaTime) {
    IKccMotor* controller = CharacterController.Get();
    if (!controller) return;
    Counters = {};
    const float dt = deltaTime;

    // A single NaN would spread into the position and stay there, so both carried velocities are
    // reset before use.
    if (HasNaN(BaseVelocity)) BaseVelocity = Vector3::Zero();
    if (HasNaN(attachedRigidbodyVelocity_)) attachedRigidbodyVelocity_ = Vector3::Zero();

    // Releases the entries in use before the count goes to zero. Emptying the list is what lets a
    // body be pushed again in this step.
    for (int i = 0; i < rigidbodiesPushedCount_; ++i)
        rigidbodiesPushedThisMove_[static_cast<size_t>(i)].Reset();
    rigidbodiesPushedCount_ = 0;
    // Runs before the transform is read, so a teleport made in this callback is already part of
    // the step.
    controller->BeforeCharacterUpdate(dt);

    Engine::Transform& t = GetTransform();
    transientPosition_ = t.Position();
    SetTransientRotationInternal(t.Rotation());
    rigidbodyProjectionHitCount_ = 0;
    initialSimulationPosition_ = transientPosition_;
    initialSimulationRotation_ = transientRotation_;
    overlapsCount_ = 0;
    // A pending MoveCharacter target may lie further away than the velocity reaches, so its
    // distance is passed along.
    PrepareCandidates(dt, movePositionDirty_ ? (movePositionTarget_ - transientPosition_).Magnitude() : 0.0f);

    if (movePositionDirty_) {
        if (solveMovementCollisions_) {
            // The displacement becomes a velocity that covers it in one step. It is a local copy,
            // so pushes on bodies during this move do not alter BaseVelocity.
            Vector3 v = GetVelocityFromMovement(movePositionTarget_ - transientPosition_, dt);
            if (InternalCharacterMove(v, dt) && InteractiveRigidbodyHandling)
                ProcessVelocityForRigidbodyHits(v, dt);
        } else {
            transientPosition_ = movePositionTarget_;
        }
        movePositionDirty_ = false;
    }

    // The old report must be copied before it is cleared: the probe distance, the ledge rules and
    // the landing test all compare against it.
    LastGroundingStatus.CopyFrom(GroundingStatus);
    GroundingStatus = CharacterGroundingReport{};
    GroundingStatus.GroundNormal = characterUp_;

    // Overlaps are resolved before probing, so that the ground sweep starts from a cleared
    // position.
    if (solveMovementCollisions_)
        for (int pass = 0; pass < MaxDecollisionIterations; ++pass)
            if (!ResolveOverlapPass(false)) break;

    if (solveGrounding_) {
        if (MustUnground()) {
            transientPosition_ += characterUp_ * kUngroundLift;
        } else {
            // An airborne character probes only the minimum distance, so it is not pulled down
            // early. One that was on ground and free to snap reaches further, to follow steps and
            // slopes: radius 0.5 and step height 0.8 give 0.8 plus the extra distance.
            float distance = MinimumGroundProbingDistance;
            if (!LastGroundingStatus.SnappingPrevented &&
                (LastGroundingStatus.IsStableOnGround || LastMovementIterationFoundAnyGround)) {
                distance = StepHandling != StepHandlingMethod::None
                               ? Engine::Mathf::Max(CapsuleRadius, MaxStepHeight)
                               : CapsuleRadius;
                distance += GroundDetectionExtraDistance;
            }
            ProbeGround(transientPosition_, transientRotation_, distance, GroundingStatus);
        }
        // Only on landing: the falling part is removed and the rest laid along the ground at the
        // same speed. The first line must come first, since the magnitude is read from the
        // flattened velocity.
        if (!LastGroundingStatus.IsStableOnGround && GroundingStatus.IsStableOnGround) {
            BaseVelocity = Vector3::ProjectOnPlane(BaseVelocity, characterUp_);
            BaseVelocity = GetDirectionTangentToSurface(BaseVelocity, GroundingStatus.GroundNormal) *
                           BaseVelocity.Magnitude();
        }
    }

    // Cleared only now, after the probe distance has used last step's value; this step's moves set
    // it afresh.
    LastMovementIterationFoundAnyGround = false;
    // The counter and the flag are changed after grounding has consulted MustUnground, so a
    // ForceUnground made before this step takes effect at least once.
    if (mustUngroundTimeCounter_ > 0) mustUngroundTimeCounter_ -= dt;
    mustUnground_ = false;

    // The controller sees the finished ground report here, before the ridden body is chosen.
    if (solveGrounding_) controller->PostGroundingUpdate(dt);

    if (!InteractiveRigidbodyHandling) return;

    lastAttachedRigidbody_ = attachedRigidbody_;
    // An override wins even when the character stands on something else or on nothing.
    if (Rigidbody* forced = AttachedRigidbodyOverride.Get()) {
        attachedRigidbody_ = forced;
    } else {
        // Ground that is not interactive (a kinematic body without a mover included) carries nothing: keeping
        // the previous body there would go on carrying the character with a platform it has left.
        Collider* ground = GroundingStatus.GroundCollider.Get();
        attachedRigidbody_ =
            (GroundingStatus.IsStableOnGround && ground) ? GetInteractiveRigidbody(*ground) : nullptr;
    }

    Vector3 linear;
    Vector3 angular;
    Rigidbody* attached = attachedRigidbody_.Get();
    if (attached) GetVelocityFromRigidbodyMovement(*attached, transientPosition_, dt, linear, angular);

    Rigidbody* last = lastAttachedRigidbody_.Get();
    // Leaving a body hands its velocity to the character, less that of the new body. With
    // BaseVelocity 1, going from a platform moving at 4 to one moving at 1 gives 1 + 4 - 1 = 4,
    // and the total stays 5. This must come before the old velocity is cleared below.
    if (PreserveAttachedRigidbodyMomentum && last && attached != last)
        BaseVelocity = BaseVelocity + attachedRigidbodyVelocity_ - linear;

    attachedRigidbodyVelocity_ = Vector3::Zero();
    if (attached) {
        attachedRigidbodyVelocity_ = linear;
        // Angular velocity is in radians per second and Euler takes degrees: 1 rad/s over 0.02 s
        // is about 1.15 degrees. The projection keeps only the turn about characterUp_, so a
        // tilting platform does not tilt the character.
        Vector3 forward = Quaternion::Euler(angular * Engine::Mathf::Rad2Deg * dt) * characterForward_;
        forward = Vector3::ProjectOnPlane(forward, characterUp_).Normalized();
        SetTransientRotationInternal(Quaternion::LookRotation(forward, characterUp_));
    }

    if (Collider* ground = GroundingStatus.GroundCollider.Get()) {
        Rigidbody* groundBody = ground->AttachedRigidbody();
        // Stepping onto a moving body from none: its planar velocity is taken out of BaseVelocity,
        // as it is now added separately. Running at 5 onto a platform moving at 2 the same way
        // leaves 3, for the same total of 5.
        if (groundBody && attached && groundBody == attached && !last)
            BaseVelocity -= Vector3::ProjectOnPlane(attachedRigidbodyVelocity_, characterUp_);
    }

    // The flag marks the sweep as movement caused by the ridden body and must be lowered again
    // before the character's own move.
    if (attachedRigidbodyVelocity_.SqrMagnitude() > 0) {
        isMovingFromAttachedRigidbody_ = true;
        if (solveMovementCollisions_)
            InternalCharacterMove(attachedRigidbodyVelocity_, dt);
        else
            transientPosition_ += attachedRigidbodyVelocity_ * dt;
        isMovingFromAttachedRigidbody_ = false;
    }
}

// Sweeps for ground and fills the report, changing probingPosition only when it snaps. Each hit
// overwrites the last, so if every surface is too steep the report still describes the final one
// as found but not stable.
void KccMotor::ProbeGround(Vector3& probingPosition, Quaternion atRotation, float probingDistance,
                           CharacterGroundingReport& report) {
    Vector3 direction = atRotation * Vector3::Down();
    float remaining = Engine::Mathf::Max(probingDistance, MinimumGroundProbingDistance);
    Vector3 p = probingPosition;
    int sweeps = 0;
    Engine::RaycastHit hit;
    HitStabilityReport stability;
    // The comparison allows one sweep more than the setting: a maximum of 2 gives up to three.
    while (remaining > 0 && sweeps <= MaxGroundingSweepIterations) {
        if (!CharacterGroundSweep(p, atRotation, direction, remaining, hit)) break;
        Collider& collider = *hit.collider;
        stability = HitStabilityReport{};
        EvaluateHitStability(collider, hit.normal, hit.point, p + direction * hit.distance,
                             transientRotation_, BaseVelocity, stability);

        report.FoundAnyGround = true;
        report.GroundNormal = hit.normal;
        report.InnerGroundNormal = stability.InnerNormal;
        report.OuterGroundNormal = stability.OuterNormal;
        report.GroundCollider = &collider;
        report.GroundPoint = hit.point;
        report.SnappingPrevented = false;

        if (stability.IsStable) {
            // Prevented snapping does not make the ground unstable; the character counts as
            // grounded but is not pulled onto it.
            report.SnappingPrevented = !IsStableWithSpecialCases(stability, BaseVelocity);
            report.IsStableOnGround = true;
            // Stops short of contact by the offset: a hit at 0.1 with offset 0.01 moves 0.09, so
            // later sweeps do not start in touch with the ground.
            if (!report.SnappingPrevented) probingPosition = p + direction * (hit.distance - CollisionOffset);
            if (IKccMotor* controller = CharacterController.Get())
                controller->OnGroundHit(collider, hit.normal, hit.point, stability);
            break;
        }

        // Too steep: slide the probe down the slope a little further.
        const Geometry::ProbeRebound rebound =
            Geometry::ReboundOnSteepGround(direction, hit.distance, hit.normal, atRotation * Vector3::Up(),
                                           remaining, CollisionOffset, GroundProbeReboundDistance);
        // Zero remaining distance ends the loop.
        remaining = rebound.remaining;
        direction = rebound.direction;
        p += rebound.move;
        ++sweeps;
    }
}

bool KccMotor::IsStableWithSpecialCases(HitStabilityReport& r, Vector3 velocity) {
    const Geometry::LedgeRules rules{LedgeAndDenivelationHandling, MaxVelocityForLedgeSnap,
                                     MaxStableDistanceFromLedge, MaxStableDenivelationAngle};
    // Compares against the previous step's ground, which UpdatePhase1 has saved before it probes.
    return Geometry::IsStableWithSpecialCases(r, velocity, rules, LastGroundingStatus);
}

// Gives the velocity that moves atPoint along with the body for one step. Both outputs are zeroed
// first, so they are defined even for a step of no length.
void KccMotor::GetVelocityFromRigidbodyMovement(Rigidbody& body, Vector3 atPoint, float deltaTime,
                                                Vector3& linear, Vector3& angular) const {
    linear = Vector3::Zero();
    angular = Vector3::Zero();
    if (deltaTime <= 0) return;
    linear = body.Velocity();
    angular = body.AngularVelocity();
    // A mover supplies the velocities for its kinematic body in place of the body's own.
    if (body.IsKinematic())
        if (const KccMover* mover = body.GetComponent<KccMover>()) {
            linear = mover->Velocity();
            angular = mover->AngularVelocity();
        }
    if (angular.SqrMagnitude() >= 1e-10f) {
        const Vector3 c = body.WorldCenterOfMass();
        const Quaternion q = Quaternion::Euler(angular * Engine::Mathf::Rad2Deg * deltaTime);
        // Takes the straight line to where the point ends up, not the tangent. A quarter turn in
        // one second at distance 1 gives about 1.41 instead of 1.57, so the character stays on the
        // circle instead of drifting outward.
        const Vector3 moved = c + q * (atPoint - c);
        linear += (moved - atPoint) / deltaTime;
    }
}

}  // namespace Ketterbol::Kcc

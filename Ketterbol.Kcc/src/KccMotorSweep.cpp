// The swept move and the analysis of every surface the capsule meets: ground, steps, ledges, walls, creases.
#include <Ketterbol/Kcc/KccMotor.h>

#include <Ketterbol/Kcc/KccGeometry.h>

#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

namespace Ketterbol::Kcc {

using Engine::Collider;
using Engine::Quaternion;
using Engine::RaycastHit;
using Engine::Rigidbody;
using Engine::Vector3;

// Moves the capsule along a velocity by repeated sweeps, and judges and answers what it touches on
// the way. Each pass advances to just short of the nearest hit, has the surface judged for ground,
// ledge and step, then either climbs the step or bends the velocity and shortens the distance
// left. The hit report ties the parts together: the ledge and step probes fill it, and the move
// reads it to choose between climbing and blocking. The probes share internalCharacterHits_ and
// internalProbedColliders_ as scratch space, so a result needed after another query has to be
// copied out first.
bool KccMotor::InternalCharacterMove(Vector3& v, float deltaTime) {
    if (deltaTime <= 0) return false;
    if (HasPlanarConstraint) v = Vector3::ProjectOnPlane(v, PlanarConstraintAxis.Normalized());

    // The loop works on a unit direction and a distance in place of the velocity.
    // InternalHandleVelocityProjection updates both whenever v bends, so the three have to stay in
    // step.
    Vector3 direction = v.Normalized();
    const Vector3 originalDirection = direction;
    float remaining = v.Magnitude() * deltaTime;
    Vector3 p = transientPosition_;
    MovementSweepState sweepState = MovementSweepState::Initial;
    Vector3 previousVelocity;
    Vector3 previousObstructionNormal;
    bool previousHitIsStable = false;
    bool completed = true;

    // Overlaps resolved earlier in this step act as hits already met.
    for (int i = 0; i < overlapsCount_; ++i) {
        const Vector3 n = overlaps_[static_cast<size_t>(i)].Normal;
        // An overlap the motion already leaves, or slides along, must not bend the velocity.
        if (Vector3::Dot(n, direction) >= 0) continue;
        const bool stable = IsStableOnNormal(n) && !MustUnground();
        const Vector3 o = GetObstructionNormal(n, stable);
        // The copy is taken before the call because the projection changes v in place. The
        // previous-hit values are updated after it, since the projection has to see the earlier
        // hit and not this one when two surfaces meet.
        const Vector3 before = v;
        InternalHandleVelocityProjection(stable, n, o, originalDirection, sweepState, previousHitIsStable,
                                         previousVelocity, previousObstructionNormal, v, remaining,
                                         direction);
        previousHitIsStable = stable;
        previousVelocity = before;
        previousObstructionNormal = o;
    }

    Engine::CapsuleCollider* capsule = Capsule.Get();
    IKccMotor* controller = CharacterController.Get();
    std::span<Collider*> probed(internalProbedColliders_);
    int sweeps = 0;
    bool hitSomething = true;
    while (remaining > 0 && sweeps <= MaxMovementIterations && hitSomething) {
        bool found = false;
        RaycastHit hit;

        // Colliders touching the capsule at the start need a test of their own: the sweep's filter
        // drops hits whose distance is not above zero, so it could pass over them.
        if (CheckMovementInitialOverlaps && capsule) {
            const int k = CharacterCollisionsOverlap(p, transientRotation_, probed);
            // Dots of unit vectors stay within -1 and 1, so with 2 as the start the first opposing
            // overlap wins. After that the one that opposes the motion most is kept.
            float smallestDot = 2;
            for (int i = 0; i < k; ++i) {
                Collider& other = *probed[static_cast<size_t>(i)];
                Vector3 d;
                float s = 0;
                ++Counters.queries;
                if (!physics_->ComputePenetration(*capsule, p, transientRotation_, other, d, s)) continue;
                const float dot = Vector3::Dot(direction, d);
                if (dot < 0 && dot < smallestDot) {
                    smallestDot = dot;
                    hit.normal = d;
                    hit.distance = 0;
                    hit.collider = &other;
                    // An overlap has no single contact point, so one is built from the capsule's
                    // centre, shifted by the separation vector.
                    hit.point = p + transientRotation_ * toCapsuleCenter_ + d * s;
                    found = true;
                }
            }
        }
        if (!found) {
            RaycastHit closest;
            // The sweep looks CollisionOffset past the move, so that a wall just beyond its end
            // still keeps its gap. With 0.5 left, an offset of 0.01 and a wall at 0.505, the 0.51
            // sweep finds the wall and the capsule stops at 0.495. A sweep of 0.5 would miss it
            // and leave a gap of 0.005.
            if (CharacterCollisionsSweep(p, transientRotation_, direction, remaining + CollisionOffset,
                                         closest, internalCharacterHits_) > 0) {
                hit = closest;
                found = true;
            }
        }

        if (!found) {
            hitSomething = false;
        } else {
            Collider& collider = *hit.collider;
            // A hit nearer than the offset gives an advance of zero instead of a step backwards.
            // Initial overlaps, at distance 0, also end up here.
            const Vector3 advance = direction * Engine::Mathf::Max(0.0f, hit.distance - CollisionOffset);
            p += advance;
            remaining -= advance.Magnitude();

            HitStabilityReport report;
            // The surface is judged from the advanced position and with the velocity from before
            // this hit bends it.
            EvaluateHitStability(collider, hit.normal, hit.point, p, transientRotation_, v, report);

            bool climbed = false;
            const bool step =
                solveGrounding_ && StepHandling != StepHandlingMethod::None && report.ValidStepDetected;
            const Vector3 face = step ? StepFaceNormal(hit, p) : hit.normal;
            if (step &&
                Geometry::IsVerticalObstruction(face, characterUp_, CorrelationForVerticalObstruction)) {
                const Vector3 start =
                    Geometry::StepUpStart(p, face, characterUp_, SteppingForwardDistance, MaxStepHeight);
                RaycastHit stepClosest;
                // This sweep overwrites internalCharacterHits_. The blocking hit survives because
                // it was copied into a local.
                const int n =
                    CharacterCollisionsSweep(start, transientRotation_, -characterUp_, MaxStepHeight,
                                             stepClosest, internalCharacterHits_, 0, true);
                const Collider* stepped = report.SteppedCollider.Get();
                for (int i = 0; i < n && stepped; ++i) {
                    const RaycastHit& stepHit = internalCharacterHits_[static_cast<size_t>(i)];
                    // The climb has to land on the collider the step check approved. Hits on other
                    // colliders are passed over, even nearer ones.
                    if (stepHit.collider != stepped) continue;
                    // Lands CollisionOffset above the step. With start 0.5 above p, a hit at 0.2
                    // and an offset of 0.01, the capsule comes down 0.19 and ends 0.31 higher than
                    // it was.
                    p = start - characterUp_ * (stepHit.distance - CollisionOffset);
                    // The rise was made by placing the capsule, so the vertical part of the
                    // velocity goes. The distance left stays as it was, and the next pass spends
                    // it from the top of the step.
                    v = Vector3::ProjectOnPlane(v, characterUp_);
                    direction = v.Normalized();
                    climbed = true;
                    break;
                }
            }

            // A valid step whose top the step-up sweep did not find blocks like any other hit.
            if (!climbed) {
                const Vector3 o = GetObstructionNormal(hit.normal, report.IsStable);
                if (controller) controller->OnMovementHit(collider, hit.normal, hit.point, report);
                // The body is told of the hit with the velocity at impact, so this has to come
                // before the projection below changes v.
                if (InteractiveRigidbodyHandling)
                    if (Rigidbody* body = collider.AttachedRigidbody())
                        StoreRigidbodyHit(*body, v, hit.point, o, report);
                const bool stable = report.IsStable && !MustUnground();
                const Vector3 before = v;
                InternalHandleVelocityProjection(stable, hit.normal, o, originalDirection, sweepState,
                                                 previousHitIsStable, previousVelocity,
                                                 previousObstructionNormal, v, remaining, direction);
                previousHitIsStable = stable;
                previousVelocity = before;
                previousObstructionNormal = o;
            }
            hitSomething = true;
        }

        ++sweeps;
        ++Counters.sweeps;
        // The loop admits a pass while sweeps equals the limit, so with MaxMovementIterations at 5
        // the sixth pass is the last, and the one that enters this branch.
        if (sweeps > MaxMovementIterations) {
            ++Counters.iterationsExceeded;
            if (KillRemainingMovementWhenExceedMaxMovementIterations) remaining = 0;
            if (KillVelocityWhenExceedMaxMovementIterations) v = Vector3::Zero();
            completed = false;
        }
    }

    // A pass that finds nothing ends the loop without spending the distance left, so that clear
    // stretch is added here.
    transientPosition_ = p + direction * remaining;
    return completed;
}

// A step's top edge met by the rounded bottom just under its centre (a step about as high as the radius,
// less the skin) gives a contact normal leaning up although the face below the edge is a wall; the step-up
// is judged on that face.
Vector3 KccMotor::StepFaceNormal(const RaycastHit& hit, Vector3 position) {
    if (Geometry::IsVerticalObstruction(hit.normal, characterUp_, CorrelationForVerticalObstruction))
        return hit.normal;
    const Vector3 inner = Vector3::ProjectOnPlane(hit.normal, characterUp_).Normalized();
    const float above =
        Vector3::Dot(hit.point - (position + transientRotation_ * toCapsuleBottom_), characterUp_);
    // A normal parallel to the up axis gives no horizontal direction to probe in, and a contact at
    // or below the capsule's bottom has no face under it to look for.
    if (inner.SqrMagnitude() == 0 || above <= 0) return hit.normal;
    // Half the contact's height caps the drop, so the ray stays above the capsule's bottom on low
    // edges. With SecondaryProbesVertical at 0.02, an edge 0.3 up is probed 0.02 below the
    // contact, an edge 0.01 up only 0.005 below.
    const float below = Engine::Mathf::Min(SecondaryProbesVertical, above / 2);
    RaycastHit ray;
    // The ray starts CollisionOffset in front of the face and ends as far behind it, so it meets
    // the face without reaching for distant geometry. If it misses the collider that was hit, the
    // contact normal stands.
    const int n = CharacterCollisionsRaycast(hit.point - characterUp_ * below + inner * CollisionOffset,
                                             -inner, 2 * CollisionOffset, ray, internalCharacterHits_);
    for (int i = 0; i < n; ++i) {
        const RaycastHit& h = internalCharacterHits_[static_cast<size_t>(i)];
        if (h.collider == hit.collider) return h.normal;
    }
    return hit.normal;
}

// Bends v for one hit and keeps the remaining distance and direction in line with it. A stable hit
// is projected by itself. An unstable one goes through a state carried from hit to hit, which
// takes the previous surface into account.
void KccMotor::InternalHandleVelocityProjection(bool stableOnHit, Vector3 hitNormal,
                                                Vector3 obstructionNormal, Vector3 originalDirection,
                                                MovementSweepState& sweepState, bool previousHitIsStable,
                                                Vector3 previousVelocity, Vector3 previousObstructionNormal,
                                                Vector3& v, float& remaining, Vector3& direction) {
    (void)hitNormal;
    (void)originalDirection;
    // Also guards the division by the old speed further down.
    if (v.SqrMagnitude() <= 0) return;
    const Vector3 before = v;
    const bool grounded = GroundingStatus.IsStableOnGround && !MustUnground();

    if (stableOnHit) {
        LastMovementIterationFoundAnyGround = true;
        HandleVelocityProjection(v, obstructionNormal, true);
    } else {
        sweepState = Geometry::ProjectAfterUnstableHit(v, obstructionNormal, sweepState, previousHitIsStable,
                                                       previousVelocity, previousObstructionNormal, grounded,
                                                       [this](Vector3& velocity, Vector3 o, bool stable) {
                                                           HandleVelocityProjection(velocity, o, stable);
                                                       });
    }

    if (HasPlanarConstraint) v = Vector3::ProjectOnPlane(v, PlanarConstraintAxis.Normalized());
    // Distance shrinks in proportion to speed, so the move keeps to its time step: when a speed of
    // 5 becomes 3, a remaining 0.5 becomes 0.3. A velocity projected to zero leaves no distance,
    // which ends the sweep loop.
    remaining = remaining * v.Magnitude() / before.Magnitude();
    direction = v.Normalized();
}

void KccMotor::HandleVelocityProjection(Vector3& v, Vector3 o, bool stableOnHit) {
    v = Geometry::ProjectVelocity(v, o, stableOnHit, GroundingStatus.IsStableOnGround && !MustUnground(),
                                  GroundingStatus.GroundNormal, characterUp_);
}

// The crease direction is written even when valid comes back false, so callers have to test valid
// first.
void KccMotor::EvaluateCrease(Vector3 cur, Vector3 prev, Vector3 nCur, Vector3 nPrev, bool curStable,
                              bool prevStable, bool characterStable, bool& valid, Vector3& crease) const {
    const Geometry::Crease c =
        Geometry::EvaluateCrease(cur, prev, nCur, nPrev, curStable, prevStable, characterStable);
    valid = c.valid;
    crease = c.direction;
}

void KccMotor::RestrictVectorToPlane(Vector3& vector, Vector3 toPlane) {
    vector = Geometry::RestrictVectorToPlane(vector, toPlane);
}

// Fills the report in a fixed order: the slope of the contact, then the ledge probes, which may
// withdraw stability, then the step search, which may grant it. The controller is handed the
// report last, after the motor's own verdict.
void KccMotor::EvaluateHitStability(Collider& collider, Vector3 n, Vector3 point, Vector3 position,
                                    Quaternion rotation, Vector3 velocity, HitStabilityReport& r) {
    // Without ground solving the hit counts as unstable and the rest of the report keeps its
    // defaults. Steps are not searched and the controller is not asked.
    if (!solveGrounding_) {
        r.IsStable = false;
        return;
    }
    const Vector3 up = rotation * Vector3::Up();
    // Points horizontally from the surface back towards the character, so minus inner leads over
    // the obstacle. For a contact facing straight up it is zero, and both ledge rays then fall on
    // the same line.
    const Vector3 inner = Vector3::ProjectOnPlane(n, up).Normalized();

    r.IsStable = IsStableOnNormal(n);
    r.InnerNormal = n;
    r.OuterNormal = n;
    r.FoundInnerNormal = false;
    r.FoundOuterNormal = false;

    if (LedgeAndDenivelationHandling) {
        const float depth = StepHandling != StepHandlingMethod::None ? MaxStepHeight : MinDistanceForLedge;
        bool innerStable = false;
        bool outerStable = false;
        RaycastHit ray;
        // Starting above the contact keeps the ray's origin out of the surface, and the added
        // length makes up for it. With a depth of 0.5 and SecondaryProbesVertical at 0.02, the
        // 0.52 ray reaches 0.5 below the contact.
        if (CharacterCollisionsRaycast(
                point + up * SecondaryProbesVertical + inner * SecondaryProbesHorizontal, -up,
                depth + SecondaryProbesVertical, ray, internalCharacterHits_) > 0) {
            r.InnerNormal = ray.normal;
            r.FoundInnerNormal = true;
            innerStable = IsStableOnNormal(ray.normal);
        }
        if (CharacterCollisionsRaycast(
                point + up * SecondaryProbesVertical - inner * SecondaryProbesHorizontal, -up,
                depth + SecondaryProbesVertical, ray, internalCharacterHits_) > 0) {
            r.OuterNormal = ray.normal;
            r.FoundOuterNormal = true;
            outerStable = IsStableOnNormal(ray.normal);
        }

        Geometry::EvaluateLedge(r, innerStable, outerStable, n, point, position + rotation * toCapsuleBottom_,
                                up, characterUp_, velocity);
        if (r.IsStable) r.IsStable = IsStableWithSpecialCases(r, velocity);
    }

    if (StepHandling != StepHandlingMethod::None && !r.IsStable) {
        const Rigidbody* body = collider.AttachedRigidbody();
        // Dynamic bodies are not searched for steps; static colliders and kinematic bodies are.
        if (!body || body->IsKinematic()) {
            DetectSteps(position, rotation, point, inner, r);
            if (r.ValidStepDetected) r.IsStable = true;
        }
    }

    if (IKccMotor* controller = CharacterController.Get())
        controller->ProcessHitStabilityReport(collider, n, point, position, rotation, r);
}

void KccMotor::DetectSteps(Vector3 position, Quaternion rotation, Vector3 point, Vector3 inner,
                           HitStabilityReport& r) {
    const Vector3 up = rotation * Vector3::Up();
    // The candidates get a buffer of their own: the validity probes reuse the hit buffer.
    std::span<RaycastHit> candidates(stepCandidateHits_);
    RaycastHit closest;
    Collider* stepCollider = nullptr;

    Vector3 start = Geometry::StandardStepProbeStart(point, position, up, MaxStepHeight, CollisionOffset * 3);
    // Sweeps the capsule down from step height, over stable ground layers alone. The hits are the
    // possible step tops, which CheckStepValidity then tests.
    int n = CharacterCollisionsSweep(start, rotation, -up, MaxStepHeight + CollisionOffset, closest,
                                     candidates, 0, true);
    if (CheckStepValidity(n, position, rotation, inner, start, stepCollider)) {
        r.ValidStepDetected = true;
        r.SteppedCollider = stepCollider;
    }

    // The second probe starts from the character's own position instead of the contact point, and
    // runs only when the first found no valid step. It refills the candidate buffer, which the
    // first check has used up by then.
    if (StepHandling == StepHandlingMethod::Extra && !r.ValidStepDetected) {
        start = Geometry::ExtraStepProbeStart(position, up, inner, MaxStepHeight, MinRequiredStepDepth);
        n = CharacterCollisionsSweep(start, rotation, -up, MaxStepHeight - CollisionOffset, closest,
                                     candidates, 0, true);
        if (CheckStepValidity(n, position, rotation, inner, start, stepCollider)) {
            r.ValidStepDetected = true;
            r.SteppedCollider = stepCollider;
        }
    }
}

// Looks for a place to stand among the first nbStepHits entries of stepCandidateHits_, and
// reorders them as it rejects some. The tests run in order, and a failed one spares the later
// queries for that candidate.
bool KccMotor::CheckStepValidity(int nbStepHits, Vector3 position, Quaternion rotation, Vector3 inner,
                                 Vector3 start, Collider*& hitCollider) {
    hitCollider = nullptr;
    const Vector3 up = rotation * Vector3::Up();
    if (nbStepHits <= 0) return false;
    std::span<Collider*> probed(internalProbedColliders_);
    int remaining = nbStepHits;

    while (remaining > 0) {
        // The sweep went down, so the farthest hit is the lowest top, and the smallest rise is
        // tried first.
        const int index = Geometry::FarthestCandidate(stepCandidateHits_, remaining);
        const RaycastHit candidate = stepCandidateHits_[static_cast<size_t>(index)];
        const Vector3 at = start - up * (candidate.distance - CollisionOffset);
        RaycastHit probe;

        bool valid = CharacterCollisionsOverlap(at, rotation, probed) <= 0;
        if (valid) {
            // The ray comes down just past the edge, on the step's side. The surface there has to
            // be stable, as the edge contact's own normal may lean.
            valid =
                CharacterCollisionsRaycast(
                    candidate.point + up * SecondaryProbesVertical - inner * SecondaryProbesHorizontal, -up,
                    MaxStepHeight + SecondaryProbesVertical, probe, internalCharacterHits_, true) > 0 &&
                IsStableOnNormal(probe.normal);
        }
        if (valid) {
            // Checks the head room for the rise. With MaxStepHeight at 0.5 and a candidate at 0.2,
            // the capsule must be free to go up 0.3. A length of zero or less finds nothing and so
            // passes.
            valid = CharacterCollisionsSweep(position, rotation, up, MaxStepHeight - candidate.distance,
                                             probe, internalCharacterHits_) <= 0;
        }
        // Unless stepping without stable grounding is allowed, stable ground is also needed on the
        // near side: under the capsule's axis or, failing that, just in front of the step's edge.
        if (valid && !AllowSteppingWithoutStableGrounding) {
            const bool underCharacter =
                CharacterCollisionsRaycast(position + Vector3::Project(at - position, up), -up, MaxStepHeight,
                                           probe, internalCharacterHits_, true) > 0 &&
                IsStableOnNormal(probe.normal);
            valid = underCharacter ||
                    (CharacterCollisionsRaycast(candidate.point + inner * SecondaryProbesHorizontal, -up,
                                                MaxStepHeight, probe, internalCharacterHits_, true) > 0 &&
                     IsStableOnNormal(probe.normal));
        }
        if (valid) {
            hitCollider = candidate.collider;
            return true;
        }
        // The last candidate fills the rejected slot, so the live ones stay at the front: with
        // three left and index 0 rejected, entry 2 moves to 0 and two remain.
        stepCandidateHits_[static_cast<size_t>(index)] =
            stepCandidateHits_[static_cast<size_t>(remaining - 1)];
        --remaining;
    }
    return false;
}

}  // namespace Ketterbol::Kcc

// Phase 2 of a motor's step: rotation, velocity, the swept move, pushes on rigid bodies.
#include <Ketterbol/Kcc/KccMotor.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccMover.h>

namespace Ketterbol::Kcc {

using Engine::Collider;
using Engine::RaycastHit;
using Engine::Rigidbody;
using Engine::Vector3;

// Rotation comes first because the overlap queries use it, then overlaps, the controller's
// velocity, the move and the pushes. Relies on the hit counters and start pose that UpdatePhase1
// has reset.
void KccMotor::UpdatePhase2(float deltaTime) {
    IKccMotor* controller = CharacterController.Get();
    if (!controller) return;
    const float dt = deltaTime;

    controller->UpdateRotation(transientRotation_, dt);
    // The controller has written straight into transientRotation_, so the axes are derived again
    // here.
    SetTransientRotationInternal(transientRotation_);
    if (moveRotationDirty_) {
        SetTransientRotationInternal(moveRotationTarget_);
        moveRotationDirty_ = false;
    }

    PrepareCandidates(dt);
    // Marks where the hits from the overlap passes begin; those before it come from phase 1 and
    // keep their velocity.
    const int overlapHitsBegin = rigidbodyProjectionHitCount_;
    if (solveMovementCollisions_ && InteractiveRigidbodyHandling) {
        // A ridden body that rose during the step lifts the character first.
        if (Rigidbody* attached = attachedRigidbody_.Get()) {
            // The sweep starts r above the character and runs r down, so a hit short of r means
            // the ground has come up. With r 0.5 and a hit at 0.4 the character rises 0.1 plus the
            // offset.
            const float r = QueryRadius();
            RaycastHit hit;
            if (CharacterGroundSweep(transientPosition_ + characterUp_ * r, transientRotation_, -characterUp_,
                                     r, hit) &&
                hit.collider->AttachedRigidbody() == attached && IsStableOnNormal(hit.normal))
                transientPosition_ += characterUp_ * (r - hit.distance) + characterUp_ * CollisionOffset;
        }
        for (int pass = 0; pass < MaxDecollisionIterations; ++pass)
            if (!ResolveOverlapPass(true)) break;
    }

    // Taken before the move, so that only hits from the overlap passes get the new velocity below.
    const int overlapHitsEnd = rigidbodyProjectionHitCount_;

    controller->UpdateVelocity(BaseVelocity, dt);
    // Tiny leftovers become exactly zero, which also skips the move below.
    if (BaseVelocity.Magnitude() < MinVelocityMagnitude) BaseVelocity = Vector3::Zero();

    // The pushes below change this step's velocity, so the bodies that moved into the character are met with
    // it, not with the previous step's. With the older one, a platform pushing a character would only give it
    // its speed every other step: the previous step's push already matched it, and the body counts once a
    // step.
    for (int i = overlapHitsBegin; i < overlapHitsEnd; ++i)
        internalRigidbodyProjectionHits_[static_cast<size_t>(i)].HitVelocity = Velocity();

    if (BaseVelocity.SqrMagnitude() > 0) {
        // The controller may have sped the character up (a jump): reach as far as the move does.
        if (solveMovementCollisions_) PrepareCandidates(dt);
        if (solveMovementCollisions_)
            InternalCharacterMove(BaseVelocity, dt);
        else
            transientPosition_ += BaseVelocity * dt;
    }

    // Outside the test above, so that a body moving into a standing character still pushes it.
    if (InteractiveRigidbodyHandling) ProcessVelocityForRigidbodyHits(BaseVelocity, dt);

    // Removes whatever the whole step, phase 1 included, moved along the axis. With axis (0,0,1),
    // a displacement of (1,0,0.2) becomes (1,0,0). It comes after the sweeps, so the corrected
    // position is not swept again.
    if (HasPlanarConstraint)
        transientPosition_ = initialSimulationPosition_ +
                             Vector3::ProjectOnPlane(transientPosition_ - initialSimulationPosition_,
                                                     PlanarConstraintAxis.Normalized());

    if (DiscreteCollisionEvents) {
        std::span<Collider*> probed(internalProbedColliders_);
        // The query is given twice CollisionOffset because resolved contacts are left one offset
        // apart, and a query at the bare size would miss them.
        const int n =
            CharacterCollisionsOverlap(transientPosition_, transientRotation_, probed, CollisionOffset * 2);
        for (int i = 0; i < n; ++i) controller->OnDiscreteCollisionDetected(*probed[static_cast<size_t>(i)]);
    }

    // Called last, so the controller sees the final position and velocity of the step.
    controller->AfterCharacterUpdate(dt);
}

// Keeps a contact for ProcessVelocityForRigidbodyHits. Once the array is full further hits are
// dropped, and only IsStable is read from the report.
void KccMotor::StoreRigidbodyHit(Rigidbody& body, Vector3 hitVelocity, Vector3 hitPoint,
                                 Vector3 obstructionNormal, const HitStabilityReport& report) {
    if (rigidbodyProjectionHitCount_ >= static_cast<int>(internalRigidbodyProjectionHits_.size())) return;
    // Other characters are never pushed.
    if (body.GetComponent<KccMotor>()) return;
    RigidbodyProjectionHit& hit =
        internalRigidbodyProjectionHits_[static_cast<size_t>(rigidbodyProjectionHitCount_++)];
    hit.Rigidbody = &body;
    hit.HitPoint = hitPoint;
    hit.EffectiveHitNormal = obstructionNormal;
    hit.HitVelocity = hitVelocity;
    hit.StableOnHit = report.IsStable;
}

// Turns the stored contacts into changes of velocity for the character and the bodies. A body
// counts once per step even if it was hit several times or in both phases, because the pushed list
// is emptied only in UpdatePhase1.
void KccMotor::ProcessVelocityForRigidbodyHits(Vector3& velocity, float deltaTime) {
    for (int i = 0; i < rigidbodyProjectionHitCount_; ++i) {
        const RigidbodyProjectionHit& hit = internalRigidbodyProjectionHits_[static_cast<size_t>(i)];
        Rigidbody* body = hit.Rigidbody.Get();  // null once the body is gone
        // The ridden body is left out, since its motion already reaches the character through
        // attachedRigidbodyVelocity_.
        if (!body || attachedRigidbody_ == body) continue;
        bool pushed = false;
        for (int j = 0; j < rigidbodiesPushedCount_ && !pushed; ++j)
            pushed = rigidbodiesPushedThisMove_[static_cast<size_t>(j)] == body;
        if (pushed) continue;
        if (rigidbodiesPushedCount_ < static_cast<int>(rigidbodiesPushedThisMove_.size()))
            rigidbodiesPushedThisMove_[static_cast<size_t>(rigidbodiesPushedCount_++)] = body;

        // The ratio is the body's share of the change. It stays 0 for kinematic bodies, so the
        // character takes all of it.
        float ratio = 0;
        Vector3 bodyVelocity;
        if (body->IsKinematic()) {
            const KccMover* mover = body->GetComponent<KccMover>();
            bodyVelocity = mover ? mover->Velocity() : body->Velocity();
        } else {
            bodyVelocity = body->Velocity();
            if (RigidbodyInteractionType == Kcc::RigidbodyInteractionType::Kinematic) {
                // The character acts as if it could not be moved, and the body takes the whole
                // change.
                ratio = 1;
            } else {
                const float m = SimulatedCharacterMass;
                const float sum = m + body->Mass();
                // A character mass of 1 against a body of 3 gives the body 0.25 of the change. If
                // the masses add up to nothing, an even split avoids dividing by zero.
                ratio = sum <= 0 ? 0.5f : m / sum;
            }
        }

        Vector3 onCharacter;
        Vector3 onBody;
        ComputeCollisionResolutionForHitBody(hit.EffectiveHitNormal, hit.HitVelocity, bodyVelocity, ratio,
                                             onCharacter, onBody);
        velocity += onCharacter;
        // The change is already a velocity shared out by mass, so it is applied as one; a force
        // mode that divides by mass would count the mass twice.
        if (!body->IsKinematic())
            body->AddForceAtPosition(onBody, hit.HitPoint, Engine::ForceMode::VelocityChange);
        if (RigidbodyInteractionType == Kcc::RigidbodyInteractionType::SimulatedDynamic)
            HandleSimulatedRigidbodyInteraction(velocity, hit, deltaTime);
    }
}

// Shares out the closing speed along the normal n, which points from the body to the character.
// With n = (1,0,0), character speed -4, body at rest and ratio 0.25, onCharacter is -4 + 3 = -1
// and onBody is -1. If the sweep has already taken the normal part out of the velocity, both go on
// at -1.
void KccMotor::ComputeCollisionResolutionForHitBody(Vector3 n, Vector3 characterVelocity,
                                                    Vector3 bodyVelocity, float ratio, Vector3& onCharacter,
                                                    Vector3& onBody) {
    onCharacter = Vector3::Zero();
    onBody = Vector3::Zero();
    const float c = Vector3::Dot(characterVelocity, n);
    const float b = Vector3::Dot(bodyVelocity, n);
    // Puts back the speed into the surface, so that the share added below starts from the velocity
    // at the hit.
    if (c < 0) onCharacter = n * c;
    // Only while the gap is closing. A body at 3 catching a character at 1 with ratio 0 adds 2,
    // which brings the character to the body's speed.
    if (c < b) {
        onCharacter += n * (b - c) * (1 - ratio);
        onBody = -n * (b - c) * ratio;
    }
}

void KccMotor::HandleSimulatedRigidbodyInteraction(Vector3& processedVelocity,
                                                   const RigidbodyProjectionHit& hit, float deltaTime) {
    (void)processedVelocity;
    (void)hit;
    (void)deltaTime;
}

}  // namespace Ketterbol::Kcc

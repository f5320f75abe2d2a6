// The motor's capsule and ray queries and the collider filter every query result passes through.
#include <Ketterbol/Kcc/KccMotor.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccMover.h>

namespace Ketterbol::Kcc {

using Engine::Collider;
using Engine::Quaternion;
using Engine::Rigidbody;
using Engine::Vector3;

Rigidbody* KccMotor::GetInteractiveRigidbody(Collider& onCollider) const {
    Rigidbody* body = onCollider.AttachedRigidbody();
    if (!body) return nullptr;
    if (body->GetComponent<KccMover>() || !body->IsKinematic()) return body;
    return nullptr;
}

bool KccMotor::CheckIfColliderValidForCollisions(Collider& coll) {
    if (IsOwnCapsule(&coll)) return false;
    return InternalIsColliderValidForCollisions(coll);
}

bool KccMotor::InternalIsColliderValidForCollisions(Collider& coll) {
    if (Rigidbody* body = coll.AttachedRigidbody()) {
        if (isMovingFromAttachedRigidbody_) {
            if (!body->IsKinematic() || attachedRigidbody_ == body) return false;
        } else if (RigidbodyInteractionType == Kcc::RigidbodyInteractionType::Kinematic &&
                   !body->IsKinematic()) {
            body->WakeUp();
            return false;
        }
    }
    // Whatever the rules above let through, colliders of bodies included, is the controller's to judge.
    IKccMotor* controller = CharacterController.Get();
    return controller ? controller->IsColliderValidForCollisions(coll) : true;
}

bool KccMotor::IsOwnCapsule(const Collider* c) const {
    const Engine::CapsuleCollider* capsule = Capsule.Get();
    return capsule && static_cast<const Collider*>(capsule) == c;
}

// The filter runs for every hit the query met, touching ones included: it wakes the dynamic bodies a
// Kinematic character passes through, and a body the capsule merely touches must wake as well.
bool KccMotor::ValidHit(const Engine::RaycastHit& hit) {
    const bool colliderValid = CheckIfColliderValidForCollisions(*hit.collider);
    return colliderValid && hit.distance > 0;
}

void KccMotor::PrepareCandidates(float deltaTime, float extraReach) {
    // Everything a step asks lies within the capsule's bounds grown by how far it may move (its velocity, a
    // pending move) and how far its probes reach past it (the ground probe and its backstep, steps, ledge
    // rays). A query outside the bounds still gets its answer, from the whole world.
    const float probes = Engine::Mathf::Max(CapsuleRadius, MaxStepHeight) + GroundDetectionExtraDistance +
                         GroundProbingBackstepDistance + GroundProbeReboundDistance +
                         SecondaryProbesVertical + 2 * CollisionOffset;
    // A move of at least kMinMoveReach is allowed for, so a character that was slowed (blocked, landing)
    // and walks on at its usual speed does not need a second gathering before its move.
    constexpr float kMinMoveReach = 0.1f;
    const float move =
        Engine::Mathf::Max(Velocity().Magnitude() * Engine::Mathf::Max(deltaTime, 0.0f), kMinMoveReach);
    const float reach = move + extraReach + probes;
    const KccCapsule c = CapsuleAt(transientPosition_, transientRotation_, 0);
    const Vector3 grow = Vector3::One() * (c.radius + reach);
    const uint64_t gathers = candidates_.Gathers();
    // The slack keeps the region serving when the character has moved a little since (phase 1's snapping
    // and carrying, before phase 2).
    constexpr float kSlack = 0.1f;
    physics_->PrepareCandidates(candidates_, Vector3::Min(c.bottom, c.top) - grow,
                                Vector3::Max(c.bottom, c.top) + grow, kSlack);
    Counters.gathers += static_cast<int>(candidates_.Gathers() - gathers);
}

float KccMotor::QueryRadius() const {
    const Engine::CapsuleCollider* capsule = Capsule.Get();
    return capsule ? capsule->Radius() : CapsuleRadius;
}

KccCapsule KccMotor::CapsuleAt(Vector3 position, Quaternion rotation, float inflate) const {
    KccCapsule c{position + rotation * toCapsuleBottomHemi_, position + rotation * toCapsuleTopHemi_,
                 QueryRadius(), Capsule.Get()};
    if (inflate != 0.0f) {
        c.bottom += rotation * Vector3::Down() * inflate;
        c.top += rotation * Vector3::Up() * inflate;
        c.radius += inflate;
    }
    return c;
}

// Removes invalid results walking from the last to the first: the current last valid result takes the place
// of each invalid one, so the valid ones stay at the front. Returns their count.
namespace {

int Compact(std::span<Engine::RaycastHit> hits, int count, auto&& valid) {
    int kept = count;
    for (int i = count - 1; i >= 0; --i) {
        if (valid(hits[static_cast<size_t>(i)])) continue;
        --kept;
        if (i < kept) hits[static_cast<size_t>(i)] = hits[static_cast<size_t>(kept)];
    }
    return kept;
}

int CompactColliders(std::span<Collider*> colliders, int count, auto&& valid) {
    int kept = count;
    for (int i = count - 1; i >= 0; --i) {
        if (valid(*colliders[static_cast<size_t>(i)])) continue;
        --kept;
        if (i < kept) colliders[static_cast<size_t>(i)] = colliders[static_cast<size_t>(kept)];
    }
    return kept;
}

const Engine::RaycastHit* Nearest(std::span<const Engine::RaycastHit> hits, int count) {
    const Engine::RaycastHit* best = nullptr;
    for (int i = 0; i < count; ++i)
        if (!best || hits[static_cast<size_t>(i)].distance < best->distance)
            best = &hits[static_cast<size_t>(i)];
    return best;
}

}  // namespace

int KccMotor::CharacterCollisionsOverlap(Vector3 position, Quaternion rotation,
                                         std::span<Collider*> overlappedColliders, float inflate,
                                         bool acceptOnlyStableGroundLayer) {
    uint32_t layers = CollidableLayers;
    if (acceptOnlyStableGroundLayer) layers &= StableGroundLayers;
    ++Counters.queries;
    const int found =
        physics_->CapsuleOverlap(CapsuleAt(position, rotation, inflate), layers,
                                 Engine::QueryTriggerInteraction::Ignore, overlappedColliders, &candidates_);
    return CompactColliders(overlappedColliders, found,
                            [this](Collider& c) { return CheckIfColliderValidForCollisions(c); });
}

int KccMotor::CharacterCollisionsSweep(Vector3 position, Quaternion rotation, Vector3 direction,
                                       float distance, Engine::RaycastHit& closestHit,
                                       std::span<Engine::RaycastHit> hits, float inflate,
                                       bool acceptOnlyStableGroundLayer) {
    closestHit = Engine::RaycastHit{};
    // A sweep of no length finds nothing (the head-room check can ask for one).
    if (!(distance > 0)) return 0;
    uint32_t layers = CollidableLayers;
    if (acceptOnlyStableGroundLayer) layers &= StableGroundLayers;

    KccCapsule capsule = CapsuleAt(position, rotation, inflate);
    capsule.bottom -= direction * SweepProbingBackstepDistance;
    capsule.top -= direction * SweepProbingBackstepDistance;
    ++Counters.queries;
    const int found =
        physics_->CapsuleCast(capsule, direction, distance + SweepProbingBackstepDistance, layers,
                              Engine::QueryTriggerInteraction::Ignore, hits, &candidates_);
    for (int i = 0; i < found; ++i) hits[static_cast<size_t>(i)].distance -= SweepProbingBackstepDistance;

    const int kept = Compact(hits, found, [this](Engine::RaycastHit& h) { return ValidHit(h); });
    if (const Engine::RaycastHit* best = Nearest(hits, kept)) closestHit = *best;
    return kept;
}

bool KccMotor::CharacterGroundSweep(Vector3 position, Quaternion rotation, Vector3 direction, float distance,
                                    Engine::RaycastHit& closestHit) {
    closestHit = Engine::RaycastHit{};
    const uint32_t layers = CollidableLayers & StableGroundLayers;
    KccCapsule capsule = CapsuleAt(position, rotation, 0);
    capsule.bottom -= direction * GroundProbingBackstepDistance;
    capsule.top -= direction * GroundProbingBackstepDistance;
    std::span<Engine::RaycastHit> hits(internalCharacterHits_);
    ++Counters.queries;
    const int found =
        physics_->CapsuleCast(capsule, direction, distance + GroundProbingBackstepDistance, layers,
                              Engine::QueryTriggerInteraction::Ignore, hits, &candidates_);
    const Engine::RaycastHit* best = nullptr;
    for (int i = 0; i < found; ++i) {
        Engine::RaycastHit& h = hits[static_cast<size_t>(i)];
        if (ValidHit(h) && (!best || h.distance < best->distance)) best = &h;
    }
    if (!best) return false;
    closestHit = *best;
    closestHit.distance -= GroundProbingBackstepDistance;
    return true;
}

int KccMotor::CharacterCollisionsRaycast(Vector3 position, Vector3 direction, float distance,
                                         Engine::RaycastHit& closestHit, std::span<Engine::RaycastHit> hits,
                                         bool acceptOnlyStableGroundLayer) {
    closestHit = Engine::RaycastHit{};
    uint32_t layers = CollidableLayers;
    if (acceptOnlyStableGroundLayer) layers &= StableGroundLayers;
    ++Counters.queries;
    const int found = physics_->Raycast(position, direction, distance, layers,
                                        Engine::QueryTriggerInteraction::Ignore, hits, &candidates_);
    const int kept = Compact(hits, found, [this](Engine::RaycastHit& h) { return ValidHit(h); });
    if (const Engine::RaycastHit* best = Nearest(hits, kept)) closestHit = *best;
    return kept;
}

int KccMotor::CharacterOverlap(Vector3 position, Quaternion rotation,
                               std::span<Collider*> overlappedColliders, uint32_t layers,
                               Engine::QueryTriggerInteraction triggers, float inflate) {
    ++Counters.queries;
    const int found = physics_->CapsuleOverlap(CapsuleAt(position, rotation, inflate), layers, triggers,
                                               overlappedColliders);
    return CompactColliders(overlappedColliders, found, [this](Collider& c) { return !IsOwnCapsule(&c); });
}

int KccMotor::CharacterSweep(Vector3 position, Quaternion rotation, Vector3 direction, float distance,
                             Engine::RaycastHit& closestHit, std::span<Engine::RaycastHit> hits,
                             uint32_t layers, Engine::QueryTriggerInteraction triggers, float inflate) {
    closestHit = Engine::RaycastHit{};
    ++Counters.queries;
    const int found = physics_->CapsuleCast(CapsuleAt(position, rotation, inflate), direction, distance,
                                            layers, triggers, hits);
    const int kept = Compact(
        hits, found, [this](Engine::RaycastHit& h) { return h.distance > 0 && !IsOwnCapsule(h.collider); });
    if (const Engine::RaycastHit* best = Nearest(hits, kept)) closestHit = *best;
    return kept;
}

}  // namespace Ketterbol::Kcc

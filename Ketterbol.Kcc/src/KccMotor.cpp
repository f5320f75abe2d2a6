// Motor set-up, teleports, state and the geometric helpers the phases share.
#include <Ketterbol/Kcc/KccMotor.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccGeometry.h>
#include <Ketterbol/Kcc/KccSystem.h>

namespace Ketterbol::Kcc {

using Engine::Quaternion;
using Engine::Vector3;

KccMotor::KccMotor() : physics_(&EnginePhysics()) {}

// Starts the transform-derived poses from the same values, so the first step and its interpolation
// have no stale pose to start from. ValidateData comes first because it makes sure the capsule
// exists.
void KccMotor::Awake() {
    ValidateData();
    Engine::Transform& t = GetTransform();
    transientPosition_ = t.Position();
    SetTransientRotationInternal(t.Rotation());
    initialSimulationPosition_ = transientPosition_;
    initialSimulationRotation_ = transientRotation_;
    InitialTickPosition = transientPosition_;
    InitialTickRotation = transientRotation_;

    const int own = GetGameObject().Layer();
    // Builds the mask from the engine's layer matrix and replaces any earlier value. If only
    // layers 0 and 3 collide with this one, the mask is 9. It is a snapshot: later changes to the
    // matrix or to the object's layer do not reach it from here.
    CollidableLayers = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (physics_->LayersCollide(own, layer)) CollidableLayers |= 1u << layer;

    SetCapsuleDimensions(CapsuleRadius, CapsuleHeight, CapsuleYOffset);
}

// The system has to exist before the motor can be registered with it.
void KccMotor::OnEnable() {
    KccSystem::EnsureCreation();
    KccSystem::RegisterCharacterMotor(*this);
}

void KccMotor::OnDisable() {
    KccSystem::UnregisterCharacterMotor(*this);
}

void KccMotor::ValidateData() {
    // The capsule is required; one is added when the object has none.
    Engine::CapsuleCollider* capsule = GetComponent<Engine::CapsuleCollider>();
    if (!capsule) capsule = &GetGameObject().AddComponent<Engine::CapsuleCollider>();
    // Must be stored before SetCapsuleDimensions runs, which reaches the collider through this
    // field.
    Capsule = capsule;

    // The radius is settled before the limits below, which are clamped to it. A height of 2 with a
    // radius of 1.5 gives a radius of 1, and SetCapsuleDimensions then raises the height to 2.01.
    CapsuleRadius = Engine::Mathf::Clamp(CapsuleRadius, 0.0f, CapsuleHeight * 0.5f);
    capsule->SetDirection(1);  // Y
    capsule->SetSharedMaterial(CapsulePhysicsMaterial);
    SetCapsuleDimensions(CapsuleRadius, CapsuleHeight, CapsuleYOffset);

    MaxStepHeight = Engine::Mathf::Max(MaxStepHeight, 0.0f);
    MinRequiredStepDepth = Engine::Mathf::Clamp(MinRequiredStepDepth, 0.0f, CapsuleRadius);
    MaxStableDistanceFromLedge = Engine::Mathf::Clamp(MaxStableDistanceFromLedge, 0.0f, CapsuleRadius);
    // The capsule offsets are plain lengths that take no scale into account, so the local scale is
    // forced to one.
    GetTransform().SetLocalScale(Vector3::One());
}

// Keeps the stored dimensions, the collider and the cached offsets in step; writing one of the
// size fields directly would leave the other two behind.
void KccMotor::SetCapsuleDimensions(float radius, float height, float yOffset) {
    CapsuleYOffset = yOffset;
    CapsuleRadius = radius;
    // The extra 0.01 keeps the two hemisphere centres apart: radius 0.5 with height 1 becomes 1.01
    // high, with the centres 0.01 from each other.
    CapsuleHeight = Engine::Mathf::Max(height, 2.0f * radius + 0.01f);

    Engine::CapsuleCollider* capsule = Capsule.Get();
    // Without a collider the sizes are stored but the cached offsets below stay as they were.
    if (!capsule) return;
    capsule->SetRadius(radius);
    capsule->SetHeight(Engine::Mathf::Max(CapsuleHeight, 2.0f * CapsuleRadius));
    capsule->SetCenter(Vector3(0, CapsuleYOffset, 0));

    // The offsets follow what the collider reports back, in the character's local space, so they
    // must be rotated before use. Height 2, radius 0.5 and centre y 1 give bottom 0, top 2 and
    // hemisphere centres at 0.5 and 1.5.
    const Vector3 c = capsule->Center();
    const float h = capsule->Height();
    const float r = capsule->Radius();
    const Vector3 up = Vector3::Up();
    toCapsuleCenter_ = c;
    toCapsuleBottom_ = c - up * (h / 2);
    toCapsuleTop_ = c + up * (h / 2);
    toCapsuleBottomHemi_ = c - up * (h / 2) + up * r;
    toCapsuleTopHemi_ = c + up * (h / 2) - up * r;
}

void KccMotor::SetCapsuleCollisionsActivation(bool collisionsActive) {
    if (Engine::CapsuleCollider* capsule = Capsule.Get()) capsule->SetIsTrigger(!collisionsActive);
}

// Sets the rotation together with the axes derived from it. Assigning transientRotation_ alone
// leaves characterUp_ stale, and slope tests and projections depend on that.
void KccMotor::SetTransientRotationInternal(Quaternion rotation) {
    transientRotation_ = rotation;
    characterUp_ = rotation * Vector3::Up();
    characterForward_ = rotation * Vector3::Forward();
    characterRight_ = rotation * Vector3::Right();
}

// ---------------------------------------------------------------- teleports

void KccMotor::SetPosition(Vector3 position, bool bypassInterpolation) {
    // The transform has to be written too, because UpdatePhase1 reloads the transient pose from it
    // and would otherwise undo the teleport.
    GetTransform().SetPosition(position);
    initialSimulationPosition_ = position;
    transientPosition_ = position;
    // Without the bypass the tick's start pose stays at the old place, so the jump is still spread
    // over the interpolation.
    if (bypassInterpolation) InitialTickPosition = position;
}

void KccMotor::SetRotation(Quaternion rotation, bool bypassInterpolation) {
    GetTransform().SetRotation(rotation);
    initialSimulationRotation_ = rotation;
    SetTransientRotationInternal(rotation);
    if (bypassInterpolation) InitialTickRotation = rotation;
}

void KccMotor::SetPositionAndRotation(Vector3 position, Quaternion rotation, bool bypassInterpolation) {
    GetTransform().SetPositionAndRotation(position, rotation);
    initialSimulationPosition_ = position;
    initialSimulationRotation_ = rotation;
    transientPosition_ = position;
    SetTransientRotationInternal(rotation);
    if (bypassInterpolation) {
        InitialTickPosition = position;
        InitialTickRotation = rotation;
    }
}

// Only records the target; UpdatePhase1 carries it out, sweeping against obstacles if movement
// collisions are solved. A second call before then replaces the first.
void KccMotor::MoveCharacter(Vector3 toPosition) {
    movePositionDirty_ = true;
    movePositionTarget_ = toPosition;
}

// Applied in UpdatePhase2 after the controller's UpdateRotation, so for that step the target
// overrides what the controller chose.
void KccMotor::RotateCharacter(Quaternion toRotation) {
    moveRotationDirty_ = true;
    moveRotationTarget_ = toRotation;
}

// The flag covers the next UpdatePhase1, which clears it, while the counter runs down by the step
// time. The new time replaces the old one even when more was left.
void KccMotor::ForceUnground(float time) {
    mustUnground_ = true;
    mustUngroundTimeCounter_ = time;
}

// Takes the pose from the transient fields, not from the transform. Capsule sizes and pending
// MoveCharacter or RotateCharacter targets are not part of the state.
KccMotorState KccMotor::GetState() const {
    KccMotorState s;
    s.Position = transientPosition_;
    s.Rotation = transientRotation_;
    s.BaseVelocity = BaseVelocity;
    s.AttachedRigidbodyVelocity = attachedRigidbodyVelocity_;
    s.MustUnground = mustUnground_;
    s.MustUngroundTime = mustUngroundTimeCounter_;
    s.LastMovementIterationFoundAnyGround = LastMovementIterationFoundAnyGround;
    s.GroundingStatus.CopyFrom(GroundingStatus);
    s.AttachedRigidbody = attachedRigidbody_;
    return s;
}

// Restores what GetState saved. A move or rotation target still pending is not cleared and will be
// carried out in the next step.
void KccMotor::ApplyState(const KccMotorState& state, bool bypassInterpolation) {
    SetPositionAndRotation(state.Position, state.Rotation, bypassInterpolation);
    BaseVelocity = state.BaseVelocity;
    attachedRigidbodyVelocity_ = state.AttachedRigidbodyVelocity;
    mustUnground_ = state.MustUnground;
    mustUngroundTimeCounter_ = state.MustUngroundTime;
    LastMovementIterationFoundAnyGround = state.LastMovementIterationFoundAnyGround;
    GroundingStatus.CopyFrom(state.GroundingStatus);
    attachedRigidbody_ = state.AttachedRigidbody;
}

void KccMotor::HandleRemoveComponent() {
    // The capsule is fetched first because the motor is destroyed on the next line; after that
    // only the local pointer may be used.
    Engine::CapsuleCollider* capsule = Capsule.Get();
    Engine::DestroyImmediate(*this);
    if (capsule) Engine::DestroyImmediate(*capsule);
}

// ---------------------------------------------------------------- helpers

bool KccMotor::IsStableOnNormal(Vector3 normal) const {
    return Geometry::IsStableOnNormal(characterUp_, normal, MaxStableSlopeAngle);
}

Vector3 KccMotor::GetObstructionNormal(Vector3 hitNormal, bool stableOnHit) const {
    // While the character is being ungrounded it counts as airborne, so the hit normal keeps its
    // upward part and can help it off the ground.
    return Geometry::ObstructionNormal(hitNormal, stableOnHit,
                                       GroundingStatus.IsStableOnGround && !MustUnground(),
                                       GroundingStatus.GroundNormal, characterUp_);
}

Vector3 KccMotor::GetDirectionTangentToSurface(Vector3 direction, Vector3 surfaceNormal) const {
    return Geometry::DirectionTangentToSurface(direction, surfaceNormal, characterUp_);
}

Vector3 KccMotor::GetVelocityFromMovement(Vector3 movement, float deltaTime) const {
    // A zero or negative step yields no velocity instead of a division by zero.
    if (deltaTime <= 0) return Vector3::Zero();
    return movement / deltaTime;
}

}  // namespace Ketterbol::Kcc

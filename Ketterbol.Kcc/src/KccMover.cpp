// Moving platforms: the driver's goal pose each step and the velocities characters on them receive.
#include <Ketterbol/Kcc/KccMover.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccSystem.h>

namespace Ketterbol::Kcc {

using Engine::Quaternion;
using Engine::Vector3;

// Drives a kinematic body from a controller's goal pose and derives the velocities that go with
// it. Awake sets up the body and seeds the stored poses from it, and enabling or disabling the
// component adds it to or takes it from KccSystem. In each VelocityUpdate the last goal becomes
// the start pose, the driver writes a new goal, and the difference over the time step gives the
// linear and angular velocity. Setting a pose directly writes start and goal together, so a
// teleport adds no velocity.
void KccMover::Awake() {
    ValidateData();
    const Engine::Rigidbody& body = *Rigidbody;
    transientPosition_ = initialSimulationPosition_ = body.Position();
    transientRotation_ = initialSimulationRotation_ = body.Rotation();
    initialTickPosition_ = transientPosition_;
    initialTickRotation_ = transientRotation_;
    LatestInterpolationPosition = GetTransform().Position();
    LatestInterpolationRotation = GetTransform().Rotation();
}

void KccMover::OnEnable() {
    KccSystem::EnsureCreation();
    KccSystem::RegisterPhysicsMover(*this);
}

void KccMover::OnDisable() {
    KccSystem::UnregisterPhysicsMover(*this);
}

void KccMover::ValidateData() {
    // The body is required; one is added when the object has none.
    Engine::Rigidbody* body = GetComponent<Engine::Rigidbody>();
    if (!body) body = &GetGameObject().AddComponent<Engine::Rigidbody>();
    Rigidbody = body;
    // Puts the centre of mass at the body's origin, whatever the shape of its colliders.
    body->SetCenterOfMass(Vector3::Zero());
    body->SetMaxAngularVelocity(Engine::Mathf::Infinity);
    body->SetMaxDepenetrationVelocity(Engine::Mathf::Infinity);
    // A kinematic body is not pushed by forces or contacts, so the pose stays the driver's to
    // decide.
    body->SetIsKinematic(true);
    body->SetInterpolation(Engine::RigidbodyInterpolation::None);
}

// The stored rotation is what the driver or a setter wrote, so it is normalized on reading.
Quaternion KccMover::TransientRotation() const {
    return Quaternion::Normalize(transientRotation_);
}

void KccMover::VelocityUpdate(float deltaTime) {
    initialSimulationPosition_ = transientPosition_;
    initialSimulationRotation_ = TransientRotation();
    if (IKccMover* driver = MoverController.Get())
        driver->UpdateMovement(transientPosition_, transientRotation_, deltaTime);
    // The driver has already run by now, so a zero time step still takes its new pose. The
    // velocities keep their last values, which avoids a division by zero.
    if (deltaTime <= 0) return;

    velocity_ = (transientPosition_ - initialSimulationPosition_) / deltaTime;
    // Each angle goes to about (-0.0057, 359.994]: a small turn the negative way shows as nearly 360. Users
    // rebuild the step's rotation from these angles, so the representation stays consistent.
    Vector3 e = (TransientRotation() * Quaternion::Inverse(initialSimulationRotation_)).EulerAngles();
    // A turn of -2 degrees about one axis is stored as 358. Over a step of 0.02 that gives about
    // 312 radians per second, and multiplying by the same step returns 358 degrees, the same
    // rotation as -2.
    for (int i = 0; i < 3; ++i) {
        if (e[i] < -0.0057296f) e[i] += 360;
        if (e[i] > 359.99426f) e[i] -= 360;
    }
    angularVelocity_ = e * Engine::Mathf::Deg2Rad / deltaTime;
}

void KccMover::SetPosition(Vector3 position) {
    GetTransform().SetPosition(position);
    if (Engine::Rigidbody* body = Rigidbody.Get()) body->SetPosition(position);
    initialSimulationPosition_ = transientPosition_ = position;
}

void KccMover::SetRotation(Quaternion rotation) {
    GetTransform().SetRotation(rotation);
    if (Engine::Rigidbody* body = Rigidbody.Get()) body->SetRotation(rotation);
    initialSimulationRotation_ = transientRotation_ = rotation;
}

void KccMover::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    GetTransform().SetPositionAndRotation(position, rotation);
    if (Engine::Rigidbody* body = Rigidbody.Get()) {
        body->SetPosition(position);
        body->SetRotation(rotation);
    }
    initialSimulationPosition_ = transientPosition_ = position;
    initialSimulationRotation_ = transientRotation_ = rotation;
}

KccMoverState KccMover::GetState() const {
    return KccMoverState{transientPosition_, TransientRotation(), velocity_, angularVelocity_};
}

// The pose setter leaves the velocities alone, so they are restored separately. They hold until
// the next VelocityUpdate with a positive time step works them out afresh.
void KccMover::ApplyState(const KccMoverState& state) {
    SetPositionAndRotation(state.Position, state.Rotation);
    velocity_ = state.Velocity;
    angularVelocity_ = state.AngularVelocity;
}

}  // namespace Ketterbol::Kcc

/*
 * Routes calls on a Rigidbody to its Bullet body while that body is simulated, and to stored state
 * or the Transform otherwise. The dividing line is Live, which has the world apply pending work
 * before it hands out the btRigidBody, and returns null when there is none to use. Property
 * setters such as SetMass store their value and notify the world through BodyChanged instead of
 * touching Bullet directly. OnEnable must have run before a body can be live, and a live kinematic
 * body ignores velocities and forces but accepts a target pose.
 */
#include <algorithm>
#include <cmath>

#include <Engine/Core/Transform.h>
#include <Engine/Physics/Rigidbody.h>

#include "World.h"

namespace Engine {

using PhysicsDetail::FromBt;
using PhysicsDetail::ToBt;
using PhysicsDetail::World;

namespace {}  // namespace

// The Bullet body when the rigid body is simulated now, with pending changes applied first.
btRigidBody* PhysicsDetail::BodyState::Live(const Rigidbody& rb) {
    const BodyState& st = *rb.state_;
    if (!st.inWorld || !rb.world_) return nullptr;
    rb.world_->Sync();
    // Read after Sync, so the answer reflects changes just applied. A registered body can still
    // lack a simulated piece, and callers then take their null path.
    return st.piece->inWorld ? st.piece->Rigid() : nullptr;
}

Rigidbody::Rigidbody() : state_(std::make_unique<PhysicsDetail::BodyState>()) {
    state_->piece = std::make_unique<PhysicsDetail::Piece>();
}

Rigidbody::~Rigidbody() {
    // OnDisable does not clear world_ itself, so inWorld is what tells whether there is still a
    // registration to undo.
    if (world_ && state_->inWorld) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    world_ = &World::Current();
    world_->AddBody(*this);
    // Syncing at once applies the addition during OnEnable instead of leaving it to the first
    // query.
    world_->Sync();
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // A target pose is only recorded for a kinematic body, so one left from before the switch must
    // not survive it.
    state_->hasTarget = false;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps mass above zero, which Bullet would take to mean a static body; SetMass(0)
    // stores 1e-7.
    mass_ = std::max(mass, 1e-7f);
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    // With 0.0f as the first argument, std::max yields 0 for NaN as well as for negative drag.
    drag_ = std::max(0.0f, drag);
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::SetMaxAngularVelocity(float value) {
    maxAngularVelocity_ = std::max(0.0f, value);
}

Vector3 Rigidbody::Velocity() const {
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this)) return FromBt(b->getLinearVelocity());
    return state_->velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this)) {
        if (isKinematic_) return;
        b->setLinearVelocity(ToBt(velocity));
        // A sleeping body is not integrated, so without waking it the new velocity would have no
        // visible effect.
        b->activate(true);
    } else {
        state_->velocity = velocity;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this)) return FromBt(b->getAngularVelocity());
    return state_->angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this)) {
        if (isKinematic_) return;
        b->setAngularVelocity(ToBt(velocity));
        b->activate(true);
    } else {
        state_->angularVelocity = velocity;
    }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Adds the spin's share, ω × r, to the linear velocity. With ω = (0, 0, 2) and a point 1 unit
    // along x from the centre of mass, that share is (0, 2, 0).
    return Velocity() + Vector3::Cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

Vector3 Rigidbody::CenterOfMass() const {
    if (world_ && state_->inWorld) world_->Sync();
    return state_->centerOfMass;
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    state_->customCenter = true;
    state_->centerOfMass = local;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    // The old centerOfMass value stays until the world handles the change, which is why
    // CenterOfMass syncs before reading.
    state_->customCenter = false;
    if (world_) world_->BodyChanged(*this);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (world_ && state_->inWorld) world_->Sync();
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this)) return FromBt(b->getCenterOfMassPosition());
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * state_->centerOfMass;
}

Vector3 Rigidbody::InertiaTensor() const {
    if (world_ && state_->inWorld) world_->Sync();
    return state_->inertia;
}

Vector3 Rigidbody::Position() const {
    if (world_ && state_->inWorld) world_->Sync();
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this)) {
        const btTransform& w = b->getWorldTransform();
        // Bullet places a body's origin at its centre of mass, so the rotated local centre is
        // subtracted. With the origin at (5, 0, 0), a centre of (1, 0, 0) and a 90° turn about z,
        // the result is (5, -1, 0).
        return FromBt(w.getOrigin() - w.getBasis() * ToBt(state_->centerOfMass));
    }
    return GetTransform().Position();
}

Quaternion Rigidbody::Rotation() const {
    if (world_ && state_->inWorld) world_->Sync();
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this))
        return FromBt(b->getWorldTransform().getRotation());
    return GetTransform().Rotation();
}

void Rigidbody::SetPosition(Vector3 position) {
    // Taken before the Transform is written, so the half of the pose that is kept comes from the
    // body as it stood; PlaceBody needs both halves.
    const Quaternion rotation = Rotation();
    GetTransform().SetPosition(position);
    if (PhysicsDetail::BodyState::Live(*this)) world_->PlaceBody(*this, position, rotation, true);
}

void Rigidbody::SetRotation(Quaternion rotation) {
    const Vector3 position = Position();
    GetTransform().SetRotation(rotation);
    if (PhysicsDetail::BodyState::Live(*this)) world_->PlaceBody(*this, position, rotation, true);
}

void Rigidbody::PlaceInWorld(Vector3 position, Quaternion rotation) {
    if (PhysicsDetail::BodyState::Live(*this))
        world_->PlaceBody(*this, position, Quaternion::Normalize(rotation), true);
}

void Rigidbody::MovePosition(Vector3 position) {
    // Anything but a live kinematic body is moved immediately; only the kinematic case records a
    // target.
    if (!isKinematic_ || !PhysicsDetail::BodyState::Live(*this)) {
        SetPosition(position);
        return;
    }
    // The first move fills in the other half from the current pose. If MoveRotation already set a
    // target, its rotation is kept, so the two calls combine in either order.
    if (!state_->hasTarget) state_->targetRotation = Rotation();
    state_->targetPosition = position;
    state_->hasTarget = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!isKinematic_ || !PhysicsDetail::BodyState::Live(*this)) {
        SetRotation(rotation);
        return;
    }
    if (!state_->hasTarget) state_->targetPosition = Position();
    state_->targetRotation = Quaternion::Normalize(rotation);
    state_->hasTarget = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = PhysicsDetail::BodyState::Live(*this);
    // A force on a body that is not live is dropped, not stored for later.
    if (!b || isKinematic_) return;
    b->activate(true);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Scaling by mass cancels Bullet's division: acceleration 3 on mass 2 becomes force 6,
            // which again gives 3.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f);
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (world_ && state_->inWorld) world_->Sync();
    btRigidBody* b = PhysicsDetail::BodyState::Live(*this);
    if (!b || isKinematic_) return;
    b->activate(true);
    const btVector3 f = ToBt(force);
    // Bullet expects the offset from the centre of mass in world axes, not a world position.
    const btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Exactly Δv, and the spin of the impulse m·Δv at the point.
            b->setLinearVelocity(b->getLinearVelocity() + f);
            // For mass 2, f = (0, 3, 0) and rel = (1, 0, 0), the angular impulse is (0, 0, 6),
            // which the inverse inertia turns into a change of spin.
            b->setAngularVelocity(b->getAngularVelocity() +
                                  b->getInvInertiaTensorWorld() * rel.cross(f * mass_));
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* b = PhysicsDetail::BodyState::Live(*this);
    if (!b || isKinematic_) return;
    b->activate(true);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the inverse gives the world-space inertia, so the torque produces the
            // requested angular acceleration whatever the body's shape.
            b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t);
            break;
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = PhysicsDetail::BodyState::Live(*this)) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = PhysicsDetail::BodyState::Live(*this);
    if (!b || isKinematic_) return;
    // Velocities are cleared first so that a later wake-up does not resume the old motion.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = PhysicsDetail::BodyState::Live(*this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace Engine

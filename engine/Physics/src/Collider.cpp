/*
 * Connects collider components to the current physics world. Enabling a collider registers it and
 * disabling it removes it; in between, the setters store a value and pass through ShapeChanged,
 * which notifies the world or, before the first enable, only marks the shape dirty. Bounds and
 * closest points are computed from the transform's pose at the time of the call.
 */
#include <stdexcept>

#include <Engine/Physics/Collider.h>

#include "World.h"

namespace Engine {

using PhysicsDetail::World;

Collider::Collider() : state_(std::make_unique<PhysicsDetail::ColliderState>()) {}

Collider::~Collider() {
    // OnDisable always runs first; this only covers a world torn down in an unusual order.
    if (world_ && state_->inWorld) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
    world_ = &World::Current();
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again must not trigger a shape update.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_)
        world_->ColliderChanged(*this);
    else
        state_->shapeDirty = true;
}

// Without a shape the result is a zero-size box at the collider's frame origin, so callers always
// get a position.
Engine::Bounds Collider::Bounds() const {
    const Transform& t = GetTransform();
    World& world = World::Current();
    const btConvexShape* shape = world.ShapeOf(*this);
    const btTransform frame = World::ShapeFrame(*this, t.Position(), t.Rotation());
    if (!shape) return Engine::Bounds(PhysicsDetail::FromBt(frame.getOrigin()), Vector3::Zero());
    btVector3 lo, hi;
    shape->getAabb(frame, lo, hi);
    Engine::Bounds b;
    b.SetMinMax(PhysicsDetail::FromBt(lo), PhysicsDetail::FromBt(hi));
    return b;
}

Vector3 Collider::ClosestPointOnBounds(Vector3 point) const {
    return Bounds().ClosestPoint(point);
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    const Transform& t = GetTransform();
    return Physics::ClosestPoint(point, *this, t.Position(), t.Rotation());
}

// Walks from the collider's own object towards the root and returns the nearest enabled body. A
// disabled body is passed over: with one on the parent and an enabled one on the grandparent, the
// grandparent's is returned.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* rb = t->GetGameObject().GetComponent<Rigidbody>())
            if (rb->Enabled()) return rb;
    return nullptr;
}

void BoxCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Checked before the store, so a rejected direction leaves the collider as it was.
    if (direction < 0 || direction > 2)
        throw std::out_of_range("CapsuleCollider direction must be 0, 1 or 2");
    direction_ = direction;
    ShapeChanged();
}

}  // namespace Engine

#pragma once
// Colliders: the shapes of the physics world.
//
// A collider is in the world while it is enabled and its object is active in the hierarchy: it joins
// on OnEnable and leaves on OnDisable, so a disabled, deactivated or destroyed collider is gone from
// the next query and step. Its shape follows the transform's position, rotation and lossy scale; a
// shape scaled to no volume takes no part until it has one again.
//
// A solid collider on an object with a Rigidbody, or below one, moves with that body. Triggers never
// take part in contacts; they report OnTriggerEnter/OnTriggerExit against other colliders.
#include <cstdint>
#include <memory>
#include <utility>

#include <Engine/Core/Component.h>
#include <Engine/Math/Math.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Physics/PhysicsMaterial.h>

namespace Engine {

class Rigidbody;

namespace PhysicsDetail {
class World;
struct ColliderState;
}  // namespace PhysicsDetail

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The surface material, shared with other colliders; null means PhysicsMaterial::Default().
    const std::shared_ptr<PhysicsMaterial>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial> material) { material_ = std::move(material); }
    // The material contacts use.
    const PhysicsMaterial& EffectiveMaterial() const {
        return material_ ? *material_ : PhysicsMaterial::Default();
    }

    // World-space axis-aligned bounds of the shape at its transform (zero-size at the transform's
    // position when the shape has no volume).
    Engine::Bounds Bounds() const;
    // The point of Bounds() closest to `point`; `point` itself when inside.
    Vector3 ClosestPointOnBounds(Vector3 point) const;
    // The point of the shape closest to `point`; `point` itself when inside.
    Vector3 ClosestPoint(Vector3 point) const;
    // A ray against this collider alone (its layer and trigger flag do not matter). A ray starting
    // inside gives no hit, as do a zero direction and maxDistance <= 0.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The enabled Rigidbody on this object or the nearest ancestor, or null.
    Rigidbody* AttachedRigidbody() const;

protected:
    Collider();

    void OnEnable() override;
    void OnDisable() override;

    // Called by setters of the shape's dimensions.
    void ShapeChanged();

private:
    friend class PhysicsDetail::World;
    friend struct PhysicsDetail::ColliderState;

    bool isTrigger_ = false;
    std::shared_ptr<PhysicsMaterial> material_;
    PhysicsDetail::World* world_ = nullptr;
    std::unique_ptr<PhysicsDetail::ColliderState> state_;
};

// An axis-aligned box in the collider's local frame.
class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    Vector3 Size() const { return size_; }  // default (1, 1, 1); negative sizes count by magnitude
    void SetSize(Vector3 size);

private:
    Vector3 center_ = Vector3::Zero();
    Vector3 size_ = Vector3::One();
};

class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    float Radius() const { return radius_; }  // default 0.5; scaled by the largest scale component
    void SetRadius(float radius);

private:
    Vector3 center_ = Vector3::Zero();
    float radius_ = 0.5f;
};

// A capsule along a local axis: Height is the full length, tip to tip, and never less than 2 × Radius.
class CapsuleCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    float Radius() const { return radius_; }  // default 0.5
    void SetRadius(float radius);
    float Height() const { return height_; }  // default 2
    void SetHeight(float height);
    int Direction() const { return direction_; }  // 0 = X, 1 = Y (default), 2 = Z
    // Throws std::out_of_range for anything but 0, 1 or 2.
    void SetDirection(int direction);

private:
    Vector3 center_ = Vector3::Zero();
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace Engine

#pragma once
// Rigid bodies: dynamic (moved by the simulation) or kinematic (moved by code).
//
// The solid colliders on the body's object and below it (those whose AttachedRigidbody() is this
// body) move with it. A dynamic body writes its pose back to its transform after every step; a
// transform written by code places the body there (a teleport). A body without solid colliders
// moves like a point of its mass.
#include <cstdint>
#include <memory>

#include <Engine/Core/Component.h>
#include <Engine/Math/Math.h>

namespace Engine {

namespace PhysicsDetail {
class World;
struct BodyState;
}  // namespace PhysicsDetail

enum class ForceMode : uint8_t {
    Force,           // mass × distance / s², applied over the step
    Acceleration,    // distance / s², applied over the step, mass ignored
    Impulse,         // mass × distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

// Stored only: bodies are shown where the simulation put them.
enum class RigidbodyInterpolation : uint8_t { None, Interpolate, Extrapolate };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kinematic bodies ignore forces and gravity and push dynamic bodies; they are moved by
    // MovePosition/MoveRotation (with a velocity) or by their transform (a teleport).
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    float Mass() const { return mass_; }  // default 1; values below 1e-7 are raised to it
    void SetMass(float mass);
    bool UseGravity() const { return useGravity_; }  // default true
    void SetUseGravity(bool use);
    float Drag() const { return drag_; }  // default 0
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }  // default 0.05
    void SetAngularDrag(float drag);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vector3 velocity);
    // Velocity of the body's material at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Centre of mass in the body's local frame. By default the volume-weighted centre of its solid
    // colliders; a set value stays until ResetCenterOfMass.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Principal moments of inertia about the centre of mass, in the body's local axes.
    Vector3 InertiaTensor() const;

    // The body's pose as the physics world holds it. SetPosition/SetRotation place the body and its
    // transform at once, without a velocity.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);

    // Places the body alone, without a velocity; its transform keeps the pose it has. Transform writes made
    // before the call are applied first, so they cannot move the body back at the next step; a later write
    // still teleports it. Does nothing while the body is not simulated.
    void PlaceInWorld(Vector3 position, Quaternion rotation);

    // A kinematic body moves to the pose during the next step with the velocity that takes it there,
    // carrying and pushing the dynamic bodies it touches. A dynamic body is placed there at once.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // VelocityChange at a point changes the velocity by exactly `force` and the angular velocity by
    // I⁻¹ × ((position − WorldCenterOfMass()) × Mass() × force). Nothing happens to kinematic bodies.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    RigidbodyInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation interpolation) { interpolation_ = interpolation; }
    float MaxAngularVelocity() const { return maxAngularVelocity_; }  // default 7 rad/s; clamps after a step
    void SetMaxAngularVelocity(float value);
    float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }  // stored only
    void SetMaxDepenetrationVelocity(float value) { maxDepenetrationVelocity_ = value; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsDetail::World;
    friend struct PhysicsDetail::BodyState;

    PhysicsDetail::World* world_ = nullptr;
    std::unique_ptr<PhysicsDetail::BodyState> state_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    float maxDepenetrationVelocity_ = 1e10f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
};

}  // namespace Engine

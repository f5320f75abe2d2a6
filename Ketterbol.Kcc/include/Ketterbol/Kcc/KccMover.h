#pragma once
// A moving platform on a kinematic rigid body, driven by an IKccMover. Each step it takes the driver's goal
// pose and derives the linear and angular velocity that characters standing on it receive.
#include <Engine/Core/Component.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

#include <Ketterbol/Kcc/IKccMotor.h>
#include <Ketterbol/Kcc/KccTypes.h>

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Ketterbol::Kcc {

class KccMover : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Rigidbody> Rigidbody;  // the object's own, kept kinematic
    // Moved by the physics engine toward the new pose (true, the default), or placed there (false).
    bool MoveWithPhysics = true;
    // The driver; set by the driver itself. A mover without one stands still.
    Engine::Ref<IKccMover> MoverController;
    Engine::Vector3 LatestInterpolationPosition;
    Engine::Quaternion LatestInterpolationRotation;
    Engine::Vector3 PositionDeltaFromInterpolation;
    Engine::Quaternion RotationDeltaFromInterpolation;

    Engine::Vector3 Velocity() const { return velocity_; }
    // The last step's rotation as Euler angles in radians per second, each angle in [-0.0057°, 359.994°]:
    // rebuild the step's rotation as Quaternion::Euler(AngularVelocity() × Rad2Deg × dt).
    Engine::Vector3 AngularVelocity() const { return angularVelocity_; }
    Engine::Vector3 InitialTickPosition() const { return initialTickPosition_; }
    Engine::Quaternion InitialTickRotation() const { return initialTickRotation_; }
    Engine::Transform& Transform() const { return GetTransform(); }
    Engine::Vector3 InitialSimulationPosition() const { return initialSimulationPosition_; }
    Engine::Quaternion InitialSimulationRotation() const { return initialSimulationRotation_; }
    Engine::Vector3 TransientPosition() const { return transientPosition_; }
    Engine::Quaternion TransientRotation() const;

    void VelocityUpdate(float deltaTime);
    // Teleports: transform, body, step-start and transient poses all take the value.
    void SetPosition(Engine::Vector3 position);
    void SetRotation(Engine::Quaternion rotation);
    void SetPositionAndRotation(Engine::Vector3 position, Engine::Quaternion rotation);
    KccMoverState GetState() const;
    void ApplyState(const KccMoverState& state);
    void ValidateData();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class KccSystem;

    Engine::Vector3 velocity_;
    Engine::Vector3 angularVelocity_;
    Engine::Vector3 initialTickPosition_;
    Engine::Quaternion initialTickRotation_;
    Engine::Vector3 initialSimulationPosition_;
    Engine::Quaternion initialSimulationRotation_;
    Engine::Vector3 transientPosition_;
    Engine::Quaternion transientRotation_;
};

}  // namespace Ketterbol::Kcc

#pragma once
// What a character controller implements to steer a KccMotor. The motor calls these, in this order
// within one physics step: BeforeCharacterUpdate, (pending move), IsColliderValidForCollisions during
// queries, ProcessHitStabilityReport / OnGroundHit while probing ground, PostGroundingUpdate, (ride),
// UpdateRotation, UpdateVelocity, ProcessHitStabilityReport / OnMovementHit during the move,
// OnDiscreteCollisionDetected, AfterCharacterUpdate.
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

#include <Ketterbol/Kcc/KccTypes.h>

namespace Ketterbol::Kcc {

class IKccMotor {
public:
    virtual ~IKccMotor() = default;

    virtual void UpdateRotation(Engine::Quaternion& currentRotation, float deltaTime) = 0;
    virtual void UpdateVelocity(Engine::Vector3& currentVelocity, float deltaTime) = 0;
    virtual void BeforeCharacterUpdate(float deltaTime) = 0;
    virtual void PostGroundingUpdate(float deltaTime) = 0;
    virtual void AfterCharacterUpdate(float deltaTime) = 0;
    virtual bool IsColliderValidForCollisions(Engine::Collider& coll) = 0;
    virtual void OnGroundHit(Engine::Collider& hitCollider, Engine::Vector3 hitNormal,
                             Engine::Vector3 hitPoint, HitStabilityReport& hitStabilityReport) = 0;
    virtual void OnMovementHit(Engine::Collider& hitCollider, Engine::Vector3 hitNormal,
                               Engine::Vector3 hitPoint, HitStabilityReport& hitStabilityReport) = 0;
    virtual void ProcessHitStabilityReport(Engine::Collider& hitCollider, Engine::Vector3 hitNormal,
                                           Engine::Vector3 hitPoint, Engine::Vector3 atCharacterPosition,
                                           Engine::Quaternion atCharacterRotation,
                                           HitStabilityReport& hitStabilityReport) = 0;
    virtual void OnDiscreteCollisionDetected(Engine::Collider& hitCollider) = 0;
};

// What a moving platform's driver implements: the platform's pose at the end of the coming step.
class IKccMover {
public:
    virtual ~IKccMover() = default;
    virtual void UpdateMovement(Engine::Vector3& goalPosition, Engine::Quaternion& goalRotation,
                                float deltaTime) = 0;
};

}  // namespace Ketterbol::Kcc

#pragma once
// The game's character controller: the IKccMotor that steers one KccMotor. Every physics step the motor asks
// it for the character's rotation and velocity; it turns the latest input into walking on stable ground, air
// control with gravity and drag, jumps (request buffering, coyote time, a series of jumps), velocities added
// by force areas and belts, and ladder climbing. Its state is Ground, Air or ClimbLadder.
//
// Inputs and added velocities given during frames accumulate until the next physics step reads them; several
// steps in one frame all read the same input. Nothing here allocates during a step.
#include <cstdint>
#include <memory>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Physics/Physics.h>

#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Core/StateMachine.h>
#include <Ketterbol/Kcc/IKccMotor.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Kcc/KccControllerConfig.h>
#include <Game/Kcc/KccControllerInput.h>

namespace Engine {
class Collider;
struct Collision;
}  // namespace Engine

namespace Game::Kcc {

class KccLadder;

class KccController : public Ketterbol::Core::MonoBase, public Ketterbol::Kcc::IKccMotor {
public:
    enum class State : int32_t { Ground = 0, Air = 1, ClimbLadder = 2 };
    using StateMachineType = Ketterbol::Core::StateMachine<State>;

    // The motor (not owned) and the tuning asset (shared) are set by the scene. Without either the controller
    // disables itself when it wakes and never connects to the motor. The motor passes through the colliders
    // listed in `ignoredColliders`.
    KccController() = default;
    KccController(Engine::Ref<Ketterbol::Kcc::KccMotor> motor,
                  std::shared_ptr<const KccControllerConfig> config,
                  std::vector<Engine::Ref<Engine::Collider>> ignoredColliders = {});

    // ---- what the game calls
    // Takes the move and look vectors; a true Jump is a new jump request (a false one changes nothing).
    void SetInputs(const KccControllerInput& input);
    // Queues a velocity for the next physics step. Ground: queued, and an air force ungrounds the character
    // for 0.1 s first. Air: queued only when it is an air force. ClimbLadder: ignored.
    void AddVelocity(Engine::Vector3 velocity, bool isAirForce);
    void ResetVelocity();
    // |walking velocity| over the state's top speed, 0..1; 0 when that top speed is 0.
    float GetVelocityBaseNormalized() const;
    // The character's height in the local space of the ladder last found, 0 when none was.
    float GetClimbLadderPositionY() const;

    int32_t SpeedLevel() const { return speedLevel_; }
    void SetSpeedLevel(int32_t level) { speedLevel_ = level; }
    // Walking top speed: the asset's, plus 0.3 per speed level above 1.
    float GroundMoveSpeedMax() const;

    StateMachineType& StateMachine() { return stateMachine_; }
    const StateMachineType& StateMachine() const { return stateMachine_; }
    Ketterbol::Kcc::KccMotor* Motor() const { return motor_.Get(); }
    const KccControllerConfig* Config() const { return config_.get(); }

    // ---- IKccMotor, called by the motor within each physics step
    void UpdateRotation(Engine::Quaternion& currentRotation, float deltaTime) override;
    void UpdateVelocity(Engine::Vector3& currentVelocity, float deltaTime) override;
    void BeforeCharacterUpdate(float deltaTime) override;
    void PostGroundingUpdate(float deltaTime) override;
    void AfterCharacterUpdate(float deltaTime) override;
    bool IsColliderValidForCollisions(Engine::Collider& coll) override;
    void OnGroundHit(Engine::Collider& hitCollider, Engine::Vector3 hitNormal, Engine::Vector3 hitPoint,
                     Ketterbol::Kcc::HitStabilityReport& hitStabilityReport) override;
    void OnMovementHit(Engine::Collider& hitCollider, Engine::Vector3 hitNormal, Engine::Vector3 hitPoint,
                       Ketterbol::Kcc::HitStabilityReport& hitStabilityReport) override;
    void ProcessHitStabilityReport(Engine::Collider& hitCollider, Engine::Vector3 hitNormal,
                                   Engine::Vector3 hitPoint, Engine::Vector3 atCharacterPosition,
                                   Engine::Quaternion atCharacterRotation,
                                   Ketterbol::Kcc::HitStabilityReport& hitStabilityReport) override;
    void OnDiscreteCollisionDetected(Engine::Collider& hitCollider) override;

protected:
    void Awake() override;
    // Relayed to the other object's IKccControllerCollidable.
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void ChangeState(State state) { stateMachine_.SetCurrentState(state); }
    bool InState(State state) const {
        return stateMachine_.HasCurrentState() && stateMachine_.CurrentState() == state;
    }

    void UpdateGroundVelocity(Engine::Vector3& v, float dt);
    void UpdateAirVelocity(Engine::Vector3& v, float dt);
    void UpdateClimbLadderVelocity(Engine::Vector3& v, float dt);
    bool CanJump() const;
    void DoJump(Engine::Vector3& v);
    void CountJump();
    void HandleAdditiveVelocity(Engine::Vector3& v);
    bool CanClimbLadder();
    bool IsLeavingLadder() const;

    Engine::Ref<Ketterbol::Kcc::KccMotor> motor_;
    std::shared_ptr<const KccControllerConfig> config_;
    std::vector<Engine::Ref<Engine::Collider>> ignoredColliders_;
    Engine::Vector3 inputMove_;
    Engine::Vector3 inputRotation_;
    float groundStableTime_ = 0;
    float jumpTimeSinceLast_ = 0;
    float jumpTimeSinceRequest_ = Engine::Mathf::Infinity;
    float jumpSpeedMultiple_ = 1;
    int32_t jumpCount_ = 0;
    Engine::Ref<KccLadder> climbLadder_;
    Engine::Vector3 climbLadderDirection_;
    Engine::Vector3 climbLadderLocalPosition_;
    Engine::Vector3 velocityBase_;
    Engine::Vector3 velocityAdditive_;
    bool velocityAdditiveLastFrame_ = false;
    Engine::RaycastHit raycastHit_;
    StateMachineType stateMachine_;
    int32_t speedLevel_ = 1;
};

}  // namespace Game::Kcc

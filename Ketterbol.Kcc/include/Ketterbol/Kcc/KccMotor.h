#pragma once
// The kinematic capsule character motor. The physics engine never moves the character: once per physics step
// KccSystem runs UpdatePhase1 on every motor (decollision, ground probing and snapping, riding a body), moves
// the platforms, then runs UpdatePhase2 (rotation, velocity, the swept move, pushes). How the character wants
// to move is asked of its controller (IKccMotor). The motor works on a transient pose during the step.
//
// Units: world units, seconds, degrees. Nothing here allocates during a step: every query writes into the
// buffers of 16 entries made with the motor.
#include <array>
#include <cstdint>
#include <memory>

#include <Engine/Core/Component.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Physics/PhysicsMaterial.h>

#include <Ketterbol/Kcc/IKccMotor.h>
#include <Ketterbol/Kcc/KccPhysics.h>
#include <Ketterbol/Kcc/KccTypes.h>

namespace Engine {
class CapsuleCollider;
class Transform;
}  // namespace Engine

namespace Ketterbol::Kcc {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class KccMotor : public Engine::Behaviour {
public:
    // ---- constants (distances in metres)
    static constexpr int MaxHitsBudget = 16;               // entries of the hit buffer
    static constexpr int MaxCollisionBudget = 16;          // entries of the collider buffer
    static constexpr int MaxRigidbodyOverlapsCount = 16;   // entries of the overlap and rigid-body hit arrays
    static constexpr int MaxGroundingSweepIterations = 2;  // ground probing sweeps at most this many plus one
    static constexpr float CollisionOffset = 0.01f;        // skin kept off what the capsule touches
    static constexpr float GroundProbeReboundDistance = 0.02f;     // longest probe on after an unstable hit
    static constexpr float MinimumGroundProbingDistance = 0.005f;  // shortest ground probe
    static constexpr float GroundProbingBackstepDistance = 0.1f;   // ground sweeps start this far behind
    static constexpr float SweepProbingBackstepDistance = 0.002f;  // movement sweeps start this far behind
    static constexpr float SecondaryProbesVertical = 0.02f;        // ledge rays start this far above the hit
    static constexpr float SecondaryProbesHorizontal = 0.001f;     // and this far to either side of it
    static constexpr float MinVelocityMagnitude = 0.01f;           // metres per second; slower becomes zero
    static constexpr float SteppingForwardDistance = 0.03f;        // how far past a step face it is climbed
    static constexpr float MinDistanceForLedge = 0.05f;            // ledge ray depth with steps off
    // Cosine: a hit normal whose dot with up is within this is a vertical face.
    static constexpr float CorrelationForVerticalObstruction = 0.01f;

    // ---- settings (class defaults; templates set their own)
    Engine::Ref<Engine::CapsuleCollider> Capsule;  // found on the object when it wakes (one is added if none)
    float CapsuleRadius = 0.5f;                    // metres, default 0.5; clamped to [0, CapsuleHeight / 2]
    float CapsuleHeight = 2.0f;                    // metres, default 2; at least 2 x radius + 0.01
    float CapsuleYOffset = 1.0f;                   // metres above the origin to the capsule centre, default 1
    // Given to the capsule at set-up; default null (the engine's default material).
    std::shared_ptr<Engine::PhysicsMaterial> CapsulePhysicsMaterial;
    float GroundDetectionExtraDistance = 0.0f;  // metres added to the ground probe while grounded, default 0
    float MaxStableSlopeAngle = 60.0f;          // degrees from up, default 60; steeper is not stable
    uint32_t StableGroundLayers = kAllLayers;   // layer mask, default all layers
    bool DiscreteCollisionEvents = false;       // default off: report overlapping colliders each step
    StepHandlingMethod StepHandling = StepHandlingMethod::Standard;  // default Standard
    float MaxStepHeight = 0.5f;                                      // metres, default 0.5; at least 0
    bool AllowSteppingWithoutStableGrounding = false;                // default off
    float MinRequiredStepDepth = 0.1f;          // metres (Extra steps), default 0.1; clamped to [0, radius]
    bool LedgeAndDenivelationHandling = true;   // default on
    float MaxStableDistanceFromLedge = 0.5f;    // metres past a ledge, default 0.5; clamped to [0, radius]
    float MaxVelocityForLedgeSnap = 0.0f;       // metres per second toward the empty side, default 0
    float MaxStableDenivelationAngle = 180.0f;  // degrees between adjacent grounds, default 180
    bool InteractiveRigidbodyHandling = true;   // default on: ride and push rigid bodies
    // How dynamic bodies are met, default None.
    Kcc::RigidbodyInteractionType RigidbodyInteractionType = Kcc::RigidbodyInteractionType::None;
    float SimulatedCharacterMass = 1.0f;            // kilograms for pushes, default 1
    bool PreserveAttachedRigidbodyMomentum = true;  // default on
    bool HasPlanarConstraint = false;               // default off
    Engine::Vector3 PlanarConstraintAxis{0, 0, 1};  // the plane's normal (any length), default (0, 0, 1)
    int32_t MaxMovementIterations = 5;              // sweep limit of one move, default 5 (a sixth exceeds it)
    int32_t MaxDecollisionIterations = 1;           // overlap passes per phase, default 1
    bool CheckMovementInitialOverlaps = true;       // default on: overlaps at a sweep's start count as hits
    bool KillVelocityWhenExceedMaxMovementIterations = true;           // default on
    bool KillRemainingMovementWhenExceedMaxMovementIterations = true;  // default on

    // ---- run-time state open to the controller and the system
    CharacterGroundingReport GroundingStatus;
    CharacterTransientGroundingReport LastGroundingStatus;
    uint32_t CollidableLayers = kAllLayers;
    // Set by the controller itself. A motor without a controller is not simulated.
    Engine::Ref<IKccMotor> CharacterController;
    bool LastMovementIterationFoundAnyGround = false;
    Engine::Vector3 InitialTickPosition;
    Engine::Quaternion InitialTickRotation;
    Engine::Ref<Engine::Rigidbody> AttachedRigidbodyOverride;
    Engine::Vector3 BaseVelocity;
    // What this motor's last simulated step did, for tests and benchmarks: movement sweeps, steps whose
    // sweeps ran past MaxMovementIterations, and queries asked of the physics back end. Reset when the
    // step's phase 1 begins.
    struct StepCounters {
        int sweeps = 0;
        int iterationsExceeded = 0;
        int queries = 0;
        int gathers = 0;  // broadphase gatherings of the step's candidate colliders
    };
    StepCounters Counters;

    KccMotor();

    // ---- read-only properties
    Engine::Transform& Transform() const { return GetTransform(); }
    Engine::Vector3 TransientPosition() const { return transientPosition_; }
    Engine::Quaternion TransientRotation() const { return transientRotation_; }
    Engine::Vector3 CharacterUp() const { return characterUp_; }
    Engine::Vector3 CharacterForward() const { return characterForward_; }
    Engine::Vector3 CharacterRight() const { return characterRight_; }
    Engine::Vector3 InitialSimulationPosition() const { return initialSimulationPosition_; }
    Engine::Quaternion InitialSimulationRotation() const { return initialSimulationRotation_; }
    Engine::Rigidbody* AttachedRigidbody() const { return attachedRigidbody_.Get(); }
    Engine::Vector3 CharacterTransformToCapsuleCenter() const { return toCapsuleCenter_; }
    Engine::Vector3 CharacterTransformToCapsuleBottom() const { return toCapsuleBottom_; }
    Engine::Vector3 CharacterTransformToCapsuleTop() const { return toCapsuleTop_; }
    Engine::Vector3 CharacterTransformToCapsuleBottomHemi() const { return toCapsuleBottomHemi_; }
    Engine::Vector3 CharacterTransformToCapsuleTopHemi() const { return toCapsuleTopHemi_; }
    Engine::Vector3 AttachedRigidbodyVelocity() const { return attachedRigidbodyVelocity_; }
    int OverlapsCount() const { return overlapsCount_; }
    const std::array<OverlapResult, MaxRigidbodyOverlapsCount>& Overlaps() const { return overlaps_; }
    Engine::Vector3 Velocity() const { return BaseVelocity + attachedRigidbodyVelocity_; }

    // ---- pose
    void SetTransientPosition(Engine::Vector3 newPos) { transientPosition_ = newPos; }
    // Teleports: the transform, the step's start and transient poses take the value; with bypass the
    // interpolation start too, so the shown pose jumps instead of sliding.
    void SetPosition(Engine::Vector3 position, bool bypassInterpolation = true);
    void SetRotation(Engine::Quaternion rotation, bool bypassInterpolation = true);
    void SetPositionAndRotation(Engine::Vector3 position, Engine::Quaternion rotation,
                                bool bypassInterpolation = true);
    // Carried out by the next step.
    void MoveCharacter(Engine::Vector3 toPosition);
    void RotateCharacter(Engine::Quaternion toRotation);

    void ForceUnground(float time = 0.1f);
    bool MustUnground() const { return mustUnground_ || mustUngroundTimeCounter_ > 0; }

    void SetCapsuleDimensions(float radius, float height, float yOffset);
    // The capsule becomes a trigger when false.
    void SetCapsuleCollisionsActivation(bool collisionsActive);
    void SetMovementCollisionsSolvingActivation(bool movementCollisionsSolvingActive) {
        solveMovementCollisions_ = movementCollisionsSolvingActive;
    }
    void SetGroundSolvingActivation(bool stabilitySolvingActive) { solveGrounding_ = stabilitySolvingActive; }

    KccMotorState GetState() const;
    void ApplyState(const KccMotorState& state, bool bypassInterpolation = true);

    // ---- shared helpers
    bool IsStableOnNormal(Engine::Vector3 normal) const;
    Engine::Vector3 GetObstructionNormal(Engine::Vector3 hitNormal, bool stableOnHit) const;
    Engine::Vector3 GetDirectionTangentToSurface(Engine::Vector3 direction,
                                                 Engine::Vector3 surfaceNormal) const;
    Engine::Vector3 GetVelocityFromMovement(Engine::Vector3 movement, float deltaTime) const;
    Engine::Vector3 GetVelocityForMovePosition(Engine::Vector3 fromPosition, Engine::Vector3 toPosition,
                                               float deltaTime) const {
        return GetVelocityFromMovement(toPosition - fromPosition, deltaTime);
    }
    // Destroys the motor and then its capsule, at once.
    void HandleRemoveComponent();
    void ValidateData();

    // ---- simulation (run by KccSystem)
    void UpdatePhase1(float deltaTime);
    void UpdatePhase2(float deltaTime);
    void ProbeGround(Engine::Vector3& probingPosition, Engine::Quaternion atRotation, float probingDistance,
                     CharacterGroundingReport& groundingReport);
    bool IsStableWithSpecialCases(HitStabilityReport& stabilityReport, Engine::Vector3 velocity);
    void GetVelocityFromRigidbodyMovement(Engine::Rigidbody& interactiveRigidbody, Engine::Vector3 atPoint,
                                          float deltaTime, Engine::Vector3& linearVelocity,
                                          Engine::Vector3& angularVelocity) const;

    // ---- the swept move and hit analysis
    bool InternalCharacterMove(Engine::Vector3& transientVelocity, float deltaTime);
    void EvaluateHitStability(Engine::Collider& hitCollider, Engine::Vector3 hitNormal,
                              Engine::Vector3 hitPoint, Engine::Vector3 atCharacterPosition,
                              Engine::Quaternion atCharacterRotation, Engine::Vector3 withCharacterVelocity,
                              HitStabilityReport& stabilityReport);
    void DetectSteps(Engine::Vector3 characterPosition, Engine::Quaternion characterRotation,
                     Engine::Vector3 hitPoint, Engine::Vector3 innerHitDirection,
                     HitStabilityReport& stabilityReport);
    // The normal of the face under a step's hit: the hit's own when it is level, else a short ray's.
    Engine::Vector3 StepFaceNormal(const Engine::RaycastHit& hit, Engine::Vector3 characterPosition);
    bool CheckStepValidity(int nbStepHits, Engine::Vector3 characterPosition,
                           Engine::Quaternion characterRotation, Engine::Vector3 innerHitDirection,
                           Engine::Vector3 stepCheckStartPos, Engine::Collider*& hitCollider);
    void InternalHandleVelocityProjection(bool stableOnHit, Engine::Vector3 hitNormal,
                                          Engine::Vector3 obstructionNormal,
                                          Engine::Vector3 originalDirection, MovementSweepState& sweepState,
                                          bool previousHitIsStable, Engine::Vector3 previousVelocity,
                                          Engine::Vector3 previousObstructionNormal,
                                          Engine::Vector3& transientVelocity,
                                          float& remainingMovementMagnitude,
                                          Engine::Vector3& remainingMovementDirection);
    virtual void HandleVelocityProjection(Engine::Vector3& velocity, Engine::Vector3 obstructionNormal,
                                          bool stableOnHit);
    void EvaluateCrease(Engine::Vector3 currentCharacterVelocity, Engine::Vector3 previousCharacterVelocity,
                        Engine::Vector3 currentHitNormal, Engine::Vector3 previousHitNormal,
                        bool currentHitIsStable, bool previousHitIsStable, bool characterIsStable,
                        bool& isValidCrease, Engine::Vector3& creaseDirection) const;
    static void RestrictVectorToPlane(Engine::Vector3& vector, Engine::Vector3 toPlane);

    // ---- phase 2 and rigid bodies
    void ProcessVelocityForRigidbodyHits(Engine::Vector3& processedVelocity, float deltaTime);
    void StoreRigidbodyHit(Engine::Rigidbody& hitRigidbody, Engine::Vector3 hitVelocity,
                           Engine::Vector3 hitPoint, Engine::Vector3 obstructionNormal,
                           const HitStabilityReport& hitStabilityReport);
    static void ComputeCollisionResolutionForHitBody(Engine::Vector3 hitNormal,
                                                     Engine::Vector3 characterVelocity,
                                                     Engine::Vector3 bodyVelocity,
                                                     float characterToBodyMassRatio,
                                                     Engine::Vector3& velocityChangeOnCharacter,
                                                     Engine::Vector3& velocityChangeOnBody);
    virtual void HandleSimulatedRigidbodyInteraction(Engine::Vector3& processedVelocity,
                                                     const RigidbodyProjectionHit& hit, float deltaTime);

    // ---- queries and the collider filter
    Engine::Rigidbody* GetInteractiveRigidbody(Engine::Collider& onCollider) const;
    bool CheckIfColliderValidForCollisions(Engine::Collider& coll);
    bool InternalIsColliderValidForCollisions(Engine::Collider& coll);
    int CharacterCollisionsOverlap(Engine::Vector3 position, Engine::Quaternion rotation,
                                   std::span<Engine::Collider*> overlappedColliders, float inflate = 0,
                                   bool acceptOnlyStableGroundLayer = false);
    int CharacterCollisionsSweep(Engine::Vector3 position, Engine::Quaternion rotation,
                                 Engine::Vector3 direction, float distance, Engine::RaycastHit& closestHit,
                                 std::span<Engine::RaycastHit> hits, float inflate = 0,
                                 bool acceptOnlyStableGroundLayer = false);
    bool CharacterGroundSweep(Engine::Vector3 position, Engine::Quaternion rotation,
                              Engine::Vector3 direction, float distance, Engine::RaycastHit& closestHit);
    int CharacterCollisionsRaycast(Engine::Vector3 position, Engine::Vector3 direction, float distance,
                                   Engine::RaycastHit& closestHit, std::span<Engine::RaycastHit> hits,
                                   bool acceptOnlyStableGroundLayer = false);
    // General capsule queries for callers outside the motor: the caller's layers and trigger handling; only
    // the motor's own capsule is removed (and, for the sweep, hits at distance 0 or less).
    int CharacterOverlap(Engine::Vector3 position, Engine::Quaternion rotation,
                         std::span<Engine::Collider*> overlappedColliders, uint32_t layers,
                         Engine::QueryTriggerInteraction triggers, float inflate = 0);
    int CharacterSweep(Engine::Vector3 position, Engine::Quaternion rotation, Engine::Vector3 direction,
                       float distance, Engine::RaycastHit& closestHit, std::span<Engine::RaycastHit> hits,
                       uint32_t layers, Engine::QueryTriggerInteraction triggers, float inflate = 0);

    // The world the motor queries; the engine's physics unless replaced (tests, benchmarks).
    void SetPhysics(IKccPhysics& physics) { physics_ = &physics; }
    IKccPhysics& Physics() const { return *physics_; }
    // The colliders gathered for this motor's queries (their use counts included).
    const Engine::QueryRegion& Candidates() const { return candidates_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetTransientRotationInternal(Engine::Quaternion rotation);
    KccCapsule CapsuleAt(Engine::Vector3 position, Engine::Quaternion rotation, float inflate) const;
    float QueryRadius() const;
    bool IsOwnCapsule(const Engine::Collider* c) const;
    bool ValidHit(const Engine::RaycastHit& hit);
    // Resolves one overlap; returns whether the query found any collider. Phase 1 skips interactive bodies,
    // phase 2 resolves them and stores them for pushing.
    bool ResolveOverlapPass(bool phase2);
    void RecordOverlap(Engine::Vector3 normal, Engine::Collider& collider);
    // Gathers the step's candidate colliders unless those gathered still serve it.
    void PrepareCandidates(float deltaTime, float extraReach = 0);

    IKccPhysics* physics_;
    Engine::QueryRegion candidates_;

    Engine::Vector3 transientPosition_;
    Engine::Vector3 characterUp_{0, 1, 0};
    Engine::Vector3 characterForward_{0, 0, 1};
    Engine::Vector3 characterRight_{1, 0, 0};
    Engine::Vector3 initialSimulationPosition_;
    Engine::Quaternion initialSimulationRotation_;
    Engine::Ref<Engine::Rigidbody> attachedRigidbody_;
    Engine::Vector3 toCapsuleCenter_;
    Engine::Vector3 toCapsuleBottom_;
    Engine::Vector3 toCapsuleTop_;
    Engine::Vector3 toCapsuleBottomHemi_;
    Engine::Vector3 toCapsuleTopHemi_;
    Engine::Vector3 attachedRigidbodyVelocity_;
    int overlapsCount_ = 0;
    std::array<OverlapResult, MaxRigidbodyOverlapsCount> overlaps_{};

    std::array<Engine::RaycastHit, MaxHitsBudget> internalCharacterHits_{};
    // The step sweep's candidates live apart from the hit buffer, which the step probes reuse.
    std::array<Engine::RaycastHit, MaxHitsBudget> stepCandidateHits_{};
    std::array<Engine::Collider*, MaxCollisionBudget> internalProbedColliders_{};
    std::array<Engine::Ref<Engine::Rigidbody>, MaxRigidbodyOverlapsCount> rigidbodiesPushedThisMove_{};
    int rigidbodiesPushedCount_ = 0;
    std::array<RigidbodyProjectionHit, MaxRigidbodyOverlapsCount> internalRigidbodyProjectionHits_{};
    Engine::Ref<Engine::Rigidbody> lastAttachedRigidbody_;
    bool solveMovementCollisions_ = true;
    bool solveGrounding_ = true;
    bool movePositionDirty_ = false;
    Engine::Vector3 movePositionTarget_;
    bool moveRotationDirty_ = false;
    Engine::Quaternion moveRotationTarget_;
    int rigidbodyProjectionHitCount_ = 0;
    bool isMovingFromAttachedRigidbody_ = false;
    bool mustUnground_ = false;
    float mustUngroundTimeCounter_ = 0;
    Engine::Quaternion transientRotation_;
};

}  // namespace Ketterbol::Kcc

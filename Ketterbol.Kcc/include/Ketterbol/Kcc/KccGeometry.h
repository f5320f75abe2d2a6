#pragma once
// The motor's pure geometry: what follows from normals, velocities and settings alone, without asking the
// world. KccMotor's members call these with its own state; tests drive them from tables.
//
// Units: world units, seconds, degrees. `up` is the character's up (unit). Normalising a vector of length
// 1e-5 or less gives the zero vector, so degenerate inputs give zero directions, never NaN.
#include <span>

#include <Engine/Math/Vector3.h>
#include <Engine/Physics/Physics.h>

#include <Ketterbol/Kcc/KccTypes.h>

namespace Ketterbol::Kcc::Geometry {

using Engine::Vector3;

// angle(up, normal) <= maxStableSlopeAngle, without tolerance.
bool IsStableOnNormal(Vector3 up, Vector3 normal, float maxStableSlopeAngle);

// While the character stands on stable ground (`grounded`), an unstable hit blocks only horizontally: its
// normal is turned into the horizontal plane along the ground. Otherwise, or when that turns it to zero,
// the hit normal itself.
Vector3 ObstructionNormal(Vector3 hitNormal, bool stableOnHit, bool grounded, Vector3 groundNormal,
                          Vector3 up);

// The direction turned into the surface's plane, keeping its heading (unit, or zero along up).
Vector3 DirectionTangentToSurface(Vector3 direction, Vector3 surfaceNormal, Vector3 up);

// The velocity bent along one obstruction: kept in speed along new ground, slid along a wall without being
// lifted by it while grounded, its vertical part dropped on landing, or plainly projected in the air.
Vector3 ProjectVelocity(Vector3 velocity, Vector3 obstructionNormal, bool stableOnHit, bool grounded,
                        Vector3 groundNormal, Vector3 up);

struct Crease {
    bool valid = false;
    Vector3 direction;  // along the line where the two obstructions meet, signed along the velocity
};

// Whether two obstructions met one after the other form a crease the velocity that entered it runs into.
// Nothing when all three stabilities hold or the two normals are nearly parallel (cosine >= 0.999).
Crease EvaluateCrease(Vector3 currentVelocity, Vector3 previousVelocity, Vector3 currentNormal,
                      Vector3 previousNormal, bool currentStable, bool previousStable, bool characterStable);

// Zeroes each component whose sign (positive or not) differs from the same component of toPlane.
Vector3 RestrictVectorToPlane(Vector3 vector, Vector3 toPlane);

// One unstable hit of a swept move: the velocity after it and the sweep's next state. `project(v, o,
// stableOnHit)` is the plain projection (the motor's overridable one). Stable hits never reach here.
template <class Project>
MovementSweepState ProjectAfterUnstableHit(Vector3& velocity, Vector3 obstructionNormal,
                                           MovementSweepState state, bool previousHitIsStable,
                                           Vector3 previousVelocity, Vector3 previousObstructionNormal,
                                           bool grounded, Project&& project) {
    switch (state) {
        case MovementSweepState::Initial:
            project(velocity, obstructionNormal, false);
            return MovementSweepState::AfterFirstHit;
        case MovementSweepState::AfterFirstHit: {
            const Crease crease =
                EvaluateCrease(velocity, previousVelocity, obstructionNormal, previousObstructionNormal,
                               false, previousHitIsStable, grounded);
            if (crease.valid && grounded) {
                velocity = Vector3::Zero();
                return MovementSweepState::FoundBlockingCorner;
            }
            if (crease.valid) {
                velocity = Vector3::Project(velocity, crease.direction);
                return MovementSweepState::FoundBlockingCrease;
            }
            project(velocity, obstructionNormal, false);
            return MovementSweepState::AfterFirstHit;
        }
        case MovementSweepState::FoundBlockingCrease:
            velocity = Vector3::Zero();
            return MovementSweepState::FoundBlockingCorner;
        case MovementSweepState::FoundBlockingCorner:
            break;
    }
    return state;
}

// ---- ledges

// The settings the ledge and denivelation rules read, and the previous step's grounding.
struct LedgeRules {
    bool handling = true;
    float maxVelocityForLedgeSnap = 0;
    float maxStableDistanceFromLedge = 0.5f;
    float maxStableDenivelationAngle = 180;
};

// Fills the ledge fields of a report from the two ledge rays' stabilities (a missed ray is not stable):
// a ledge is where exactly one side is stable. `capsuleBottom` is the capsule's bottom point in the world.
void EvaluateLedge(HitStabilityReport& report, bool innerStable, bool outerStable, Vector3 hitNormal,
                   Vector3 hitPoint, Vector3 capsuleBottom, Vector3 up, Vector3 characterUp,
                   Vector3 velocity);

// Whether a stable hit stays stable under the ledge and denivelation rules.
bool IsStableWithSpecialCases(const HitStabilityReport& report, Vector3 velocity, const LedgeRules& rules,
                              const CharacterTransientGroundingReport& lastGrounding);

// ---- steps

// A hit normal within `correlation` of horizontal: a vertical face the capsule's straight part met.
bool IsVerticalObstruction(Vector3 hitNormal, Vector3 up, float correlation);

// Where the step-up sweep starts after a step face: `forwardDistance` past the face, `maxStepHeight` up.
Vector3 StepUpStart(Vector3 position, Vector3 hitNormal, Vector3 up, float forwardDistance,
                    float maxStepHeight);

// Where the standard step probe starts: above the hit at the character's base height plus `maxStepHeight`,
// pushed `sideOffset` further from the character.
Vector3 StandardStepProbeStart(Vector3 hitPoint, Vector3 position, Vector3 up, float maxStepHeight,
                               float sideOffset);

// Where the extra step probe starts: `minDepth` into the obstacle from the character, `maxStepHeight` up.
Vector3 ExtraStepProbeStart(Vector3 position, Vector3 up, Vector3 inner, float maxStepHeight, float minDepth);

// The step candidate tried next: the farthest along the probe (the lowest top); ties keep the first, and a
// candidate at distance 0 is never chosen over an earlier one.
int FarthestCandidate(std::span<const Engine::RaycastHit> candidates, int count);

// ---- ground probing

struct ProbeRebound {
    Vector3 move;       // how far the probe's start moves
    Vector3 direction;  // the probe's new direction, down the slope
    float remaining;    // the probe length left
};

// After an unstable ground hit the probe slides a little further down the slope: at most `reboundDistance`.
ProbeRebound ReboundOnSteepGround(Vector3 direction, float hitDistance, Vector3 hitNormal, Vector3 up,
                                  float remaining, float skin, float reboundDistance);

}  // namespace Ketterbol::Kcc::Geometry

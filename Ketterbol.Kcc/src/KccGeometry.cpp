// The motor's pure geometry. The expressions keep the motor's order of operations: a reordering would move
// results by a rounding step and with them every recorded simulation.
#include <Ketterbol/Kcc/KccGeometry.h>

#include <Engine/Math/Math.h>

namespace Ketterbol::Kcc::Geometry {

// The limit itself still counts as stable: with a limit of 60, an angle of exactly 60 passes.
bool IsStableOnNormal(Vector3 up, Vector3 normal, float maxStableSlopeAngle) {
    return Vector3::Angle(up, normal) <= maxStableSlopeAngle;
}

// For a grounded character meeting an unstable surface, the normal is turned perpendicular to up,
// so that the obstacle pushes back without lifting. With ground and up at (0,1,0), a hit normal of
// (0.8,0.6,0) gives left (0,0,-1) and the result (1,0,0).
Vector3 ObstructionNormal(Vector3 hitNormal, bool stableOnHit, bool grounded, Vector3 groundNormal,
                          Vector3 up) {
    Vector3 result = hitNormal;
    if (grounded && !stableOnHit) {
        const Vector3 left = Vector3::Cross(groundNormal, hitNormal).Normalized();
        result = Vector3::Cross(left, up).Normalized();
    }
    // When the hit normal is parallel to the ground normal the cross product vanishes and no
    // direction is left, so the raw hit normal is used.
    if (result.SqrMagnitude() == 0.0f) result = hitNormal;
    return result;
}

// Tilts a direction into the surface without turning its heading as seen along up, which a plain
// projection would not ensure. Direction (1,0,0) on a slope with normal (-0.6,0.8,0) becomes
// (0.8,0.6,0). The result has unit length; callers multiply the speed back in.
Vector3 DirectionTangentToSurface(Vector3 direction, Vector3 surfaceNormal, Vector3 up) {
    return Vector3::Cross(surfaceNormal, Vector3::Cross(direction, up)).Normalized();
}

Vector3 ProjectVelocity(Vector3 v, Vector3 o, bool stableOnHit, bool grounded, Vector3 groundNormal,
                        Vector3 up) {
    if (grounded) {
        // Speed is kept on stable ground: (5,0,0) on the slope with normal (-0.6,0.8,0) becomes
        // (4,3,0), still 5 long.
        if (stableOnHit) return DirectionTangentToSurface(v, o, up) * v.Magnitude();
        // Slide along the wall without being lifted by it.
        const Vector3 right = Vector3::Cross(o, groundNormal).Normalized();
        // This axis lies in the wall, at right angles to the line where wall and ground meet.
        // Using it as the surface normal takes out the part of the motion that would climb the
        // wall.
        const Vector3 wallUp = Vector3::Cross(right, o).Normalized();
        v = DirectionTangentToSurface(v, wallUp, up) * v.Magnitude();
        // This projection does cost speed: (-3,0,4) against a wall with normal (1,0,0) on flat
        // ground leaves (0,0,4).
        return Vector3::ProjectOnPlane(v, o);
    }
    if (stableOnHit) {
        // The part along up goes first, so that falling speed is not turned into speed along the
        // ground: (3,-10,0) landing on flat ground continues as (3,0,0).
        v = Vector3::ProjectOnPlane(v, up);
        return DirectionTangentToSurface(v, o, up) * v.Magnitude();
    }
    return Vector3::ProjectOnPlane(v, o);
}

// Finds whether two blocking planes form a corner the character is heading into, and the line
// along which it may still slide. The earlier velocity prev decides whether the corner blocks; the
// current one, cur, only picks which way along the line to go.
Crease EvaluateCrease(Vector3 cur, Vector3 prev, Vector3 nCur, Vector3 nPrev, bool curStable, bool prevStable,
                      bool characterStable) {
    Crease result;
    result.direction = Vector3::Zero();
    if (curStable && prevStable && characterStable) return result;
    const Vector3 c = Vector3::Cross(nCur, nPrev).Normalized();
    // Nearly parallel planes, less than about 2.6 degrees apart for unit normals, have no
    // dependable line of intersection and are treated as one surface.
    if (Vector3::Dot(nCur, nPrev) >= 0.999f) return result;
    const Vector3 a = Vector3::ProjectOnPlane(nCur, c).Normalized();
    const Vector3 b = Vector3::ProjectOnPlane(nPrev, c).Normalized();
    const Vector3 e = Vector3::ProjectOnPlane(prev, c).Normalized();
    const float dotAB = Vector3::Dot(a, b);
    // Seen along the crease, the reversed motion -e must lie between the two normals. With a =
    // (1,0,0) and b = (0,0,1), moving along (-0.7,0,-0.7) gives 0.7 for both and passes; moving
    // along (0.6,0,-0.8) gives -0.6 against a and fails, as one plane is being left. The 0.001
    // absorbs rounding.
    if (dotAB <= Vector3::Dot(-e, a) + 0.001f && dotAB <= Vector3::Dot(-e, b) + 0.001f) {
        result.valid = true;
        result.direction = Vector3::Dot(cur, c) < 0 ? -c : c;
    }
    return result;
}

// Works per axis and zeroes each component whose sign differs from that of toPlane: (3,-2,1) with
// (1,1,-1) gives (3,0,0). Zero counts as not positive, so against a zero component a negative
// value stays and a positive one is cleared.
Vector3 RestrictVectorToPlane(Vector3 vector, Vector3 toPlane) {
    if ((vector.x > 0) != (toPlane.x > 0)) vector.x = 0;
    if ((vector.y > 0) != (toPlane.y > 0)) vector.y = 0;
    if ((vector.z > 0) != (toPlane.z > 0)) vector.z = 0;
    return vector;
}

// Reads InnerNormal and OuterNormal from the report, so they must be filled in first. When no
// ledge is found, only LedgeDetected is written and the other ledge fields keep their values.
void EvaluateLedge(HitStabilityReport& r, bool innerStable, bool outerStable, Vector3 n, Vector3 point,
                   Vector3 capsuleBottom, Vector3 up, Vector3 characterUp, Vector3 velocity) {
    r.LedgeDetected = innerStable != outerStable;
    if (!r.LedgeDetected) return;
    r.IsOnEmptySideOfLedge = outerStable;
    r.LedgeGroundNormal = outerStable ? r.OuterNormal : r.InnerNormal;
    r.LedgeRightDirection = Vector3::Cross(n, r.LedgeGroundNormal).Normalized();
    // Points away from the supporting ground, over the drop: with n = (0.6,0.8,0) and ledge ground
    // (0,1,0), right is (0,0,1) and facing is (1,0,0).
    r.LedgeFacingDirection =
        Vector3::ProjectOnPlane(Vector3::Cross(r.LedgeGroundNormal, r.LedgeRightDirection), characterUp)
            .Normalized();
    r.DistanceFromLedge = Vector3::ProjectOnPlane(point - capsuleBottom, up).Magnitude();
    // The comparison is strict, so a character at rest does not count as moving towards the drop.
    r.IsMovingTowardsEmptySideOfLedge = Vector3::Dot(velocity.Normalized(), r.LedgeFacingDirection) > 0;
}

// Decides whether ground that is stable by slope may also hold the character.
// KccMotor::ProbeGround negates the answer into SnappingPrevented.
bool IsStableWithSpecialCases(const HitStabilityReport& r, Vector3 velocity, const LedgeRules& rules,
                              const CharacterTransientGroundingReport& last) {
    if (!rules.handling) return true;
    if (r.LedgeDetected) {
        // Only the speed across the edge counts: velocity (4,0,3) with facing (1,0,0) gives 4, so
        // a limit of 5 does not trip. Reaching the limit exactly does.
        if (r.IsMovingTowardsEmptySideOfLedge &&
            Vector3::Project(velocity, r.LedgeFacingDirection).Magnitude() >= rules.maxVelocityForLedgeSnap)
            return false;
        if (r.IsOnEmptySideOfLedge && r.DistanceFromLedge > rules.maxStableDistanceFromLedge) return false;
    }
    // A zero normal means that side has no surface to compare. The first test compares the two
    // sides of this hit, the second the previous inner ground with the new outer one; with a limit
    // of 30, going from flat ground to an outer slope of 40 fails.
    if (last.FoundAnyGround && r.InnerNormal.SqrMagnitude() != 0 && r.OuterNormal.SqrMagnitude() != 0) {
        if (Vector3::Angle(r.InnerNormal, r.OuterNormal) > rules.maxStableDenivelationAngle) return false;
        if (Vector3::Angle(last.InnerGroundNormal, r.OuterNormal) > rules.maxStableDenivelationAngle)
            return false;
    }
    return true;
}

bool IsVerticalObstruction(Vector3 hitNormal, Vector3 up, float correlation) {
    return Engine::Mathf::Abs(Vector3::Dot(hitNormal, up)) <= correlation;
}

Vector3 StepUpStart(Vector3 position, Vector3 hitNormal, Vector3 up, float forwardDistance,
                    float maxStepHeight) {
    const Vector3 forward = Vector3::ProjectOnPlane(-hitNormal, up).Normalized();
    return position + forward * forwardDistance + up * maxStepHeight;
}

// The hit's own height cancels out, so the probe starts maxStepHeight above the character's level.
// For position (0,0,0), point (2,0.3,0), height 0.5 and offset 0.1 it starts at (2.1,0.5,0); a
// negative offset would pull it back towards the character.
Vector3 StandardStepProbeStart(Vector3 point, Vector3 position, Vector3 up, float maxStepHeight,
                               float sideOffset) {
    const Vector3 toHit = point - position;
    const Vector3 vertical = Vector3::Project(toHit, up);
    const Vector3 horizontal = Vector3::ProjectOnPlane(toHit, up).Normalized();
    return point - vertical + up * maxStepHeight + horizontal * sideOffset;
}

Vector3 ExtraStepProbeStart(Vector3 position, Vector3 up, Vector3 inner, float maxStepHeight,
                            float minDepth) {
    return position + up * maxStepHeight - inner * minDepth;
}

// Returns 0 when count is 0 or when no distance is above zero, so the caller must check count
// itself. On a tie the earlier candidate wins.
int FarthestCandidate(std::span<const Engine::RaycastHit> candidates, int count) {
    int index = 0;
    float farthest = 0;
    for (int i = 0; i < count; ++i) {
        const float d = candidates[static_cast<size_t>(i)].distance;
        if (d > farthest) {
            farthest = d;
            index = i;
        }
    }
    return index;
}

// Prepares the next ground sweep after a hit that is too steep. The move goes to the hit and back
// up by at least skin, which clears the surface: straight down with hitDistance 0.001 and skin
// 0.01 ends 0.009 higher.
ProbeRebound ReboundOnSteepGround(Vector3 direction, float hitDistance, Vector3 hitNormal, Vector3 up,
                                  float remaining, float skin, float reboundDistance) {
    ProbeRebound r;
    r.move = direction * hitDistance + up * Engine::Mathf::Max(hitDistance, skin);
    // What is left is floored at zero and capped by reboundDistance, so a long probe does not run
    // far down a steep slope.
    r.remaining =
        Engine::Mathf::Min(reboundDistance, Engine::Mathf::Max(remaining - r.move.Magnitude(), 0.0f));
    r.direction = Vector3::ProjectOnPlane(direction, hitNormal).Normalized();
    return r;
}

}  // namespace Ketterbol::Kcc::Geometry

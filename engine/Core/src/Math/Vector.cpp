/*
 * Implements stepping, clamping, angle, projection, damping and spherical interpolation for the
 * vector types. Templates hold the maths that does not depend on dimension, and the public
 * functions forward to them. Rotations in 3D share one pattern: split the vectors into length and
 * direction, turn the direction with RotateAbout, then scale by a length worked out separately.
 * Parallel and opposite directions are handled apart, because their cross product gives no usable
 * axis.
 */
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>

namespace Engine {

namespace {

// Shared by the vector types: step towards target by at most maxDelta; a negative maxDelta moves away.
template <typename V>
V MoveTowardsImpl(V current, V target, float maxDistanceDelta) {
    V toVector = target - current;
    float sqrDist = toVector.SqrMagnitude();
    // The zero test also protects the division below. The sign test is needed because squaring
    // hides it: a delta of -1 at distance 0.5 would pass as 0.25 <= 1 and snap to the target.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    float dist = Mathf::Sqrt(sqrDist);
    return current + toVector / dist * maxDistanceDelta;
}

// Compares squares, so the root is taken just for vectors that are too long. (3, 4) with maxLength
// 2 gives 25 > 4 and becomes (1.2, 1.6).
template <typename V>
V ClampMagnitudeImpl(V vector, float maxLength) {
    float sqrMag = vector.SqrMagnitude();
    if (sqrMag > maxLength * maxLength) return vector / Mathf::Sqrt(sqrMag) * maxLength;
    return vector;
}

template <typename V>
float AngleImpl(V from, V to) {
    float denominator = Mathf::Sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // A vector of almost no length has no direction, so the angle is reported as 0 instead of
    // dividing by nearly zero.
    if (denominator < V::kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient slightly past 1, where Acos would return NaN.
    float dot = Mathf::Clamp(V::Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

// The engine's SmoothDamp for vectors: the speed limit applies to the whole vector and the overshoot
// guard tests the direction of travel, so every axis lands together.
template <typename V, int N>
V SmoothDampImpl(V current, V target, V& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of e^-x, the decay over this step.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    V change = current - target;
    V originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sqrMag = change.SqrMagnitude();
    // Shortening the whole offset, not each axis, keeps its direction. The target is then moved to
    // match, and originalTo keeps the real one for the overshoot test.
    if (sqrMag > maxChange * maxChange) change = change / Mathf::Sqrt(sqrMag) * maxChange;
    target = current - change;

    V output;
    for (int i = 0; i < N; ++i) {
        float temp = (currentVelocity[i] + omega * change[i]) * deltaTime;
        currentVelocity[i] = (currentVelocity[i] - omega * temp) * exp;
        output[i] = target[i] + (change[i] + temp) * exp;
    }

    // A positive dot product means output lies beyond the real target, so it lands there exactly
    // and the velocity is cleared to stop it swinging back.
    if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = V::Zero();
    }
    return output;
}

// A unit vector perpendicular to n (n unit length).
Vector3 OrthoNormalVector(Vector3 n) {
    constexpr float kHalfSqrt = 0.70710678f;
    // The branch guarantees a >= 0.5 for a unit n: either z squared alone exceeds 0.5, or x and y
    // share at least the other half. (1, 0, 0) gives (0, 1, 0).
    if (Mathf::Abs(n.z) > kHalfSqrt) {
        float a = n.y * n.y + n.z * n.z;
        float k = 1.0f / Mathf::Sqrt(a);
        return {0.0f, -n.z * k, n.y * k};
    }
    float a = n.x * n.x + n.y * n.y;
    float k = 1.0f / Mathf::Sqrt(a);
    return {-n.y * k, n.x * k, 0.0f};
}

// Scalar step towards rhs without passing it: 5 towards 2 by 1 gives 4. A negative clampedDelta
// moves away, so -1 gives 6.
float ClampedMove(float lhs, float rhs, float clampedDelta) {
    float delta = rhs - lhs;
    if (delta > 0.0f) return lhs + Mathf::Min(delta, clampedDelta);
    return lhs - Mathf::Min(-delta, clampedDelta);
}

// Rotates unit vector v about unit axis by angle radians.
Vector3 RotateAbout(Vector3 v, Vector3 axis, float radians) {
    // AngleAxis takes degrees, while the callers here work in radians.
    return Quaternion::AngleAxis(radians * Mathf::Rad2Deg, axis) * v;
}

}  // namespace

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}
Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
    return ClampMagnitudeImpl(vector, maxLength);
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    return AngleImpl(from, to);
}
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The 2D cross product supplies the sign: from (1, 0) to (0, 1) it is 1, giving +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}
Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return SmoothDampImpl<Vector2, 2>(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}
Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    return ClampMagnitudeImpl(vector, maxLength);
}
Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return Zero();
    // Dividing by the squared length means onNormal need not be unit length.
    return onNormal * Dot(vector, onNormal) / sqrMag;
}
Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    float sqrMag = Dot(planeNormal, planeNormal);
    // With no usable normal there is no plane, so the vector comes back unchanged.
    if (sqrMag < Mathf::Epsilon) return vector;
    return vector - planeNormal * Dot(vector, planeNormal) / sqrMag;
}
float Vector3::Angle(Vector3 from, Vector3 to) {
    return AngleImpl(from, to);
}
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // The axis decides the sign alone; the size is the plain angle between the vectors, not one
    // measured around the axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return SmoothDampImpl<Vector3, 3>(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float magA = a.Magnitude();
    float magB = b.Magnitude();
    // A vector near zero has no direction to turn, so the blend is linear.
    if (magA < kEpsilon || magB < kEpsilon) return LerpUnclamped(a, b, t);

    Vector3 dirA = a / magA;
    Vector3 dirB = b / magB;
    float length = Mathf::LerpUnclamped(magA, magB, t);
    float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    // Nearly equal directions have a cross product too short to normalize; over such a small angle
    // a normalized lerp is close enough.
    if (dot > 1.0f - kEpsilon) return LerpUnclamped(dirA, dirB, t).Normalized() * length;

    Vector3 axis = dot < -1.0f + kEpsilon ? OrthoNormalVector(dirA) : Cross(dirA, dirB).Normalized();
    // Direction and length are blended separately, so t outside 0..1 keeps turning past either
    // end.
    float angle = Mathf::Acos(dot) * t;
    return RotateAbout(dirA, axis, angle) * length;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float currentMag = current.Magnitude();
    float targetMag = target.Magnitude();
    if (currentMag > kEpsilon && targetMag > kEpsilon) {
        Vector3 currentNorm = current / currentMag;
        Vector3 targetNorm = target / targetMag;
        float dot = Mathf::Clamp(Dot(currentNorm, targetNorm), -1.0f, 1.0f);
        float length = ClampedMove(currentMag, targetMag, maxMagnitudeDelta);
        if (dot > 1.0f - kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
        float angle = Mathf::Acos(dot);
        if (dot < -1.0f + kEpsilon) {
            // Opposite: any perpendicular axis will do; turning away is already at its limit.
            if (maxRadiansDelta <= 0.0f) return currentNorm * length;
            return RotateAbout(currentNorm, OrthoNormalVector(currentNorm),
                               Mathf::Min(maxRadiansDelta, angle)) *
                   length;
        }
        Vector3 axis = Cross(currentNorm, targetNorm).Normalized();
        // The upper bound stops at the target and the lower one at its exact opposite. With angle
        // = 1, a request of -5 is cut to about -2.14.
        float step = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);
        return RotateAbout(currentNorm, axis, step) * length;
    }
    return MoveTowards(current, target, maxMagnitudeDelta);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    float mag = normal.Magnitude();
    normal = mag > kEpsilon ? normal / mag : Vector3{1.0f, 0.0f, 0.0f};
    // Removes the part of tangent along normal, so normal has to be unit length by now. If nothing
    // is left, a perpendicular is chosen instead.
    tangent = tangent - normal * Dot(normal, tangent);
    mag = tangent.Magnitude();
    tangent = mag > kEpsilon ? tangent / mag : OrthoNormalVector(normal);
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    return MoveTowardsImpl(current, target, maxDistanceDelta);
}

}  // namespace Engine

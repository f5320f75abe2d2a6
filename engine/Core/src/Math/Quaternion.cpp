/*
 * Builds rotations from angles, axes and directions, reads them back, and blends between them.
 * Direction-based builders go through Rotation3x3 and convert at the end. Because q and -q are the
 * same rotation, Angle and the blends first look at the sign of the dot product. Inputs too short
 * to give a direction yield the identity, so callers need not test for them.
 */
#include <Engine/Math/Quaternion.h>

#include "Rotation3x3.h"

namespace Engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Ry * Rx * Rz expanded with half angles.
    float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    float sx = Mathf::Sin(hx), cx = Mathf::Cos(hx);
    float sy = Mathf::Sin(hy), cy = Mathf::Cos(hy);
    float sz = Mathf::Sin(hz), cz = Mathf::Cos(hz);
    // A vector turns about z first, then x, then y. Euler(0, 90, 0) has hy = 45 degrees and gives
    // (0, 0.707, 0, 0.707).
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

namespace {

// Wraps into [0, 360); adding 0 turns -0 into +0.
float MakePositive(float degrees) {
    // One turn is enough because the angles passed in lie within -180..180. The second test
    // matters for tiny negatives: -0.000001 + 360 rounds to exactly 360 and must become 0.
    if (degrees < 0.0f) degrees += 360.0f;
    if (degrees >= 360.0f) degrees -= 360.0f;
    return degrees + 0.0f;
}

}  // namespace

Vector3 Quaternion::EulerAngles() const {
    Math::Rotation3x3 r = Math::Rotation3x3::FromQuaternion(Normalize(*this));
    float ex, ey, ez;
    // Within about 0.06 degrees of the poles only ey + ez (or ey - ez) is defined; z is put to 0 there.
    // Elsewhere x comes from atan2 rather than asin, which loses precision close to +-90.
    constexpr float kPole = 0.9999995f;
    // This entry is minus the sine of the x angle, which is why the lower pole below means +90
    // degrees.
    float m12 = r.m[1][2];
    if (m12 > -kPole && m12 < kPole) {
        ex = Mathf::Atan2(-m12, Mathf::Sqrt(r.m[1][0] * r.m[1][0] + r.m[1][1] * r.m[1][1]));
        ey = Mathf::Atan2(r.m[0][2], r.m[2][2]);
        ez = Mathf::Atan2(r.m[1][0], r.m[1][1]);
    } else if (m12 <= -kPole) {
        ex = Mathf::PI * 0.5f;
        ey = Mathf::Atan2(r.m[0][1], r.m[0][0]);
        ez = 0.0f;
    } else {
        ex = -Mathf::PI * 0.5f;
        ey = Mathf::Atan2(-r.m[0][1], r.m[0][0]);
        ez = 0.0f;
    }
    return {MakePositive(ex * Mathf::Rad2Deg), MakePositive(ey * Mathf::Rad2Deg),
            MakePositive(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    float mag = axis.Magnitude();
    // Without a usable axis there is no rotation to build.
    if (mag < Vector3::kEpsilon) return Identity();
    axis = axis / mag;
    float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = Mathf::Sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    // Runs from 0 to 360, not 180: w = -0.5 gives 240 degrees about the stored axis.
    angleDeg = 2.0f * Mathf::Acos(w) * Mathf::Rad2Deg;
    float s = Mathf::Sqrt(1.0f - w * w);
    // s is the length of the vector part; near zero the axis is undefined, and X stands in.
    if (s > 0.00001f)
        axis = {q.x / s, q.y / s, q.z / s};
    else
        axis = {1.0f, 0.0f, 0.0f};
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
    float fromMag = fromDirection.Magnitude();
    float toMag = toDirection.Magnitude();
    if (fromMag < Vector3::kEpsilon || toMag < Vector3::kEpsilon) return Identity();
    return Math::Rotation3x3::FromTo(fromDirection / fromMag, toDirection / toMag).ToQuaternion();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    float mag = forward.Magnitude();
    if (mag < Vector3::kEpsilon) return Identity();
    Vector3 z = forward / mag;
    Vector3 x = Vector3::Cross(upwards, z);
    float xMag = x.Magnitude();
    // upwards is zero or parallel to forward, so it cannot fix the roll; the direct turn from
    // Forward() is used instead.
    if (xMag < Vector3::kEpsilon) return Math::Rotation3x3::FromTo(Vector3::Forward(), z).ToQuaternion();
    x = x / xMag;
    // upwards need not be perpendicular to forward; this rebuilt y is, and it has unit length
    // because z and x do.
    Vector3 y = Vector3::Cross(z, x);
    return Math::Rotation3x3::FromColumns(x, y, z).ToQuaternion();
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float mag = Mathf::Sqrt(Dot(q, q));
    if (mag < Mathf::Epsilon) return Identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Rounding can push the dot product of unit quaternions just above 1, where Acos has no
    // answer, hence the cap.
    float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return dot > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosHalf = Dot(a, b);
    if (cosHalf < 0.0f) {
        // Negating b keeps its rotation but takes the shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        cosHalf = -cosHalf;
    }
    float wa, wb;
    if (cosHalf < 0.9999f) {
        float half = Mathf::Acos(Mathf::Min(cosHalf, 1.0f));
        float sinHalf = Mathf::Sin(half);
        // For rotations 90 degrees apart half is 45 degrees, so t = 0.5 gives both weights sin
        // 22.5 / sin 45 = 0.541.
        wa = Mathf::Sin((1.0f - t) * half) / sinHalf;
        wb = Mathf::Sin(t * half) / sinHalf;
    } else {
        // Nearly the same rotation: linear blend avoids dividing by a vanishing sine.
        wa = 1.0f - t;
        wb = t;
    }
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    // The straight blend cuts inside the unit sphere, so it is normalised; the turning speed is
    // therefore not quite even, unlike Slerp.
    return Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Land exactly on to once within reach, so a loop of steps arrives.
    if (angle == 0.0f || maxDegreesDelta >= angle) return to;
    // With 30 degrees to go and a step of 10, t is 1/3. A negative step gives a negative t and
    // turns away from the goal.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace Engine

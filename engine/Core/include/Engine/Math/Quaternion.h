#pragma once

#include <Engine/Math/Mathf.h>
#include <Engine/Math/Vector3.h>

#include <Engine/Math/Detail.h>

namespace Engine {

// Rotation as a unit quaternion {x, y, z, w}. Angles are degrees.
// Euler angles apply z first, then x, then y, each about the fixed world axes
// (equivalently y, then x, then z about the local axes): Euler(x, y, z) = AngleAxis(y, Up) * AngleAxis(x,
// Right) * AngleAxis(z, Forward). Positive angles turn clockwise looking along the axis (left-handed).
//
// operator== is approximate, as the engine compares rotations: true when Dot(a, b) > 1 - 1e-6
// (so q and -q, the same rotation, compare unequal). Use ExactlyEqual for bit-wise component equality.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 0.000001f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr float& operator[](int i) {
        return MathDetail::ComponentAt<4>(*this, i, "Invalid Quaternion index");
    }
    constexpr float operator[](int i) const {
        return MathDetail::ComponentAt<4>(*this, i, "Invalid Quaternion index");
    }
    constexpr void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 eulerDeg) { return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
    // Each angle in [0, 360).
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 eulerDeg) { *this = Euler(eulerDeg); }

    // Identity when axis is (nearly) zero. The axis need not be unit length.
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    // Angle in [0, 360]; axis (1, 0, 0) for an identity rotation.
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;

    // Turns Forward onto forward with Up kept as near upwards as possible. A zero forward gives identity;
    // forward parallel to upwards gives FromToRotation(Forward, forward).
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::Up());
    void SetLookRotation(Vector3 view, Vector3 up = Vector3::Up()) { *this = LookRotation(view, up); }
    // Shortest rotation from one direction to the other; identity when either is (nearly) zero.
    static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
    void SetFromToRotation(Vector3 fromDirection, Vector3 toDirection) {
        *this = FromToRotation(fromDirection, toDirection);
    }

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The conjugate: exact for unit quaternions, as the engine does it.
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // Identity when the length is (nearly) zero.
    static Quaternion Normalize(Quaternion q);
    Quaternion Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    // Degrees between two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);

    // Shortest path. Slerp and Lerp clamp t to [0, 1]; Lerp normalises its result.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta; never past to.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Applies rhs first, then lhs.
    friend constexpr Quaternion operator*(Quaternion lhs, Quaternion rhs) {
        return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
    }
    friend constexpr Vector3 operator*(Quaternion rotation, Vector3 point) {
        float x2 = rotation.x * 2.0f;
        float y2 = rotation.y * 2.0f;
        float z2 = rotation.z * 2.0f;
        float xx = rotation.x * x2;
        float yy = rotation.y * y2;
        float zz = rotation.z * z2;
        float xy = rotation.x * y2;
        float xz = rotation.x * z2;
        float yz = rotation.y * z2;
        float wx = rotation.w * x2;
        float wy = rotation.w * y2;
        float wz = rotation.w * z2;
        return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
                (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
    }
    friend constexpr bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - kEpsilon; }
    friend constexpr bool ExactlyEqual(Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
};

}  // namespace Engine

/*
 * Four floats with component-wise arithmetic, passed by value throughout. Lengths build up in
 * steps: SqrMagnitude feeds Magnitude, which feeds Normalized and Distance, while Project gets by
 * with Dot alone. Functions here that take a square root cannot be constexpr, so Magnitude,
 * Normalized, Normalize and Distance are run-time calls. The compound operators, Set and Normalize
 * change the vector in place; the friend operators and static functions return a new value.
 */
#pragma once

#include <Engine/Math/Mathf.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

#include <Engine/Math/Detail.h>

namespace Engine {

// operator== is exact, component by component; ApproxEqual is the engine's tolerant comparison
// (squared distance < 1e-10). Converts implicitly to and from Vector2 and Vector3 (missing parts 0).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Length threshold for Normalized, compared with the magnitude itself and not with its square.
    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    // Drops w without dividing by it, so a homogeneous point is not projected: (2, 4, 6, 2)
    // becomes (2, 4, 6), not (1, 2, 3).
    constexpr operator Vector3() const { return {x, y, z}; }
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Vector4 PositiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector4 NegativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                Mathf::NegativeInfinity};
    }

    // Returns a reference, so v[i] = value writes the component. The const overload goes through
    // the same helper with the same bound of 4 but yields a copy.
    constexpr float& operator[](int i) {
        return MathDetail::ComponentAt<4>(*this, i, "Invalid Vector4 index");
    }
    constexpr float operator[](int i) const {
        return MathDetail::ComponentAt<4>(*this, i, "Invalid Vector4 index");
    }

    constexpr void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // A vector of length 1e-5 or less normalises to zero.
    Vector4 Normalized() const {
        float mag = Magnitude();
        // (3, 0, 4, 0) has length 5 and gives (0.6, 0, 0.8, 0). NaN compares false, so a vector
        // with a NaN part also ends at Zero().
        if (mag > kEpsilon) return {x / mag, y / mag, z / mag, w / mag};
        return Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) {
        return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.Magnitude();
    }
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        // t outside 0..1 extrapolates: from 2 to 6 at t = 1.5 gives 8, where Lerp stops at 6.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    // Zero when b is zero.
    static constexpr Vector4 Project(Vector4 a, Vector4 b) {
        float sqr = Dot(b, b);
        if (sqr < Mathf::Epsilon) return Zero();
        // Dividing by the squared length means b need not be a unit vector: a = (2, 2, 0, 0) on b
        // = (4, 0, 0, 0) gives f = 8 / 16 = 0.5 and the result (2, 0, 0, 0).
        float f = Dot(a, b) / sqr;
        return {b.x * f, b.y * f, b.z * f, b.w * f};
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }

    constexpr Vector4& operator+=(Vector4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(Vector4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        w *= d;
        return *this;
    }
    // d is a copy, so v /= v.x divides all four parts by the old x: (2, 4, 6, 8) becomes (1, 2, 3,
    // 4).
    constexpr Vector4& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        w /= d;
        return *this;
    }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    friend constexpr bool operator==(Vector4 a, Vector4 b) {
        // Follows float rules: a vector with a NaN part is unequal even to itself, and 0 equals
        // -0.
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    // A gap of 0.000005 in one part squares to 2.5e-11 and passes; 0.00002 squares to 4e-10 and
    // fails. Infinite parts never pass, because infinity minus infinity is NaN, so
    // PositiveInfinity() equals itself under == but not here.
    friend constexpr bool ApproxEqual(Vector4 a, Vector4 b) { return (a - b).SqrMagnitude() < 1e-10f; }
};

}  // namespace Engine

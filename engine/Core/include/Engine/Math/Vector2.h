/*
 * Provides 2D vector arithmetic as a small value type that is passed and returned by copy.
 * Length-based work funnels through one chain: the squared length feeds the square root, which
 * feeds normalisation and distance. Purely arithmetic operations are constexpr, while those that
 * go through the square root are not. Compound operators change the vector in place, and the free
 * operators build a new one from their operands.
 */
#pragma once

#include <Engine/Math/Mathf.h>

#include <Engine/Math/Detail.h>

namespace Engine {

// operator== is exact, component by component (usable as a map key and in determinism checks);
// ApproxEqual is the engine's tolerant comparison (squared distance < 1e-10).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Compared with a plain length in Normalized, not a squared one; the 1e-10 in ApproxEqual is
    // this value squared.
    static constexpr float kEpsilon = 0.00001f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 PositiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 NegativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    constexpr float& operator[](int i) {
        return MathDetail::ComponentAt<2>(*this, i, "Invalid Vector2 index");
    }
    constexpr float operator[](int i) const {
        return MathDetail::ComponentAt<2>(*this, i, "Invalid Vector2 index");
    }

    constexpr void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    // Enough for comparing lengths without paying for the root. Components beyond roughly 1.8e19
    // overflow to infinity when squared.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return Mathf::Sqrt(SqrMagnitude()); }
    // A vector of length 1e-5 or less normalises to zero.
    Vector2 Normalized() const {
        // {3, 4} has length 5 and becomes {0.6, 0.8}. Because the test is a greater-than, a NaN
        // length fails it too and yields zero instead of spreading.
        float mag = Magnitude();
        if (mag > kEpsilon) return {x / mag, y / mag};
        return Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.Magnitude(); }
    // Compare the result with a squared radius: (0, 0) to (3, 4) gives 25, which is within a
    // radius of 5.
    static constexpr float SqrDistance(Vector2 a, Vector2 b) {
        return Vector2{a.x - b.x, a.y - b.y}.SqrMagnitude();
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        // At t = 1 rounding in a + (b - a) can miss b by a last bit, which the exact operator==
        // will notice.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        // t outside [0, 1] extrapolates: from 0 to 10, t = 1.5 gives 15.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
    static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) {
        // inNormal must be unit length, since its length enters twice: a normal of length 2 scales
        // the correction by 4. For (1, -1) against (0, 1) the dot is -1, factor is 2 and the
        // result is (1, 1).
        float factor = -2.0f * Dot(inNormal, inDirection);
        return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // Unsigned, degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to);
    // Positive when to is counter-clockwise from from.
    static float SignedAngle(Vector2 from, Vector2 to);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Picks per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float deltaTime) {
        // Infinity leaves the speed uncapped. The velocity goes on by reference, so what the full
        // overload writes reaches the caller's variable.
        return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
    }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(Vector2 o) {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    // Divisors are not tested for zero; float division then gives infinity, or NaN for 0 / 0.
    constexpr Vector2& operator/=(Vector2 o) {
        x /= o.x;
        y /= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float d) {
        x *= d;
        y *= d;
        return *this;
    }
    constexpr Vector2& operator/=(float d) {
        x /= d;
        y /= d;
        return *this;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    // Offsets of 3e-6 and 4e-6 give 2.5e-11 and pass. Equal infinities subtract to NaN and compare
    // false here, although operator== accepts them.
    friend constexpr bool ApproxEqual(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < 1e-10f; }
};

}  // namespace Engine

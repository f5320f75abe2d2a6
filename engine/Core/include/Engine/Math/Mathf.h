#pragma once

// Scalar maths in single precision. Angles are in degrees unless a name says radians.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
// The smallest positive subnormal float (not the machine epsilon): Approximately relies on it.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

inline float Sin(float f) {
    return std::sin(f);
}
inline float Cos(float f) {
    return std::cos(f);
}
inline float Tan(float f) {
    return std::tan(f);
}
inline float Asin(float f) {
    return std::asin(f);
}
inline float Acos(float f) {
    return std::acos(f);
}
inline float Atan(float f) {
    return std::atan(f);
}
inline float Atan2(float y, float x) {
    return std::atan2(y, x);
}
inline float Sqrt(float f) {
    return std::sqrt(f);
}
inline constexpr float Abs(float f) {
    return f < 0.0f ? -f : f;
}
inline constexpr int Abs(int v) {
    return v < 0 ? -v : v;
}
inline constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
inline constexpr float Max(float a, float b) {
    return a > b ? a : b;
}
inline constexpr int Min(int a, int b) {
    return a < b ? a : b;
}
inline constexpr int Max(int a, int b) {
    return a > b ? a : b;
}
inline float Pow(float f, float p) {
    return std::pow(f, p);
}
inline float Exp(float p) {
    return std::exp(p);
}
inline float Log(float f) {
    return std::log(f);
}
inline float Log(float f, float base) {
    return std::log(f) / std::log(base);
}
inline float Log10(float f) {
    return std::log10(f);
}
inline float Ceil(float f) {
    return std::ceil(f);
}
inline float Floor(float f) {
    return std::floor(f);
}
// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), as the engine rounds.
inline float Round(float f) {
    return std::nearbyint(f);
}
inline int CeilToInt(float f) {
    return static_cast<int>(std::ceil(f));
}
inline int FloorToInt(float f) {
    return static_cast<int>(std::floor(f));
}
inline int RoundToInt(float f) {
    return static_cast<int>(std::nearbyint(f));
}
// 1 for zero and positive values, -1 otherwise.
inline constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

inline constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Loops t into [0, length].
inline float Repeat(float t, float length) {
    return Clamp(t - Floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline float LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

inline constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

inline constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Critically damped spring towards target; never passes it. deltaTime is explicit (no global clock here).
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);
inline float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float deltaTime) {
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

// Relative tolerance of 1e-6, with a floor of 8 subnormal steps near zero.
inline bool Approximately(float a, float b) {
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// Zero and negative numbers are not powers of two.
inline constexpr bool IsPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}
// Smallest power of two >= value; 0 for value <= 0; saturates at 2^30.
int NextPowerOfTwo(int value);
// Nearest power of two; a tie goes to the larger one.
int ClosestPowerOfTwo(int value);

// sRGB transfer curve.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

}  // namespace Engine::Mathf

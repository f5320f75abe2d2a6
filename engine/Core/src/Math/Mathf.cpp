/*
 * Scalar helpers: a damped spring step for values and angles, power-of-two rounding, and the sRGB
 * transfer curve in both directions. SmoothDamp keeps its state in the caller's currentVelocity,
 * which must be passed back on each step.
 */
#include <Engine/Math/Mathf.h>

namespace Engine::Mathf {

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Keeps the division below away from zero.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;

    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The speed limit works by pulling the target closer; originalTo keeps the real one for the
    // overshoot test.
    target = current - change;

    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Never overshoot: land on the target and stop. The velocity is set to 0 directly rather than
    // (output - target) / deltaTime, which is 0 anyway but NaN on a zero time step.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Takes the short way round: 350 to 10 aims at 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

int NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    if (value > (1 << 30)) return 1 << 30;
    // Subtracting 1 first lets powers of two map to themselves. For 5, 4 (100b) smears to 7
    // (111b), plus 1 is 8; for 8, 7 gives 8 again.
    unsigned v = static_cast<unsigned>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

int ClosestPowerOfTwo(int value) {
    if (value <= 1) return value <= 0 ? 0 : 1;
    int next = NextPowerOfTwo(value);
    int prev = next >> 1;
    if (next < value) return next;  // saturated
    // Ties go up: 6 lies 2 from both 4 and 8 and gives 8.
    return (value - prev < next - value) ? prev : next;
}

float GammaToLinearSpace(float value) {
    if (value <= 0.04045f) return value / 12.92f;
    return Pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * Pow(value, 1.0f / 2.4f) - 0.055f;
}

}  // namespace Engine::Mathf

/*
 * Generates random numbers from four 32-bit words that NextUInt advances with a xorshift step; the
 * ranges and shapes build on such draws. The same state gives the same sequence, so adding or
 * reordering draws changes what follows for a given seed. Shapes are drawn by rejection and use a
 * varying number of draws.
 */
#include <Engine/Platform/Random.h>

#include <cmath>

#include <Engine/Core/Log.h>

namespace Engine {

void RandomGenerator::InitState(int32_t seed) {
    constexpr uint32_t kMul = 1812433253u;
    // Seed 0 also gives a usable state: s0 is 0, but s1 is then 0 * kMul + 1 = 1.
    state_.s0 = static_cast<uint32_t>(seed);
    state_.s1 = state_.s0 * kMul + 1u;
    state_.s2 = state_.s1 * kMul + 1u;
    state_.s3 = state_.s2 * kMul + 1u;
}

void RandomGenerator::SetState(const RandomState& state) {
    // From all zeros the shifts and xors give zero again, so the generator would return 0 forever.
    if (state == RandomState{}) {
        Log::Warning("Random: an all-zero state is not a valid generator state; the state is unchanged");
        return;
    }
    state_ = state;
}

// From state (1, 0, 0, 0), t is 1 ^ 2048 = 2049 and the result is 2049 ^ 8 = 2057.
uint32_t RandomGenerator::NextUInt() {
    uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

int32_t RandomGenerator::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift with rejection of the uneven low part (Lemire): unbiased, one draw in most cases.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    if (static_cast<uint32_t>(m) < span) {
        // This is 2^32 mod span. For span 5 it is 1, so only a low part of 0 is drawn again.
        const uint32_t threshold = (0u - span) % span;
        while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(NextUInt()) * span;
    }
    return static_cast<int32_t>(min + static_cast<int64_t>(m >> 32));
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    // The ends are exact; rounding in between is kept inside the interval.
    if (t <= 0.0f) return min;
    if (t >= 1.0f) return max;
    const float r = min + (max - min) * t;
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

Vector2 RandomGenerator::InsideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the square's corners are drawn again, as pulling them in would crowd the rim;
        // about 79% pass.
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 RandomGenerator::OnUnitSphere() {
    for (;;) {
        Vector3 v = InsideUnitSphere();
        const float sq = v.SqrMagnitude();
        // Very short vectors are dropped, since scaling them up would magnify rounding or divide
        // by zero.
        if (sq > 1e-6f) {
            const float inv = 1.0f / std::sqrt(sq);
            return {v.x * inv, v.y * inv, v.z * inv};
        }
    }
}

Quaternion RandomGenerator::RotationUniform() {
    // A point drawn uniformly in the 4-ball and pushed to its surface is a uniform rotation.
    for (;;) {
        float q[4];
        float sq = 0.0f;
        for (float& c : q) {
            c = Range(-1.0f, 1.0f);
            sq += c * c;
        }
        if (sq > 1e-6f && sq <= 1.0f) {
            const float inv = 1.0f / std::sqrt(sq);
            return {q[0] * inv, q[1] * inv, q[2] * inv, q[3] * inv};
        }
    }
}

RandomGenerator& Random::Shared() {
    static RandomGenerator shared(0);
    return shared;
}

}  // namespace Engine

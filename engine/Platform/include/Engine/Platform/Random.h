#pragma once
// Pseudo-random numbers that are the same on every machine for the same seed.
//
// The generator is xorshift128 (Marsaglia) seeded through the Knuth multiplier 1812433253. Only integer
// and IEEE float arithmetic is used (no standard distributions, whose output differs between standard
// libraries, and no trigonometry), so a seed gives one sequence everywhere.
#include <cstdint>

#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

struct RandomState {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

// One independent stream; Random below is the shared one.
class RandomGenerator {
public:
    explicit RandomGenerator(int32_t seed = 0) { InitState(seed); }

    void InitState(int32_t seed);
    RandomState State() const { return state_; }
    // An all-zero state would stick at zero for ever; it is refused with a warning.
    void SetState(const RandomState& state);

    uint32_t NextUInt();
    // [min, max): max is never drawn; min when max <= min. Every value is equally likely.
    int32_t Range(int32_t min, int32_t max);
    // [min, max], both ends included (either order).
    float Range(float min, float max);
    // [0, 1], both ends included.
    float Value() { return UnitFromBits(NextUInt()); }

    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Quaternion RotationUniform();

    // The top 23 bits of a draw mapped onto [0, 1]: all zero gives 0, all one gives 1.
    static constexpr float UnitFromBits(uint32_t bits) {
        return static_cast<float>(bits >> 9) / static_cast<float>((1u << 23) - 1);
    }

private:
    RandomState state_;
};

// The engine's shared generator (main thread). Seeded with 0 at start-up, so headless runs repeat; the
// game front end reseeds it from CryptoRandom for variety.
class Random {
public:
    static void InitState(int32_t seed) { Shared().InitState(seed); }
    static RandomState GetState() { return Shared().State(); }
    static void SetState(const RandomState& state) { Shared().SetState(state); }

    static int32_t Range(int32_t min, int32_t max) { return Shared().Range(min, max); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static float Value() { return Shared().Value(); }
    static Vector2 InsideUnitCircle() { return Shared().InsideUnitCircle(); }
    static Vector3 InsideUnitSphere() { return Shared().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Shared().OnUnitSphere(); }
    static Quaternion RotationUniform() { return Shared().RotationUniform(); }

    static RandomGenerator& Shared();
};

}  // namespace Engine

#pragma once
// Particle effects: bursts and continuous emission of particles with a lifetime, a start speed out of an
// emission shape, gravity, drag, and size and colour over their life. Stepped each frame (scaled time,
// or unscaled), or by hand with Simulate; drawn by the window as camera-facing soft discs through the render
// walk. Storage is sized once to MaxParticles, so steady play allocates nothing. Random draws come from
// the system's own generator, seeded from the engine's random source when it starts playing (or from
// SetSeed), so a run with the same seed repeats and effects never shift the game's own draws.
#include <cstdint>
#include <vector>

#include <Engine/Math/Color.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Platform/Random.h>
#include <Engine/Render/Gradient.h>
#include <Engine/Render/Renderer.h>

namespace Engine {

struct FloatRange {
    float min = 0;
    float max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT(google-explicit-constructor): a constant
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleShape : uint8_t {
    Point,       // from the origin, in random directions
    Sphere,      // from inside a sphere of Radius, outwards
    Hemisphere,  // the upper half (+y) of the sphere
    Cone,        // from a disc of Radius, within ConeAngle of +y
    Ring,        // from a circle of Radius in the xz plane, outwards along it
};

enum class ParticleStopAction : uint8_t { None, Disable, Destroy };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

struct ParticleSettings {
    float duration = 1.0f;  // one cycle; a looping system starts the next one
    bool loop = false;
    bool playOnEnable = true;
    FloatRange startLifetime{1.0f};
    FloatRange startSpeed{3.0f};
    FloatRange startSize{0.2f};
    Color startColor = Color::White();
    // A second colour: each particle starts at a random blend between the two.
    Color startColor2 = Color::White();
    float gravity = 0.0f;  // times 9.81 downwards
    float drag = 0.0f;     // fraction of speed lost per second
    float rate = 0.0f;     // particles per second while the cycle runs
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 0.25f;
    float coneAngle = 25.0f;         // degrees
    Gradient colorOverLife;          // times the start colour
    float sizeOverLifeStart = 1.0f;  // multiplier of the start size at birth...
    float sizeOverLifeEnd = 1.0f;    // ...and at death, linear between
    int maxParticles = 256;
    bool worldSpace = true;  // false: particles move with the object
    bool unscaledTime = false;
    ParticleStopAction stopAction = ParticleStopAction::None;
};

struct Particle {
    Vector3 position;  // world space, or local to the object when not world space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 0.2f;
    Color startColor = Color::White();
};

class ParticleSystem final : public Renderer {
public:
    const ParticleSettings& Settings() const { return settings_; }
    // A playing system starts over with the new settings.
    void SetSettings(ParticleSettings settings);

    // Starts over: clears the particles and starts a cycle from time 0. Reseeds from the engine's random
    // source unless a seed was set.
    void Play();
    // Stops emitting; living particles play out unless `clear`.
    void Stop(bool clear = false);
    void Clear() { count_ = 0; }
    // Emits now, whether or not it plays (capped by MaxParticles).
    void Emit(int count);
    // Advances by deltaTime seconds (negative or not a number does nothing).
    void Simulate(float deltaTime);

    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || count_ > 0; }
    int ParticleCount() const { return count_; }
    const Particle* Particles() const { return particles_.data(); }
    float Time() const { return time_; }

    // A fixed seed for the next plays (0: draw one from the engine's random source each play).
    void SetSeed(uint32_t seed) { seed_ = seed; }

    // The size and colour of a living particle now.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    Bounds WorldBounds() const override;
    bool BakesPerView() const override { return true; }
    void BakeForView(Mesh& out, Vector3 viewPosition, Vector3 viewDirection,
                     bool orthographic) const override;

    uint64_t StateHash() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn(int count);
    void Finish();

    ParticleSettings settings_;
    std::vector<Particle> particles_ = std::vector<Particle>(256);
    int count_ = 0;
    float time_ = 0;
    float emitCarry_ = 0;
    std::size_t nextBurst_ = 0;
    bool playing_ = false;
    uint32_t seed_ = 0;
    RandomGenerator random_;
};

}  // namespace Engine

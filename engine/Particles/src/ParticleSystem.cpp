/*
 * Runs a particle effect on the CPU and turns its living particles into a camera-facing mesh.
 * SetSettings sizes a fixed pool, Play seeds the random generator and rewinds the clock, and
 * Update calls Simulate, which ages and moves particles before emitting new ones through Spawn.
 * Slots 0 to count_ - 1 of particles_ are the living ones, and every pass over particles relies on
 * that. WorldBounds and BakeForView read the same pool without changing it, applying the transform
 * only when particles are kept in local space.
 */
#include <Engine/Particles/ParticleSystem.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Render/RenderWorld.h>

namespace Engine {

namespace {

constexpr float kGravity = 9.81f;
// A stalled frame emits at most this many seconds' worth of a continuous rate.
constexpr float kMaxStep = 0.25f;

// Seeds for particle systems: one generator per runtime, started from the shared generator's state
// without drawing from it, so effects follow the run's seed yet never move the game's own draws.
class ParticleSeeds final : public RuntimeService {
public:
    ParticleSeeds() {
        const RandomState s = Random::GetState();
        generator_.InitState(static_cast<int32_t>(s.s0 ^ (s.s1 * 2654435761u) ^ (s.s2 << 7) ^ s.s3));
    }
    uint32_t Next() {
        // Zero becomes 1 so that a drawn seed is never zero, the value of seed_ that tells Play to
        // draw one here.
        uint32_t v = generator_.NextUInt();
        return v ? v : 1u;
    }

private:
    RandomGenerator generator_;
};

// Equal bounds use up no random draw, so turning a fixed value into a real range shifts all later
// draws of an effect with the same seed.
float Pick(RandomGenerator& r, FloatRange range) {
    return range.min == range.max ? range.min : r.Range(range.min, range.max);
}

uint64_t Mix(uint64_t h, float f) {
    uint32_t u;
    // Hashes the exact bit pattern, so 0.0 and -0.0 give different results; memcpy reads the bits
    // without breaking aliasing rules.
    std::memcpy(&u, &f, sizeof u);
    h ^= u;
    return h * 1099511628211ull;
}

}  // namespace

void ParticleSystem::SetSettings(ParticleSettings settings) {
    settings.maxParticles = std::clamp(settings.maxParticles, 0, 100000);
    // nextBurst_ walks this list forward only, so bursts must be in time order. The stable sort
    // keeps bursts with equal times in the order given.
    std::stable_sort(settings.bursts.begin(), settings.bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // Written as a negated test so NaN is caught along with zero and negatives. A looping system
    // with zero duration would take steps of zero in Simulate and never leave its loop.
    if (!(settings.duration > 0.0f)) settings.duration = 0.0001f;
    // The pool's size is the particle limit. Only a changed limit replaces the pool and drops the
    // living particles; otherwise they stay, unless the system is playing and restarts.
    if (static_cast<int>(particles_.size()) != settings.maxParticles) {
        particles_.assign(static_cast<std::size_t>(settings.maxParticles), Particle{});
        count_ = 0;
    }
    settings_ = std::move(settings);
    // Settings given after an enable that already started playing: start over with them.
    if (playing_) Play();
}

void ParticleSystem::Play() {
    // A nonzero seed_ repeats the same random sequence on every Play; with zero, each Play takes
    // the next seed from the runtime's service.
    random_.InitState(
        static_cast<int32_t>(seed_ ? seed_ : Runtime::Current().Service<ParticleSeeds>().Next()));
    playing_ = true;
    count_ = 0;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    nextBurst_ = 0;
    // Bursts at time 0 come out at once, so a pooled effect shows on the frame it is placed.
    while (nextBurst_ < settings_.bursts.size() && settings_.bursts[nextBurst_].time <= 0.0f)
        Spawn(settings_.bursts[nextBurst_++].count);
}

void ParticleSystem::Stop(bool clear) {
    // Only emission ends here. Without clear, Simulate keeps ageing and moving the remaining
    // particles until they run out.
    playing_ = false;
    if (clear) count_ = 0;
}

// Does not look at playing_, so particles can be added by hand to a stopped system, up to the
// pool's limit.
void ParticleSystem::Emit(int count) {
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    const Transform& t = GetTransform();
    // A full pool silently drops the rest of the request; no living particle is replaced to make
    // room.
    for (int i = 0; i < count && count_ < static_cast<int>(particles_.size()); ++i) {
        Vector3 dir, pos;
        switch (settings_.shape) {
            case ParticleShape::Point:
                dir = random_.OnUnitSphere();
                break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere:
                dir = random_.OnUnitSphere();
                if (settings_.shape == ParticleShape::Hemisphere) dir.y = Mathf::Abs(dir.y);
                pos = dir * (settings_.radius * random_.Value());
                break;
            case ParticleShape::Cone: {
                // One disc point sets both the start and the tilt, so the centre goes straight up
                // and the rim leans by the full cone angle. With coneAngle 45 and a disc point of
                // (0.5, 0), spread is 1 and the direction is (0.5, 1, 0) before normalizing, about
                // 27 degrees off the axis. The clamp to 89 keeps the tangent finite and positive.
                const Vector2 disc = random_.InsideUnitCircle();
                pos = Vector3{disc.x, 0.0f, disc.y} * settings_.radius;
                const float spread =
                    Mathf::Tan(Mathf::Clamp(settings_.coneAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                dir = Vector3{disc.x * spread, 1.0f, disc.y * spread}.Normalized();
                break;
            }
            case ParticleShape::Ring: {
                const float a = random_.Range(0.0f, 2.0f * Mathf::PI);
                dir = Vector3{Mathf::Cos(a), 0.0f, Mathf::Sin(a)};
                pos = dir * settings_.radius;
                break;
            }
        }
        Particle& p = particles_[static_cast<std::size_t>(count_++)];
        const float speed = Pick(random_, settings_.startSpeed);
        // World-space particles take the transform once, at birth, so moving the emitter later
        // leaves them behind. Local ones are transformed whenever bounds or mesh are built, and so
        // follow it.
        if (settings_.worldSpace) {
            p.position = t.TransformPoint(pos);
            p.velocity = t.TransformDirection(dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        p.age = 0.0f;
        // The floor keeps the divisor in SizeOf and ColorOf above zero.
        p.lifetime = std::max(0.0001f, Pick(random_, settings_.startLifetime));
        p.startSize = Pick(random_, settings_.startSize);
        p.startColor = settings_.startColor == settings_.startColor2
                           ? settings_.startColor
                           : Color::Lerp(settings_.startColor, settings_.startColor2, random_.Value());
    }
}

void ParticleSystem::Simulate(float deltaTime) {
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
    // Age and move the living ones; dead ones are replaced by the last (order does not show).
    const Vector3 gravity{0.0f, -kGravity * settings_.gravity, 0.0f};
    // The share of velocity kept this step: drag 2 over 0.1 s keeps 0.8. Over 0.6 s it would be
    // -0.2, and the floor at zero stops drag from reversing the motion.
    const float keep = settings_.drag > 0.0f ? std::max(0.0f, 1.0f - settings_.drag * deltaTime) : 1.0f;
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // The index stays put because the particle moved into this slot has not been aged yet
            // in this step.
            p = particles_[static_cast<std::size_t>(--count_)];
            continue;
        }
        p.velocity = (p.velocity + gravity * deltaTime) * keep;
        p.position += p.velocity * deltaTime;
        ++i;
    }
    // Comes after the ageing loop so that a stopped system's particles still live out their time.
    if (!playing_) return;

    // Only emission is capped; the ageing above used the full deltaTime.
    float remaining = std::min(deltaTime, kMaxStep);
    while (remaining > 0.0f && playing_) {
        // Steps are cut at the end of the cycle. With duration 1, time_ 0.9 and 0.25 s remaining,
        // the first step is 0.1, the clock wraps, and the second brings time_ to 0.15.
        const float step = std::min(remaining, settings_.duration - time_);
        const float end = time_ + step;
        while (nextBurst_ < settings_.bursts.size() && settings_.bursts[nextBurst_].time <= end)
            Spawn(settings_.bursts[nextBurst_++].count);
        if (settings_.rate > 0.0f) {
            // Fractions of a particle carry over, so the rate holds at any frame length. Rate 10
            // over 0.25 s gives 2.5: two spawn and 0.5 stays, and the next such step reaches 3.0
            // and spawns three.
            emitCarry_ += settings_.rate * step;
            const int whole = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(whole);
            Spawn(whole);
        }
        time_ = end;
        remaining -= step;
        if (time_ >= settings_.duration) {
            if (settings_.loop) {
                time_ = 0.0f;
                nextBurst_ = 0;
                // Fires the new cycle's opening bursts at the wrap itself; if no time remains in
                // this step, they would otherwise wait for the next one.
                while (nextBurst_ < settings_.bursts.size() && settings_.bursts[nextBurst_].time <= 0.0f)
                    Spawn(settings_.bursts[nextBurst_++].count);
            } else {
                playing_ = false;
            }
        }
        if (step <= 0.0f && !settings_.loop) break;
    }
}

void ParticleSystem::Finish() {
    switch (settings_.stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            GetGameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(GetGameObject());
            break;
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float u = Mathf::Clamp01(p.age / p.lifetime);
    return p.startSize *
           (settings_.sizeOverLifeStart + (settings_.sizeOverLifeEnd - settings_.sizeOverLifeStart) * u);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return p.startColor * settings_.colorOverLife.Evaluate(p.age / p.lifetime);
}

void ParticleSystem::OnEnable() {
    // Vertex colours on a blended, unlit material unless the effect brings its own.
    if (SharedMaterials().empty()) {
        // One material is created on first need and shared by every system that has none of its
        // own.
        static const auto material = std::make_shared<RenderMaterial>(RenderShader::Find("Sprites/Default"));
        SetSharedMaterial(material);
    }
    Renderer::OnEnable();
    if (settings_.playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
}

void ParticleSystem::Update() {
    const bool wasAlive = IsAlive();
    const TimeState& t = Runtime::Current().Time();
    Simulate(settings_.unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    // Compares before and after the step so the stop action runs on the change from alive to not
    // alive, not on every idle frame. It comes last because it may deactivate or destroy the
    // object.
    if (wasAlive && !IsAlive()) Finish();
}

Bounds ParticleSystem::WorldBounds() const {
    const Transform& t = GetTransform();
    // Without particles the loop below would leave lo and hi at their infinite starting values.
    if (count_ == 0) return Bounds(t.Position(), Vector3::Zero());
    Vector3 lo = Vector3::PositiveInfinity(), hi = Vector3::NegativeInfinity();
    float size = 0.0f;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<std::size_t>(i)];
        const Vector3 w = settings_.worldSpace ? p.position : t.TransformPoint(p.position);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
        size = std::max(size, SizeOf(p));
    }
    // BakeForView places the rim a full SizeOf from the centre, so padding by the largest size
    // encloses every disc.
    const Vector3 pad = Vector3::One() * size;
    Bounds b;
    b.SetMinMax(lo - pad, hi + pad);
    return b;
}

void ParticleSystem::BakeForView(Mesh& out, Vector3 viewPosition, Vector3 viewDirection,
                                 bool orthographic) const {
    const Transform& t = GetTransform();
    // A soft disc per particle: a centre at full colour and a hexagon rim fading to clear, so particles read
    // as round sparks without a texture.
    constexpr int kRim = 6;
    static const std::array<Vector2, kRim> kCorners = [] {
        std::array<Vector2, kRim> c{};
        for (int k = 0; k < kRim; ++k) {
            const float a = static_cast<float>(k) * 2.0f * Mathf::PI / static_cast<float>(kRim);
            c[static_cast<std::size_t>(k)] = {Mathf::Cos(a), Mathf::Sin(a)};
        }
        return c;
    }();
    std::vector<Vector3> verts;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<uint32_t> indices;
    const auto n = static_cast<std::size_t>(count_);
    verts.reserve(n * (kRim + 1));
    colors.reserve(verts.capacity());
    uv.reserve(verts.capacity());
    indices.reserve(n * kRim * 6);
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<std::size_t>(i)];
        const Vector3 c = settings_.worldSpace ? p.position : t.TransformPoint(p.position);
        Vector3 toView = orthographic ? viewDirection * -1.0f : viewPosition - c;
        // A particle at the eye has no direction to face and cannot be normalized, so it is left
        // out of the mesh.
        if (toView.SqrMagnitude() < 1e-10f) continue;
        toView = toView.Normalized();
        Vector3 right = Vector3::Cross(Vector3::Up(), toView);
        // Looking straight up or down makes the cross product vanish; the fixed axis still gives a
        // usable basis.
        if (right.SqrMagnitude() < 1e-8f) right = Vector3::Right();
        right = right.Normalized();
        const Vector3 up = Vector3::Cross(toView, right);
        // The solid core is half the size; the fade doubles the footprint.
        const float r = SizeOf(p);
        const Color col = ColorOf(p);
        const Color rim{col.r, col.g, col.b, 0.0f};
        // Taken from the vertex count rather than from i, since skipped particles add no vertices.
        const auto base = static_cast<uint32_t>(verts.size());
        verts.push_back(c);
        colors.push_back(col);
        uv.push_back({0.5f, 0.5f});
        for (const Vector2& k : kCorners) {
            verts.push_back(c + right * (k.x * r) + up * (k.y * r));
            colors.push_back(rim);
            uv.push_back({0.5f + 0.5f * k.x, 0.5f + 0.5f * k.y});
        }
        // Both windings, so a disc shows whichever side the culling keeps.
        for (uint32_t k = 0; k < kRim; ++k) {
            // The modulo closes the hexagon: with base 7 and k = 5, a is 13 and b returns to 8,
            // the first rim vertex.
            const uint32_t a = base + 1 + k, b = base + 1 + (k + 1) % kRim;
            indices.insert(indices.end(), {base, a, b, base, b, a});
        }
    }
    out.Clear();
    out.SetVertices(std::move(verts));
    out.SetColors(std::move(colors));
    out.SetUv(std::move(uv));
    out.SetTriangles(std::move(indices));
}

// Covers the count, the clock, and each particle's position and age in pool order. The same
// particles in different slots therefore generally hash differently, and velocity, size and colour
// do not enter directly.
uint64_t ParticleSystem::StateHash() const {
    uint64_t h = 14695981039346656037ull;
    h = Mix(h, static_cast<float>(count_));
    h = Mix(h, time_);
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<std::size_t>(i)];
        h = Mix(Mix(Mix(Mix(h, p.position.x), p.position.y), p.position.z), p.age);
    }
    return h;
}

}  // namespace Engine

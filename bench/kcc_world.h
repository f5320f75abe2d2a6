#pragma once
// The character benchmarks' shared world and walk: a 60 x 1 x 60 ground box with its top at y = 0, on its own
// (world 0), with a field of 400 steps 1 x 0.3 x 1 with centres 2 m apart (world 1), or with 400 boxes
// 1 x 1 x 1 at the same places, too high to step on (world 2); capsules of radius 0.3 and height 1.8,
// step height 0.35, each character walking at 2 m/s in a fixed direction under gravity 9.81 and wrapping at
// the edges of a 40 m square; 50 Hz; 100 warm-up steps, then 1000 timed ones.
#include <cmath>
#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>

#include <Ketterbol/Kcc/KccMotor.h>

namespace KccBench {

using Engine::Quaternion;
using Engine::Vector3;
using Ketterbol::Kcc::IKccMotor;
using Ketterbol::Kcc::KccMotor;

inline constexpr float kDt = 1.0f / 50;
inline constexpr float kSpeed = 2;
inline constexpr float kGravity = 9.81f;
inline constexpr float kRadius = 0.3f;
inline constexpr float kHeight = 1.8f;
inline constexpr float kStepHeight = 0.35f;
inline constexpr float kHalfSquare = 20;
inline constexpr int kWarmUp = 100;
inline constexpr int kTimed = 1000;

struct Box {
    Vector3 center;
    Vector3 size;
};

inline std::vector<Box> World(int kind) {
    std::vector<Box> boxes{{{0, -0.5f, 0}, {60, 1, 60}}};
    const float height = kind == 2 ? 1.0f : 0.3f;
    if (kind != 0)
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j)
                boxes.push_back({{-19.0f + 2 * i, height / 2, -19.0f + 2 * j}, {1, height, 1}});
    return boxes;
}

// The world's boxes as static colliders in the current runtime.
inline void BuildWorld(int kind) {
    for (const Box& b : World(kind)) {
        Engine::GameObject& go = Engine::GameObject::Create("box");
        go.GetTransform().SetPosition(b.center);
        go.AddComponent<Engine::BoxCollider>().SetSize(b.size);
    }
}

// Start points between the steps and headings that cross them.
inline Vector3 StartOf(int k) {
    return {-18.0f + 4 * (k % 10), 0.01f, -18.0f + 4 * ((k / 10) % 10)};
}
inline Vector3 HeadingOf(int k) {
    return Quaternion::Euler(0, 37.0f + 17.0f * k, 0) * Vector3(0, 0, 1);
}

// Back inside the square when past an edge; true when it wrapped.
inline bool Wrap(Vector3& p) {
    bool wrapped = false;
    for (float* c : {&p.x, &p.z})
        if (std::fabs(*c) > kHalfSquare) {
            *c -= std::copysign(2 * kHalfSquare, *c);
            wrapped = true;
        }
    return wrapped;
}

// Character k's object with its capsule and motor, standing at its start; the caller adds the driver.
inline KccMotor& AddCharacter(int k) {
    Engine::GameObject& go = Engine::GameObject::Create("walker");
    go.GetTransform().SetPosition(StartOf(k));
    go.AddComponent<Engine::CapsuleCollider>();
    KccMotor& motor = go.AddComponent<KccMotor>();
    motor.CapsuleRadius = kRadius;
    motor.CapsuleHeight = kHeight;
    motor.CapsuleYOffset = kHeight / 2;
    motor.MaxStepHeight = kStepHeight;
    motor.ValidateData();
    motor.LastMovementIterationFoundAnyGround = true;
    return motor;
}

struct PathStats {
    double distance = 0;
    double height = 0;
    int samples = 0;

    void Add(Vector3 before, Vector3 after) {
        const Vector3 d = after - before;
        const double planar = std::sqrt(double(d.x) * d.x + double(d.z) * d.z);
        if (planar < 1) distance += planar;  // a wrap is not walking
        height += after.y;
        ++samples;
    }
};

// The minimal driver: walks along the ground at its heading, falls otherwise. With WrapInTick it wraps itself
// at the start of each tick (inside the timed step); otherwise the benchmark wraps between steps.
class Walker final : public Engine::Behaviour, public IKccMotor {
public:
    KccMotor* Motor = nullptr;
    Vector3 Heading;
    bool WrapInTick = false;

    void Awake() override {
        Motor = GetComponent<KccMotor>();
        Motor->CharacterController = this;
    }
    void BeforeCharacterUpdate(float) override {
        if (!WrapInTick) return;
        Vector3 p = Motor->GetTransform().Position();
        if (Wrap(p)) Motor->SetPosition(p);
    }
    void UpdateVelocity(Vector3& v, float dt) override {
        const Vector3 move = Heading * kSpeed;
        if (Motor->GroundingStatus.IsStableOnGround)
            v = Motor->GetDirectionTangentToSurface(move, Motor->GroundingStatus.GroundNormal) * kSpeed;
        else
            v = Vector3(move.x, v.y - kGravity * dt, move.z);
    }
    void UpdateRotation(Quaternion&, float) override {}
    void PostGroundingUpdate(float) override {}
    void AfterCharacterUpdate(float) override {}
    bool IsColliderValidForCollisions(Engine::Collider&) override { return true; }
    void OnGroundHit(Engine::Collider&, Vector3, Vector3, Ketterbol::Kcc::HitStabilityReport&) override {}
    void OnMovementHit(Engine::Collider&, Vector3, Vector3, Ketterbol::Kcc::HitStabilityReport&) override {}
    void ProcessHitStabilityReport(Engine::Collider&, Vector3, Vector3, Vector3, Quaternion,
                                   Ketterbol::Kcc::HitStabilityReport&) override {}
    void OnDiscreteCollisionDetected(Engine::Collider&) override {}
};

}  // namespace KccBench

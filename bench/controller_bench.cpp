// The motor benchmark rerun with the game's controller driving every character, side by side with the plain
// motor driven by the motor benchmark's minimal walker, in one binary so that the ratio comes from one run.
//
// The world and the walk are the motor benchmark's (bench/kcc_bench.cpp), copied here because that file keeps
// them to itself: a 60 x 1 x 60 ground box with its top at y = 0, on its own or with a field of 400 steps
// 1 x 0.3 x 1 with centres 2 m apart; capsules of radius 0.3 and height 1.8, step height 0.35, each character
// walking at 2 m/s in a fixed direction under gravity 9.81 and wrapping at the edges of a 40 m square; 50 Hz;
// 100 warm-up steps, then 1000 timed ones of KccSystem::Simulate. Characters are solid to each other.
//
// Counters: us_per_char (the timed cost divided by the characters), speed (mean horizontal speed reached) and
// height (mean height of the capsule's bottom), to check both drivers walk comparable paths.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>

#include <Ketterbol/Kcc/KccMotor.h>
#include <Ketterbol/Kcc/KccSystem.h>

#include <Game/Kcc/KccController.h>

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Game::Kcc::KccController;
using Game::Kcc::KccControllerConfig;
using Game::Kcc::KccControllerInput;
using Ketterbol::Kcc::IKccMotor;
using Ketterbol::Kcc::KccMotor;
using Ketterbol::Kcc::KccSystem;

constexpr float kDt = 1.0f / 50;
constexpr float kSpeed = 2;
constexpr float kGravity = 9.81f;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kStepHeight = 0.35f;
constexpr float kHalfSquare = 20;
constexpr int kWarmUp = 100;
constexpr int kTimed = 1000;

// ---------------------------------------------------------------- the motor benchmark's world and walk

struct Box {
    Vector3 center;
    Vector3 size;
};

std::vector<Box> World(bool steps) {
    std::vector<Box> boxes{{{0, -0.5f, 0}, {60, 1, 60}}};
    if (steps)
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) boxes.push_back({{-19.0f + 2 * i, 0.15f, -19.0f + 2 * j}, {1, 0.3f, 1}});
    return boxes;
}

Vector3 StartOf(int k) { return {-18.0f + 4 * (k % 10), 0.01f, -18.0f + 4 * ((k / 10) % 10)}; }
Vector3 HeadingOf(int k) { return Quaternion::Euler(0, 37.0f + 17.0f * k, 0) * Vector3(0, 0, 1); }

bool Wrap(Vector3& p) {
    bool wrapped = false;
    for (float* c : {&p.x, &p.z})
        if (std::fabs(*c) > kHalfSquare) {
            *c -= std::copysign(2 * kHalfSquare, *c);
            wrapped = true;
        }
    return wrapped;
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

class Walker final : public Engine::Behaviour, public IKccMotor {
public:
    KccMotor* Motor = nullptr;
    Vector3 Heading;

    void Awake() override {
        Motor = GetComponent<KccMotor>();
        Motor->CharacterController = this;
    }
    void BeforeCharacterUpdate(float) override {}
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

// ---------------------------------------------------------------- the run

// The controller tuned to the same walk: top speed 2, gravity 9.81.
std::shared_ptr<const KccControllerConfig> WalkConfig() {
    auto config = std::make_shared<KccControllerConfig>();
    nlohmann::json({{"_groundMoveSpeedMax", kSpeed}, {"_gravity", {{"x", 0}, {"y", -kGravity}, {"z", 0}}}})
        .get_to(*config);
    return config;
}

void Run(benchmark::State& state, bool withController) {
    const bool steps = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    Engine::Runtime rt;
    for (const Box& b : World(steps)) {
        Engine::GameObject& go = Engine::GameObject::Create("box");
        go.GetTransform().SetPosition(b.center);
        go.AddComponent<Engine::BoxCollider>().SetSize(b.size);
    }
    const auto config = WalkConfig();
    std::vector<KccMotor*> motors;
    for (int k = 0; k < count; ++k) {
        Engine::GameObject& go = Engine::GameObject::Create("walker");
        go.GetTransform().SetPosition(StartOf(k));
        go.AddComponent<Engine::CapsuleCollider>();
        KccMotor& motor = go.AddComponent<KccMotor>();
        motor.CapsuleRadius = kRadius;
        motor.CapsuleHeight = kHeight;
        motor.CapsuleYOffset = kHeight / 2;
        motor.MaxStepHeight = kStepHeight;
        motor.ValidateData();
        if (withController) {
            // Input given once: it stands until the next call.
            KccControllerInput input;
            input.MoveVector = HeadingOf(k);
            input.LookVector = HeadingOf(k);
            go.AddComponent<KccController>(&motor, config).SetInputs(input);
        } else {
            go.AddComponent<Walker>().Heading = HeadingOf(k);
        }
        motor.LastMovementIterationFoundAnyGround = true;
        motors.push_back(&motor);
    }
    KccSystem::Settings()->AutoSimulation = false;
    // Wraps happen between the steps, outside the timing.
    const auto wrapAll = [&] {
        for (KccMotor* motor : motors) {
            Vector3 p = motor->TransientPosition();
            if (Wrap(p)) motor->SetPosition(p);
        }
    };
    for (int i = 0; i < kWarmUp; ++i) {
        KccSystem::Simulate(kDt);
        wrapAll();
    }

    std::vector<Vector3> before(motors.size());
    PathStats path;
    double seconds = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < motors.size(); ++k) before[k] = motors[k]->TransientPosition();
        const auto t0 = std::chrono::steady_clock::now();
        KccSystem::Simulate(kDt);
        const auto t1 = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (size_t k = 0; k < motors.size(); ++k) path.Add(before[k], motors[k]->TransientPosition());
        wrapAll();
    }
    const double stepsRun = double(state.iterations());
    state.counters["us_per_char"] = seconds * 1e6 / (stepsRun * count);
    state.counters["speed"] = path.samples ? path.distance / (path.samples * kDt) : 0;
    state.counters["height"] = path.samples ? path.height / path.samples : 0;
}

void BM_Motor(benchmark::State& state) { Run(state, false); }
void BM_Controller(benchmark::State& state) { Run(state, true); }

void Shapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"steps", "n"})->ArgsProduct({{0, 1}, {1, 20, 100}});
    b->UseManualTime()->Iterations(kTimed)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Motor)->Apply(Shapes);
BENCHMARK(BM_Controller)->Apply(Shapes);

}  // namespace

BENCHMARK_MAIN();

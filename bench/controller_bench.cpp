// Character simulation cost with the game's controller driving every character, against the plain motor
// driven by a minimal walker, in one world: a 60 × 1 × 60 ground, 400 unit boxes 2 m apart, capsules of
// radius 0.3 and height 1.8 walking at 2 m/s in fixed directions, through each other, and wrapping at the
// edges of a 40 m square.
// One benchmark iteration is one engine frame holding one 50 Hz physics step (character tick and world step).
// Compare the two in one run: absolute times vary a lot between runs on shared machines.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>

#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Kcc/KccController.h>

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Ketterbol::Kcc::HitStabilityReport;
using Ketterbol::Kcc::IKccMotor;
using Ketterbol::Kcc::KccMotor;

constexpr float kDt = 0.02f;
constexpr float kSpeed = 2.0f;
constexpr float kGravity = -9.81f;
constexpr float kHalfSquare = 20.0f;
constexpr int kCharacterLayer = 8;

// The plain motor's driver: walks along the ground at its move velocity, falls otherwise.
class Walker final : public Engine::Behaviour, public IKccMotor {
public:
    explicit Walker(KccMotor& motor) : motor_(&motor) {}
    Vector3 Move;

    void Awake() override { motor_->CharacterController = Engine::Ref<IKccMotor>(this); }
    void UpdateRotation(Quaternion&, float) override {}
    void UpdateVelocity(Vector3& v, float dt) override {
        if (motor_->GroundingStatus.IsStableOnGround)
            v = motor_->GetDirectionTangentToSurface(Move, motor_->GroundingStatus.GroundNormal) * Move.Magnitude();
        else
            v = Vector3(Move.x, v.y + kGravity * dt, Move.z);
    }
    void BeforeCharacterUpdate(float) override {}
    void PostGroundingUpdate(float) override {}
    void AfterCharacterUpdate(float) override {}
    bool IsColliderValidForCollisions(Engine::Collider&) override { return true; }
    void OnGroundHit(Engine::Collider&, Vector3, Vector3, HitStabilityReport&) override {}
    void OnMovementHit(Engine::Collider&, Vector3, Vector3, HitStabilityReport&) override {}
    void ProcessHitStabilityReport(Engine::Collider&, Vector3, Vector3, Vector3, Quaternion,
                                   HitStabilityReport&) override {}
    void OnDiscreteCollisionDetected(Engine::Collider&) override {}

private:
    KccMotor* motor_;
};

std::shared_ptr<Game::Kcc::KccControllerConfig> BenchConfig() {
    auto config = std::make_shared<Game::Kcc::KccControllerConfig>();
    nlohmann::json({{"_groundMoveSpeedMax", kSpeed}, {"_gravity", {{"x", 0}, {"y", kGravity}, {"z", 0}}}})
        .get_to(*config);
    return config;
}

struct World {
    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>();
    std::vector<KccMotor*> motors;
    std::vector<Vector3> directions;
    std::vector<Walker*> walkers;
    std::vector<Game::Kcc::KccController*> controllers;

    World(int characters, bool withController) {
        Box({0, -0.5f, 0}, {60, 1, 60});
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) Box({-19.0f + 2 * i, 0.5f, -19.0f + 2 * j}, {1, 1, 1});
        const auto config = BenchConfig();
        for (int n = 0; n < characters; ++n) {
            // Start in the lanes between the boxes, heading in directions spread around the circle.
            const Vector3 start(-18.0f + 2.0f * static_cast<float>((n * 7) % 19), 0.01f,
                                -18.0f + 2.0f * static_cast<float>((n * 11) % 19));
            const float angle = 0.7f + 2.399963f * static_cast<float>(n);
            const Vector3 direction(std::cos(angle), 0, std::sin(angle));
            Engine::GameObject& go = Engine::GameObject::Create("character");
            go.SetLayer(kCharacterLayer);
            go.GetTransform().SetPosition(start);
            go.AddComponent<Engine::CapsuleCollider>();
            auto& motor = go.AddComponent<KccMotor>();
            motor.SetCapsuleDimensions(0.3f, 1.8f, 0.9f);
            motor.CollidableLayers = ~(1u << kCharacterLayer);  // characters pass through each other
            motors.push_back(&motor);
            directions.push_back(direction);
            if (withController) {
                controllers.push_back(&go.AddComponent<Game::Kcc::KccController>(&motor, config));
            } else {
                walkers.push_back(&go.AddComponent<Walker>(motor));
                walkers.back()->Move = direction * kSpeed;
            }
        }
    }

    void Box(Vector3 center, Vector3 size) {
        Engine::GameObject& go = Engine::GameObject::Create("box");
        go.GetTransform().SetPosition(center);
        go.AddComponent<Engine::BoxCollider>().SetSize(size);
    }

    // One frame: this frame's input, the step, then the wrap at the square's edges.
    void Frame() {
        Game::Kcc::KccControllerInput input;
        for (size_t i = 0; i < controllers.size(); ++i) {
            input.MoveVector = directions[i];
            input.LookVector = directions[i];
            controllers[i]->SetInputs(input);
        }
        runtime->Frame(kDt);
        for (KccMotor* motor : motors) {
            Vector3 p = motor->TransientPosition();
            if (std::fabs(p.x) <= kHalfSquare && std::fabs(p.z) <= kHalfSquare) continue;
            if (std::fabs(p.x) > kHalfSquare) p.x = -std::copysign(kHalfSquare - 0.5f, p.x);
            if (std::fabs(p.z) > kHalfSquare) p.z = -std::copysign(kHalfSquare - 0.5f, p.z);
            motor->SetPosition({p.x, std::max(p.y, 0.01f), p.z});
        }
    }
};

void Run(benchmark::State& state, bool withController) {
    const int characters = static_cast<int>(state.range(0));
    World world(characters, withController);
    for (int i = 0; i < 100; ++i) world.Frame();  // warm-up
    double travelled = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        const Vector3 before = world.motors[0]->TransientPosition();
        world.Frame();
        const Vector3 delta = world.motors[0]->TransientPosition() - before;
        if (delta.Magnitude() < 1) travelled += Vector3(delta.x, 0, delta.z).Magnitude();  // wraps left out
        ++steps;
    }
    state.counters["per_character_step"] = benchmark::Counter(
        static_cast<double>(characters), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Both drivers should walk comparable paths: the first character's mean speed across the ground.
    state.counters["mean_speed"] = steps ? travelled / (static_cast<double>(steps) * kDt) : 0;
}

void PlainMotor(benchmark::State& state) { Run(state, false); }
void Controller(benchmark::State& state) { Run(state, true); }

BENCHMARK(PlainMotor)->Arg(1)->Arg(20)->Arg(100)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Controller)->Arg(1)->Arg(20)->Arg(100)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

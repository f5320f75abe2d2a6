// The motor benchmark rerun with the game's controller driving every character, side by side with the plain
// motor driven by the motor benchmark's minimal walker, in one binary so that the ratio comes from one run.
//
// The world and the walk are the motor benchmark's (Ketterbol.Kcc's testing target, KccWorld.h): a 60 x 1 x
// 60 ground box with its top at y = 0, on its own or with a field of 400 steps 1 x 0.3 x 1 with centres 2 m
// apart; capsules of radius 0.3 and height 1.8, step height 0.35, each character walking at 2 m/s in a fixed
// direction under gravity 9.81 and wrapping at the edges of a 40 m square; 50 Hz; 100 warm-up steps, then
// 1000 timed ones of KccSystem::Simulate. Characters are solid to each other.
//
// Counters: us_per_char (the timed cost divided by the characters), speed (mean horizontal speed reached) and
// height (mean height of the capsule's bottom), to check both drivers walk comparable paths.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include <Ketterbol/Kcc/Testing/KccWorld.h>

#include <Game/Kcc/KccController.h>

namespace {

using namespace Ketterbol::Kcc::Testing::Field;
using Game::Kcc::KccController;
using Game::Kcc::KccControllerConfig;
using Game::Kcc::KccControllerInput;
using Ketterbol::Kcc::KccMotor;
using Ketterbol::Kcc::KccSystem;
using Ketterbol::Kcc::Testing::KccWorld;
using Ketterbol::Kcc::Testing::Vector3;
using Ketterbol::Kcc::Testing::Walker;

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
    KccWorld scene;
    scene.BuildField(steps ? Steps : Flat);
    const auto config = WalkConfig();
    std::vector<KccMotor*> motors;
    for (int k = 0; k < count; ++k) {
        KccMotor& motor = withController ? scene.AddFieldCharacter(k) : *scene.AddFieldWalker(k).Motor;
        if (withController) {
            // Input given once: it stands until the next call.
            KccControllerInput input;
            input.MoveVector = HeadingOf(k);
            input.LookVector = HeadingOf(k);
            motor.GetGameObject().AddComponent<KccController>(&motor, config).SetInputs(input);
        }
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
    state.counters["speed"] = path.Speed();
    state.counters["height"] = path.MeanHeight();
}

void BM_Motor(benchmark::State& state) {
    Run(state, false);
}
void BM_Controller(benchmark::State& state) {
    Run(state, true);
}

void Shapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"steps", "n"})->ArgsProduct({{0, 1}, {1, 20, 100}});
    b->UseManualTime()->Iterations(kTimed)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Motor)->Apply(Shapes);
BENCHMARK(BM_Controller)->Apply(Shapes);

}  // namespace

BENCHMARK_MAIN();

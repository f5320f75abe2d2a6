// A motor gathers its step's candidate colliders once or twice a step and serves its queries from them; the
// characters walk exactly the paths they walk when every query asks the whole world.
#include <vector>

#include <Engine/Physics/Physics.h>

#include <Ketterbol/Kcc/KccSystem.h>

#include "KccWorldTest.h"

namespace KccTest {

using namespace Ketterbol::Kcc;
using namespace Ketterbol::Kcc::Testing;
namespace {

// The engine's queries, every one walking the broadphase tree: regions are never gathered nor handed on.
class WholeWorldPhysics final : public IKccPhysics {
public:
    int CapsuleCast(const KccCapsule& capsule, Vector3 direction, float distance, uint32_t layers,
                    Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out,
                    const Engine::QueryRegion*) override {
        return EnginePhysics().CapsuleCast(capsule, direction, distance, layers, triggers, out);
    }
    int CapsuleOverlap(const KccCapsule& capsule, uint32_t layers, Engine::QueryTriggerInteraction triggers,
                       std::span<Engine::Collider*> out, const Engine::QueryRegion*) override {
        return EnginePhysics().CapsuleOverlap(capsule, layers, triggers, out);
    }
    int Raycast(Vector3 origin, Vector3 direction, float distance, uint32_t layers,
                Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out,
                const Engine::QueryRegion*) override {
        return EnginePhysics().Raycast(origin, direction, distance, layers, triggers, out);
    }
    bool ComputePenetration(Engine::Collider& a, Vector3 positionA, Quaternion rotationA, Engine::Collider& b,
                            Vector3& direction, float& distance) override {
        return EnginePhysics().ComputePenetration(a, positionA, rotationA, b, direction, distance);
    }
    bool LayersCollide(int a, int b) override { return EnginePhysics().LayersCollide(a, b); }
};

struct WalkRecord {
    std::vector<Vector3> positions;  // every motor after every step
    uint64_t served = 0, missed = 0;
    int gathers = 0, steps = 0;
};

// Walkers crossing a field of steps and boxes, over a moving platform, solid to each other; a jump now and
// then speeds one up past what its step's first gathering reached.
WalkRecord Walk(KccWorld& w, bool wholeWorld) {
    static WholeWorldPhysics whole;
    w.Fresh();
    w.Floor();
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            w.Box({-5.0f + 2 * i, (i + j) % 2 ? 0.15f : 0.5f, -5.0f + 2 * j},
                  {1, (i + j) % 2 ? 0.3f : 1.0f, 1});
    w.Platform({0, -0.4f, 8}, {3, 1, 3}, {0.5f, 0, 0}, 10);
    std::vector<Character> walkers;
    for (int k = 0; k < 10; ++k) {
        Character c = w.Spawn({-6.0f + 1.3f * k, 0.01f, (k % 3) ? -6.0f + 1.4f * k : 8.0f});
        c.motor->SetCapsuleCollisionsActivation(true);
        if (wholeWorld) c.motor->SetPhysics(whole);
        c.controller->Move = Quaternion::Euler(0, 41.0f * k, 0) * Vector3(0, 0, 2);
        walkers.push_back(c);
    }
    w.ManualSimulation();
    WalkRecord run;
    for (int i = 0; i < 250; ++i) {
        if (i % 50 == 25) walkers[static_cast<size_t>(i / 50)].motor->BaseVelocity += Vector3(0, 8, 0);
        KccWorld::Simulate(1.0f / 50);
        ++run.steps;
        for (const Character& c : walkers) {
            run.positions.push_back(c.motor->TransientPosition());
            run.gathers += c.motor->Counters.gathers;
        }
    }
    for (const Character& c : walkers) {
        run.served += c.motor->Candidates().Served();
        run.missed += c.motor->Candidates().Missed();
    }
    return run;
}

using Candidates = TestSupport::KccWorldTest;

TEST_F(Candidates, ServeTheStepsQueriesAndLeaveEveryPathAsItWas) {
    const WalkRecord whole = Walk(*this, true);
    const WalkRecord served = Walk(*this, false);
    ASSERT_EQ(whole.positions.size(), served.positions.size());
    for (size_t i = 0; i < whole.positions.size(); ++i)
        ASSERT_EQ(whole.positions[i], served.positions[i]) << "step " << i / 10 << ", walker " << i % 10;

    EXPECT_EQ(whole.served + whole.missed, 0u);
    EXPECT_EQ(whole.gathers, 0);
    // Nearly every query comes from the gathered colliders, at two or three gatherings a step.
    EXPECT_GT(served.served, 20u * served.missed);
    EXPECT_LE(served.gathers, 3 * 10 * served.steps);
    EXPECT_GE(served.gathers, 10 * served.steps);
}

}  // namespace
}  // namespace KccTest

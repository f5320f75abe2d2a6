// A motor step allocates nothing once the scene is warm: neither the motor, nor the physics queries under it,
// nor the world's pair bookkeeping as solid capsules move across the scenery.
#include <Engine/Physics/Physics.h>

#include "KccAllocationCounter.h"
#include "KccWorldTest.h"

namespace KccTest {

using namespace Ketterbol::Kcc;
using namespace Ketterbol::Kcc::Testing;
using KccScene = TestSupport::KccWorldTest;
namespace {

class Allocations : public KccScene, public ::testing::WithParamInterface<bool> {};

TEST_P(Allocations, AWarmMotorStepAllocatesNothing) {
    const bool solid = GetParam();
    Floor();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) Box({-7.0f + 2 * i, 0.15f, -7.0f + 2 * j}, {1, 0.3f, 1});
    Platform({0, -0.4f, 10}, {3, 1, 3}, {0.5f, 0, 0});
    // Walkers that cross the field in many directions, so that their capsules' bounds meet new boxes (and
    // each other) during the counted steps.
    for (int i = 0; i < 12; ++i) {
        Character walker = Spawn({-7.0f + 1.3f * i, 0.01f, (i % 3) ? -8.0f + 1.5f * i : 10.0f});
        walker.motor->SetCapsuleCollisionsActivation(solid);
        walker.controller->Move = Quaternion::Euler(0, 35.0f * i, 0) * Vector3(0, 0, 2);
    }
    KccSystem::Settings()->AutoSimulation = false;
    for (int i = 0; i < 100; ++i) KccSystem::Simulate(0.02f);

    const uint64_t before = KccAllocations::count.load();
    for (int i = 0; i < 300; ++i) KccSystem::Simulate(0.02f);
    EXPECT_EQ(KccAllocations::count.load() - before, 0u);

    // The counter sees both kinds of allocation.
    const uint64_t seen = KccAllocations::count.load();
    delete new int(1);
    btAlignedFree(btAlignedAlloc(16, 16));
    EXPECT_EQ(KccAllocations::count.load() - seen, 2u);
}

// The game's case: a hundred solid capsules walking a field of steps, the motor's tick and then the engine's
// own physics step with its contact bookkeeping and notices, every step.
TEST_F(KccScene, AWarmStepOfAHundredSolidCapsulesAndThePhysicsStepAllocatesNothing) {
    Floor();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) Box({-9.0f + 2 * i, 0.15f, -9.0f + 2 * j}, {1, 0.3f, 1});
    for (int k = 0; k < 100; ++k) {
        Character walker = Spawn({-9.5f + 2 * (k % 10), 0.01f, -9.5f + 2 * (k / 10)});
        walker.motor->SetCapsuleCollisionsActivation(true);
        walker.controller->Move = Quaternion::Euler(0, 37.0f + 17.0f * k, 0) * Vector3(0, 0, 1.5f);
    }
    KccSystem::Settings()->AutoSimulation = false;
    Engine::Physics::SetAutoSimulation(false);
    auto step = [] {
        KccSystem::Simulate(0.02f);
        Engine::Physics::Simulate(0.02f);
    };
    for (int i = 0; i < 100; ++i) step();

    const uint64_t before = KccAllocations::count.load();
    for (int i = 0; i < 200; ++i) step();
    EXPECT_EQ(KccAllocations::count.load() - before, 0u);
}

// The benchmark's box field (400 boxes 1 x 1 x 1 too high to step on, walkers blocked and sliding along them,
// jamming among each other): 20 and 100 solid capsules, the motor's tick and the physics step, over 3000 warm
// steps, long enough for the rare pair or contact the world has not met before.
class BoxFieldAllocations : public KccScene, public ::testing::WithParamInterface<int> {};

TEST_P(BoxFieldAllocations, ThousandsOfWarmStepsAllocateNothing) {
    BuildField(Field::Boxes);
    for (int k = 0; k < GetParam(); ++k) {
        Walker& walker = AddFieldWalker(k);
        walker.WrapAt = Field::kHalfSquare;
        walker.Motor->SetCapsuleCollisionsActivation(true);
    }
    ManualSimulation();
    for (int i = 0; i < Field::kWarmUp; ++i) Simulate(Field::kDt);

    KccAllocations::Arm();
    const uint64_t before = KccAllocations::count.load();
    for (int i = 0; i < 3000; ++i) Simulate(Field::kDt);
    const uint64_t allocations = KccAllocations::count.load() - before;
    EXPECT_EQ(allocations, 0u);
    if (allocations) KccAllocations::PrintFirst();
}

INSTANTIATE_TEST_SUITE_P(Capsules, BoxFieldAllocations, ::testing::Values(20, 100));

INSTANTIATE_TEST_SUITE_P(Capsules, Allocations, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Solid" : "Trigger"; });

}  // namespace
}  // namespace KccTest

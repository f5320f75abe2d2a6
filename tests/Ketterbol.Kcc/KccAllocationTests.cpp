// A motor step allocates nothing once the scene is warm: neither the motor, nor the physics queries under it.
#include "KccAllocationCounter.h"
#include "KccScene.h"

namespace KccTest {
namespace {

using Allocations = KccScene;

TEST_F(Allocations, AWarmMotorStepAllocatesNothing) {
    Floor();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) Box({-4.0f + 2 * i, 0.15f, -4.0f + 2 * j}, {1, 0.3f, 1});
    TestDriver& platform = Platform({0, -0.4f, 8}, {3, 1, 3}, {0.5f, 0, 0});
    (void)platform;
    std::vector<Character> walkers;
    for (int i = 0; i < 6; ++i) {
        walkers.push_back(Spawn({-5.0f + 2 * i, 0.01f, (i % 2) ? 8.0f : -5.0f}));
        walkers.back().controller->Move = Quaternion::Euler(0, 35.0f * i, 0) * Vector3(0, 0, 2);
    }
    KccSystem::Settings()->AutoSimulation = false;
    for (int i = 0; i < 100; ++i) KccSystem::Simulate(0.02f);

    const uint64_t before = KccAllocations::count.load();
    for (int i = 0; i < 200; ++i) KccSystem::Simulate(0.02f);
    EXPECT_EQ(KccAllocations::count.load() - before, 0u);

    // The counter sees both kinds of allocation.
    const uint64_t seen = KccAllocations::count.load();
    delete new int(1);
    btAlignedFree(btAlignedAlloc(16, 16));
    EXPECT_EQ(KccAllocations::count.load() - seen, 2u);
}

}  // namespace
}  // namespace KccTest

/*
 * Checks that each runtime keeps its own services, made on first request, and that the current
 * runtime is one still alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <Engine/Core/Runtime.h>

using namespace Engine;

namespace {

struct Counter {
    int value = 0;
};

// A service that looks another up while it dies (made again if already gone).
struct Dying final : RuntimeService {
    ~Dying() override { Runtime::Current().Service<Counter>().value = -1; }
};

TEST(RuntimeServices, PlainStateBelongsToOneRuntimeAndMayBeReachedWhileServicesDie) {
    {
        Runtime rt;
        EXPECT_EQ(rt.FindService<Counter>(), nullptr);
        rt.Service<Counter>().value = 7;
        // Its destructor asks for the counter, so the closing brace looks up a service while the
        // services are being torn down.
        rt.Service<Dying>();
        EXPECT_EQ(rt.FindService<Counter>()->value, 7);
    }
    Runtime next;
    EXPECT_EQ(next.Service<Counter>().value, 0);
}

TEST(RuntimeServices, ARuntimeDestroyedOutOfOrderLeavesNoDanglingCurrent) {
    auto older = std::make_unique<Runtime>();
    auto newer = std::make_unique<Runtime>();
    older.reset();
    EXPECT_EQ(Runtime::TryCurrent(), newer.get());
    newer.reset();
    EXPECT_EQ(Runtime::TryCurrent(), nullptr);
}

}  // namespace

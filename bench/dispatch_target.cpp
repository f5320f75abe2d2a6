/*
 * Hands out separately allocated counters as base pointers, keeping their concrete type local; a
 * count of zero gives an empty vector.
 */
#include "dispatch_target.h"

namespace DispatchBench {

namespace {
struct Counting final : Tickable {
    uint64_t n = 0;
    void Update() override { ++n; }
};
}  // namespace

std::vector<std::unique_ptr<Tickable>> MakeTickables(int count) {
    std::vector<std::unique_ptr<Tickable>> out;
    for (int i = 0; i < count; ++i) out.push_back(std::make_unique<Counting>());
    return out;
}

}  // namespace DispatchBench

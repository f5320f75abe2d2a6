#include <TorvelSdk/Kit.h>

#include <atomic>

#include <Engine/Core/Runtime.h>

namespace TorvelSdk {

namespace {
// Only hands out numbers: each kit (one per runtime) gets its own.
std::atomic<uint64_t> g_kitCount{0};
}  // namespace

uint64_t NextKitEpoch() {
    return ++g_kitCount;
}

KitState& Kit() {
    return Engine::Runtime::Current().Service<KitState>();
}

}  // namespace TorvelSdk

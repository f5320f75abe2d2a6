#include <TorvelSdk/Kit.h>

#include <memory>

namespace TorvelSdk {

namespace {
std::unique_ptr<KitState> g_kit;
uint64_t g_epoch = 0;
}  // namespace

KitState& Kit() {
    if (!g_kit) {
        g_kit = std::make_unique<KitState>();
        g_kit->epoch = ++g_epoch;
    }
    return *g_kit;
}

void ResetKitForTests() {
    // A worker of the old kit may still hold its flag; it keeps the flag alive, not the kit.
    g_kit.reset();
}

}  // namespace TorvelSdk

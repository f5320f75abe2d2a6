/*
 * Hands out the kit of the current runtime and the numbers that tell one kit from another. Delayed
 * work elsewhere stores such a number and compares it later, so it does not act on a newer kit.
 */
#include <TorvelSdk/Kit.h>

#include <atomic>

#include <fmt/format.h>

#include <Engine/Core/Runtime.h>

namespace TorvelSdk {

namespace {
// Only hands out numbers: each kit (one per runtime) gets its own.
std::atomic<uint64_t> g_kitCount{0};
}  // namespace

uint64_t NextKitEpoch() {
    // Counts up before returning, so the first kit gets 1 and 0 is never the first number. The
    // atomic keeps numbers distinct across threads.
    return ++g_kitCount;
}

void KitState::ReportAtTeardown(std::vector<std::string>& lines) const {
    const auto report = [&lines](const Engine::Event<>& event, const char* name) {
        if (const std::size_t n = event.Count(); n > 0)
            lines.push_back(fmt::format("{} handler(s) left on the run-wide event {}", n, name));
    };
    report(remoteLoaded, "RemoteConfig::eventLoadConfigComplete");
    report(serverConfigLoaded, "ServerConfig::eventLoadConfigComplete");
}

KitState& Kit() {
    return Engine::Runtime::Current().Service<KitState>();
}

}  // namespace TorvelSdk

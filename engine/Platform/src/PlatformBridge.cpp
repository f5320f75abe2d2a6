/*
 * Keeps the vibrator and the Android flag as a service of the current runtime, so a new runtime
 * starts with a NullVibrator and the flag off.
 */
#include <Engine/Platform/PlatformBridge.h>

#include <utility>

#include <Engine/Core/Runtime.h>

namespace Engine::PlatformBridge {

namespace {

struct BridgeState {
    std::shared_ptr<Vibrator> vibrator = std::make_shared<NullVibrator>();
    bool android = false;
};

BridgeState& State() {
    return Runtime::Current().Service<BridgeState>();
}

}  // namespace

bool IsAndroid() {
    const Runtime* rt = Runtime::TryCurrent();
    // Looks without creating, so the question also works with no runtime and answers false.
    const BridgeState* state = rt ? rt->FindService<BridgeState>() : nullptr;
    return state && state->android;
}

Vibrator& GetVibrator() {
    return *State().vibrator;
}

void Vibrate() {
    State().vibrator->VibrateDefault();
}

void InstallForTests(std::shared_ptr<Vibrator> vibrator, bool isAndroid) {
    // Null becomes a NullVibrator, so the pointer can be dereferenced unchecked.
    State().vibrator = vibrator ? std::move(vibrator) : std::make_shared<NullVibrator>();
    State().android = isAndroid;
}

}  // namespace Engine::PlatformBridge

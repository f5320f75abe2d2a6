#include <Engine/Platform/PlatformBridge.h>

#include <utility>

namespace Engine::PlatformBridge {

namespace {

struct BridgeState {
    std::shared_ptr<Vibrator> vibrator = std::make_shared<NullVibrator>();
    bool android = false;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

}  // namespace

bool IsAndroid() {
    return State().android;
}

Vibrator& GetVibrator() {
    return *State().vibrator;
}

void Vibrate() {
    State().vibrator->VibrateDefault();
}

void InstallForTests(std::shared_ptr<Vibrator> vibrator, bool isAndroid) {
    State().vibrator = vibrator ? std::move(vibrator) : std::make_shared<NullVibrator>();
    State().android = isAndroid;
}

void ResetForTests() {
    InstallForTests(nullptr, false);
}

}  // namespace Engine::PlatformBridge

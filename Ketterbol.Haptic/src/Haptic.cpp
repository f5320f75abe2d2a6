/*
 * Wraps each HapticAndroid call in a catch-all that logs, and keeps the on/off switch as a service
 * of the current runtime. Only Vibrate consults the switch; Init and HasVibrator reach the
 * platform either way.
 */
#include <Ketterbol/Haptic/Haptic.h>

#include <exception>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Ketterbol/Haptic/HapticAndroid.h>

namespace Ketterbol::Haptic {

namespace {

struct Switch {
    bool enabled = true;
};

// Call it only inside a catch block: elsewhere std::current_exception() is null and there is
// nothing to log.
void LogFailure(std::string_view what) {
    Engine::Log::Exception(std::current_exception(), what);
}

}  // namespace

bool Haptic::Enabled() {
    return Engine::Runtime::Current().Service<Switch>().enabled;
}

void Haptic::SetEnabled(bool enabled) {
    Engine::Runtime::Current().Service<Switch>().enabled = enabled;
}

void Haptic::Init() {
    try {
        HapticAndroid::Init();
    } catch (...) {
        LogFailure("Haptic: the vibrator could not be initialised");
    }
}

void Haptic::Vibrate(HapticType type) {
    // Tested first, so a disabled request does not even trigger initialisation.
    if (!Enabled()) return;
    try {
        HapticAndroid::Vibrate(type);
    } catch (...) {
        // A vibration is a garnish: the action that asked for it goes on.
        LogFailure("Haptic: vibration " + ToString(type) + " failed");
    }
}

bool Haptic::HasVibrator() {
    try {
        return HapticAndroid::HasVibrator();
    } catch (...) {
        LogFailure("Haptic: the vibrator could not be asked");
        return false;
    }
}

}  // namespace Ketterbol::Haptic

#pragma once
// The game's vibration service: kinds only, switched off as a whole by the player's setting.
//
// Player actions (digs, sales, purchases, toasts) ask for vibrations through here, so a platform failure
// never reaches them: it is logged and the action goes on. The switch lives for one engine runtime and
// starts on. Main thread only.
#include <Ketterbol/Haptic/HapticType.h>

namespace Ketterbol::Haptic {

class Haptic {
public:
    Haptic() = delete;

    static bool Enabled();
    // Takes effect at the next request.
    static void SetEnabled(bool enabled);

    // Initialises the platform back end; a failure is logged and may be retried by calling again.
    static void Init();
    // Plays the kind when enabled; otherwise does nothing.
    static void Vibrate(HapticType type);
    // False also when asking the platform fails.
    static bool HasVibrator();
};

}  // namespace Ketterbol::Haptic

#pragma once
// The engine's bridge to the platform's own classes: which platform this is and its device services.
//
// This build runs on the desktop: IsAndroid() is false and the vibrator is a NullVibrator. Tests install
// a FakeVibrator (and may claim to be the phone) to drive the phone-only paths. The bridge's state
// belongs to the current runtime. Main thread only.
#include <memory>

#include <Engine/Platform/Vibrator.h>

namespace Engine::PlatformBridge {

bool IsAndroid();

// The vibrator service of the current activity (never null; the desktop's does nothing).
Vibrator& GetVibrator();
// The engine's plain device vibration.
void Vibrate();

// Tests: replace the vibrator and whether the bridge claims to run on the phone, for the current
// runtime (the next one starts as the desktop again). A null vibrator restores the desktop one.
void InstallForTests(std::shared_ptr<Vibrator> vibrator, bool isAndroid);

}  // namespace Engine::PlatformBridge

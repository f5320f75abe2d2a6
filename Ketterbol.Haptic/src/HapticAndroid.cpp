/*
 * Plays one-shots and waveforms on the device's vibrator, choosing the call by API level and
 * amplitude control. What Init learns is kept in a per-runtime AndroidState, which the later
 * checks read. A typed request is mapped to a duration or a pattern and passed to the matching
 * overload; both waveform overloads end in Waveform. Each of these paths initialises first, then
 * checks for a vibrator, then cancels if asked, and only then plays. Default skips all of this and
 * goes directly to the bridge.
 */
#include <Ketterbol/Haptic/HapticAndroid.h>

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/PlatformBridge.h>
#include <Engine/Platform/Vibrator.h>

namespace Ketterbol::Haptic {

namespace {

struct AndroidState {
    bool isInitialized = false;
    // The last attempt threw; requests leave it to an explicit Init.
    bool initFailed = false;
    // The activity's vibrator service was taken. The bridge owns the object, so it is asked for at each
    // call rather than kept as a pointer that a swapped bridge would leave dangling.
    bool vibratorHeld = false;
    int defaultAmplitude = 255;
    int apiLevel = 1;

    // True from API level 26 on. The starting level of 1 selects the legacy calls.
    bool IsSupportVibrationEffect() const { return apiLevel > 25; }
};

AndroidState& State() {
    return Engine::Runtime::Current().Service<AndroidState>();
}

Engine::Vibrator& Device() {
    return Engine::PlatformBridge::GetVibrator();
}

}  // namespace

std::string ToString(HapticType type) {
    switch (type) {
        case HapticType::Default:
            return "Default";
        case HapticType::ImpactLight:
            return "ImpactLight";
        case HapticType::ImpactMedium:
            return "ImpactMedium";
        case HapticType::ImpactHeavy:
            return "ImpactHeavy";
        case HapticType::Success:
            return "Success";
        case HapticType::Failure:
            return "Failure";
        case HapticType::Warning:
            return "Warning";
    }
    // Reached only by a value cast from outside the list: 9 becomes "HapticType(9)".
    return fmt::format("HapticType({})", static_cast<int32_t>(type));
}

void HapticAndroid::Init() {
    AndroidState& s = State();
    if (s.isInitialized || !Engine::PlatformBridge::IsAndroid()) return;
    // Set before the first device call, so an exception from any of them leaves it standing
    // without a catch here.
    s.initFailed = true;  // cleared below once every call went through
    Engine::Vibrator& device = Device();
    const int apiLevel = device.ApiLevel();
    bool held = false;
    // Stays at the present value, 255 at first, when there is no activity or the level is below
    // 26.
    int defaultAmplitude = s.defaultAmplitude;
    if (device.HasActivity()) {
        held = true;
        if (apiLevel > 25) defaultAmplitude = device.DefaultAmplitude();
    }
    // Committed together, so a failed attempt leaves no half-initialised state behind.
    s.apiLevel = apiLevel;
    s.vibratorHeld = held;
    s.defaultAmplitude = defaultAmplitude;
    s.isInitialized = true;  // also without an activity: every request then does nothing
    s.initFailed = false;
}

void HapticAndroid::InitForRequest() {
    if (!State().initFailed) Init();
}

bool HapticAndroid::HasVibrator() {
    // vibratorHeld is false until an Init has found an activity, so the device is not asked before
    // then. This query does not start initialisation itself.
    return State().vibratorHeld && Device().HasVibrator();
}

bool HapticAndroid::HasAmplitudeControl() {
    // The order matters: the device is asked about amplitude control only once a vibrator is known
    // and the API level is at least 26.
    return HasVibrator() && State().apiLevel >= 26 && Device().HasAmplitudeControl();
}

void HapticAndroid::Cancel() {
    if (HasVibrator()) Device().Cancel();
}

void HapticAndroid::Vibrate(HapticType type) {
    // A value outside the list matches no case and plays nothing.
    switch (type) {
        case HapticType::Default:
            Engine::PlatformBridge::Vibrate();
            return;
        case HapticType::ImpactLight:
            Vibrate(lightDuration_, lightAmplitude_, false);
            return;
        case HapticType::ImpactMedium:
            Vibrate(mediumDuration_, mediumAmplitude_, false);
            return;
        case HapticType::ImpactHeavy:
            Vibrate(heavyDuration_, heavyAmplitude_, false);
            return;
        case HapticType::Success: {
            // A copy, because the waveform call may clamp amplitudes in place and the shared table
            // is constant. The pattern waits 0 ms, plays 20 ms at 40, pauses 20 ms and plays 80 ms
            // at 255; the -1 plays it once.
            std::array<int, 4> amplitudes = successPatternAmplitude_;
            Vibrate(successPattern_, amplitudes, -1, false);
            return;
        }
        case HapticType::Failure: {
            // Four pulses of 40, 40, 80 and 20 ms, with 20 ms pauses between them: 240 ms in all.
            std::array<int, 8> amplitudes = failurePatternAmplitude_;
            Vibrate(failurePattern_, amplitudes, -1, false);
            return;
        }
        case HapticType::Warning: {
            std::array<int, 4> amplitudes = warningPatternAmplitude_;
            Vibrate(warningPattern_, amplitudes, -1, false);
            return;
        }
    }
}

void HapticAndroid::Vibrate(int64_t milliseconds, int amplitude, bool cancel) {
    // Has to come before the vibrator check, which would otherwise fail on the very first request.
    InitForRequest();
    if (!HasVibrator()) return;
    if (cancel) Cancel();
    if (!State().IsSupportVibrationEffect()) {
        Device().Vibrate(milliseconds);
        return;
    }
    // With amplitude control, 40 is sent as 40, 300 as 255 and 0 as the stored default. Without
    // it, all three are sent as 255.
    int send = 255;
    if (amplitude >= 0 && HasAmplitudeControl())
        send = amplitude == 0 ? State().defaultAmplitude : std::min(amplitude, 255);
    const Engine::VibrationEffect effect = Engine::VibrationEffect::CreateOneShot(milliseconds, send);
    Device().Vibrate(effect);
}

void HapticAndroid::Vibrate(std::span<const int64_t> pattern, int repeat, bool cancel) {
    Waveform(pattern, nullptr, repeat, cancel);
}

void HapticAndroid::Vibrate(std::span<const int64_t> pattern, std::span<int> amplitudes, int repeat,
                            bool cancel) {
    // The address of the parameter is enough, since Waveform is done with it before this call
    // returns.
    Waveform(pattern, &amplitudes, repeat, cancel);
}

void HapticAndroid::Waveform(std::span<const int64_t> pattern, std::span<int>* amplitudes, int repeat,
                             bool cancel) {
    InitForRequest();
    if (!HasVibrator()) return;
    // A null pointer means no amplitudes from here on. Four steps with three amplitudes, for
    // example, fall back to the plain waveform instead of failing.
    if (amplitudes) {
        if (HasAmplitudeControl() && amplitudes->size() == pattern.size()) {
            // The span refers to the caller's storage, so the caller sees the limited values
            // afterwards.
            for (int& a : *amplitudes) a = std::clamp(a, 0, 255);
        } else {
            amplitudes = nullptr;
        }
    }
    if (cancel) Cancel();
    // No amplitudes are lost on this path: HasAmplitudeControl is false below level 26, so they
    // were already dropped above.
    if (!State().IsSupportVibrationEffect()) {
        Device().Vibrate(pattern, repeat);
        return;
    }
    // The effect takes vectors, so the spans are copied and the caller's pattern stays untouched.
    std::vector<int64_t> timings(pattern.begin(), pattern.end());
    const Engine::VibrationEffect effect =
        amplitudes ? Engine::VibrationEffect::CreateWaveform(
                         std::move(timings), std::vector<int>(amplitudes->begin(), amplitudes->end()), repeat)
                   : Engine::VibrationEffect::CreateWaveform(std::move(timings), repeat);
    Device().Vibrate(effect);
}

}  // namespace Ketterbol::Haptic

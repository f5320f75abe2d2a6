#pragma once
// Turns vibration kinds into calls of the phone's vibrator service through the platform bridge.
//
// Adapts to the device: below API level 26 the legacy calls without amplitudes; amplitudes only when the
// vibrator reports amplitude control. Off the phone, with no activity or no vibrator every request does
// nothing, except Default, the engine's plain vibration, which every platform handles.
//
// Platform failures propagate to the caller (Haptic catches them). Initialisation is implied by the
// first one-shot or waveform; when it fails, later requests do not try again (that would repeat the
// bridge work on every dig hit) until Init is called explicitly. State lives for one engine runtime.
// Main thread only.
#include <array>
#include <cstdint>
#include <span>

#include <Ketterbol/Haptic/HapticType.h>

namespace Ketterbol::Haptic {

class HapticAndroid {
public:
    HapticAndroid() = delete;

    // Reads the API level, the activity's vibrator and the default amplitude, once. Tries again after a
    // failed attempt.
    static void Init();
    static void Vibrate(HapticType type);
    static bool HasVibrator();
    static bool HasAmplitudeControl();
    static void Cancel();

    // One-shot. Amplitude: negative or no amplitude control 255, 0 the platform's default, else at most
    // 255.
    static void Vibrate(int64_t milliseconds, int amplitude, bool cancel);
    // Waveform: step lengths starting with an off step; `repeat` is the restart index, -1 for none.
    static void Vibrate(std::span<const int64_t> pattern, int repeat, bool cancel);
    // Waveform with step amplitudes, limited to 0..255 in place when they are used. They are dropped when
    // the vibrator has no amplitude control or the lengths differ.
    static void Vibrate(std::span<const int64_t> pattern, std::span<int> amplitudes, int repeat, bool cancel);

private:
    static void InitForRequest();
    static void Waveform(std::span<const int64_t> pattern, std::span<int>* amplitudes, int repeat,
                         bool cancel);

    static constexpr int64_t lightDuration_ = 20;
    static constexpr int64_t mediumDuration_ = 40;
    static constexpr int64_t heavyDuration_ = 80;
    static constexpr int lightAmplitude_ = 40;
    static constexpr int mediumAmplitude_ = 120;
    static constexpr int heavyAmplitude_ = 255;

    static constexpr std::array<int64_t, 4> successPattern_{0, lightDuration_, lightDuration_,
                                                            heavyDuration_};
    static constexpr std::array<int, 4> successPatternAmplitude_{0, lightAmplitude_, 0, heavyAmplitude_};
    static constexpr std::array<int64_t, 4> warningPattern_{0, heavyDuration_, lightDuration_,
                                                            mediumDuration_};
    static constexpr std::array<int, 4> warningPatternAmplitude_{0, heavyAmplitude_, 0, mediumAmplitude_};
    static constexpr std::array<int64_t, 8> failurePattern_{0,
                                                            mediumDuration_,
                                                            lightDuration_,
                                                            mediumDuration_,
                                                            lightDuration_,
                                                            heavyDuration_,
                                                            lightDuration_,
                                                            lightDuration_};
    static constexpr std::array<int, 8> failurePatternAmplitude_{0, mediumAmplitude_, 0, mediumAmplitude_,
                                                                 0, heavyAmplitude_,  0, lightAmplitude_};
};

}  // namespace Ketterbol::Haptic

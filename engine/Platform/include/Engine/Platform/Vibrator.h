#pragma once
// The phone's vibrator as the platform's bridge exposes it, behind an interface.
//
// Mirrors the platform's own calls one to one so that the haptics layer keeps its device rules (API
// level below 26: legacy calls without amplitudes; amplitudes only with amplitude control). Any call may
// throw a platform failure; the interface passes it on. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

// An effect object of API level 26 and above: a one-shot (duration, amplitude) or a waveform (timings
// starting with an off step, optional amplitudes of the same length, repeat index or -1).
struct VibrationEffect {
    // The platform's "use the device's default strength" amplitude.
    static constexpr int kDefaultAmplitude = -1;

    enum class Kind { OneShot, Waveform };
    Kind kind = Kind::OneShot;
    int64_t milliseconds = 0;           // one-shot
    int amplitude = kDefaultAmplitude;  // one-shot
    std::vector<int64_t> timings;       // waveform
    std::vector<int> amplitudes;        // waveform; empty: timings only
    int repeat = -1;                    // waveform

    static VibrationEffect CreateOneShot(int64_t milliseconds, int amplitude);
    static VibrationEffect CreateWaveform(std::vector<int64_t> timings, int repeat);
    // Throws std::invalid_argument when the arrays differ in length, as the platform does.
    static VibrationEffect CreateWaveform(std::vector<int64_t> timings, std::vector<int> amplitudes,
                                          int repeat);
};

// What a platform call failure looks like here.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Vibrator {
public:
    virtual ~Vibrator() = default;

    // The device's API level ("SDK_INT"); 0 off the phone.
    virtual int ApiLevel() = 0;
    // Whether the current activity exists, i.e. the "vibrator" system service can be asked for.
    virtual bool HasActivity() = 0;
    virtual bool HasVibrator() = 0;
    virtual bool HasAmplitudeControl() = 0;
    // The platform's DEFAULT_AMPLITUDE (API level 26 and above).
    virtual int DefaultAmplitude() { return VibrationEffect::kDefaultAmplitude; }
    virtual void Cancel() = 0;
    // Legacy calls (below API level 26).
    virtual void Vibrate(int64_t milliseconds) = 0;
    virtual void Vibrate(std::span<const int64_t> pattern, int repeat) = 0;
    virtual void Vibrate(const VibrationEffect& effect) = 0;
    // The engine's plain device vibration, which every platform offers.
    virtual void VibrateDefault() = 0;
};

// The desktop: no activity and no vibrator; the plain vibration is a development log line.
class NullVibrator final : public Vibrator {
public:
    int ApiLevel() override { return 0; }
    bool HasActivity() override { return false; }
    bool HasVibrator() override { return false; }
    bool HasAmplitudeControl() override { return false; }
    void Cancel() override {}
    void Vibrate(int64_t milliseconds) override;
    void Vibrate(std::span<const int64_t> pattern, int repeat) override;
    void Vibrate(const VibrationEffect& effect) override;
    void VibrateDefault() override;
};

// Tests: a scripted device that records every call as a line of text, e.g. "hasVibrator",
// "vibrate(20)", "vibrate([0,20,20,80],-1)", "oneShot(20,40)", "waveform([0,20],[0,40],-1)",
// "waveform([0,20],-1)", "cancel", "default".
class FakeVibrator final : public Vibrator {
public:
    int apiLevel = 26;
    bool hasActivity = true;
    bool hasVibrator = true;
    bool hasAmplitudeControl = true;
    int defaultAmplitude = VibrationEffect::kDefaultAmplitude;

    // The next call whose recorded name starts with `call` ("vibrate", "oneShot", "apiLevel", ...)
    // throws PlatformError with `message` after it is recorded; each scripted failure fires once.
    void FailNext(std::string call, std::string message = "platform failure");

    const std::vector<std::string>& Calls() const { return calls_; }
    // The calls that reach the motor (vibrations and cancels), without the queries.
    std::vector<std::string> Effects() const;
    void Clear() { calls_.clear(); }

    int ApiLevel() override;
    bool HasActivity() override;
    bool HasVibrator() override;
    bool HasAmplitudeControl() override;
    int DefaultAmplitude() override;
    void Cancel() override;
    void Vibrate(int64_t milliseconds) override;
    void Vibrate(std::span<const int64_t> pattern, int repeat) override;
    void Vibrate(const VibrationEffect& effect) override;
    void VibrateDefault() override;

private:
    void Record(std::string call);
    struct Failure {
        std::string call;
        std::string message;
    };
    std::vector<std::string> calls_;
    std::vector<Failure> failures_;
};

}  // namespace Engine

/*
 * Builds vibration effects and provides two vibrators that drive no motor. NullVibrator only
 * writes a log line, and that in development builds. FakeVibrator turns its calls into short
 * texts, which Record checks against the scripted failures and stores, so a test can compare what
 * was called and in what order. Both describe patterns and effects through the same Describe
 * functions, so a change of format reaches the log and the recorded calls alike.
 */
#include <Engine/Platform/Vibrator.h>

#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <Engine/Core/Log.h>

namespace Engine {

VibrationEffect VibrationEffect::CreateOneShot(int64_t milliseconds, int amplitude) {
    VibrationEffect e;
    e.kind = Kind::OneShot;
    e.milliseconds = milliseconds;
    e.amplitude = amplitude;
    return e;
}

// Leaves amplitudes empty, which Describe takes to mean that none were given.
VibrationEffect VibrationEffect::CreateWaveform(std::vector<int64_t> timings, int repeat) {
    VibrationEffect e;
    e.kind = Kind::Waveform;
    e.timings = std::move(timings);
    e.repeat = repeat;
    return e;
}

VibrationEffect VibrationEffect::CreateWaveform(std::vector<int64_t> timings, std::vector<int> amplitudes,
                                                int repeat) {
    // Checked before either vector is moved. Two empty vectors pass and give the same effect as
    // the overload without amplitudes.
    if (timings.size() != amplitudes.size())
        throw std::invalid_argument("VibrationEffect: timing and amplitude arrays must be of equal length");
    VibrationEffect e = CreateWaveform(std::move(timings), repeat);
    e.amplitudes = std::move(amplitudes);
    return e;
}

namespace {

// Gives "oneShot(50,128)", "waveform([0,100],-1)" or "waveform([0,100],[0,255],-1)".
// FakeVibrator::Effects looks for the leading words, so they must change together.
std::string Describe(const VibrationEffect& e) {
    if (e.kind == VibrationEffect::Kind::OneShot)
        return fmt::format("oneShot({},{})", e.milliseconds, e.amplitude);
    if (e.amplitudes.empty()) return fmt::format("waveform([{}],{})", fmt::join(e.timings, ","), e.repeat);
    return fmt::format("waveform([{}],[{}],{})", fmt::join(e.timings, ","), fmt::join(e.amplitudes, ","),
                       e.repeat);
}

std::string Describe(std::span<const int64_t> pattern, int repeat) {
    return fmt::format("vibrate([{}],{})", fmt::join(pattern, ","), repeat);
}

// The desktop has no motor; a development build says what would have played.
void DebugLine(const std::string& what) {
    if constexpr (kDevelopmentBuild) Log::Info("Vibrator (desktop, no motor): {}", what);
}

}  // namespace

void NullVibrator::Vibrate(int64_t milliseconds) {
    DebugLine(fmt::format("vibrate({})", milliseconds));
}
void NullVibrator::Vibrate(std::span<const int64_t> pattern, int repeat) {
    DebugLine(Describe(pattern, repeat));
}
void NullVibrator::Vibrate(const VibrationEffect& effect) {
    DebugLine(Describe(effect));
}
void NullVibrator::VibrateDefault() {
    DebugLine("default");
}

// Each entry fails one later call and waits until a call matches it.
void FakeVibrator::FailNext(std::string call, std::string message) {
    failures_.push_back({std::move(call), std::move(message)});
}

void FakeVibrator::Record(std::string call) {
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        // Matches by prefix, in the order the failures were added: "vibrate" catches "vibrate(50)"
        // and also "vibrate([0,100],-1)".
        if (call.rfind(it->call, 0) != 0) continue;
        std::string message = std::move(it->message);
        failures_.erase(it);
        // A failing call is recorded too, so the list shows the attempt.
        calls_.push_back(std::move(call));
        throw PlatformError(message);
    }
    calls_.push_back(std::move(call));
}

// Leaves out queries such as apiLevel and keeps the order of the rest. Calls that were made to
// fail are included.
std::vector<std::string> FakeVibrator::Effects() const {
    std::vector<std::string> out;
    for (const std::string& c : calls_)
        if (c.rfind("vibrate", 0) == 0 || c.rfind("oneShot", 0) == 0 || c.rfind("waveform", 0) == 0 ||
            c == "cancel" || c == "default")
            out.push_back(c);
    return out;
}

int FakeVibrator::ApiLevel() {
    // Recorded first, so a scripted failure throws before the value is returned; the other queries
    // work alike.
    Record("apiLevel");
    return apiLevel;
}
bool FakeVibrator::HasActivity() {
    Record("hasActivity");
    return hasActivity;
}
bool FakeVibrator::HasVibrator() {
    Record("hasVibrator");
    return hasVibrator;
}
bool FakeVibrator::HasAmplitudeControl() {
    Record("hasAmplitudeControl");
    return hasAmplitudeControl;
}
int FakeVibrator::DefaultAmplitude() {
    Record("defaultAmplitude");
    return defaultAmplitude;
}
void FakeVibrator::Cancel() {
    Record("cancel");
}
void FakeVibrator::Vibrate(int64_t milliseconds) {
    Record(fmt::format("vibrate({})", milliseconds));
}
void FakeVibrator::Vibrate(std::span<const int64_t> pattern, int repeat) {
    Record(Describe(pattern, repeat));
}
void FakeVibrator::Vibrate(const VibrationEffect& effect) {
    Record(Describe(effect));
}
void FakeVibrator::VibrateDefault() {
    Record("default");
}

}  // namespace Engine

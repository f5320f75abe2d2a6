/*
 * Measures frame timing and resident memory and shows them as text on a debug page. Update feeds
 * each unscaled frame time to Sample, which accumulates a window and publishes its figures
 * together once the window is full. The page's getters only read those published values, so they
 * hold steady between windows.
 */
#include <Engine/DebugPages/PerformanceMonitor.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <unistd.h>

#include <Engine/Core/Find.h>
#include <Engine/Core/Runtime.h>

namespace Engine::DebugPages {

PerformanceMonitor* PerformanceMonitor::Find() {
    return FindFirstObjectByType<PerformanceMonitor>();
}

// For "5000 1200 300" and 4096-byte pages the result is 1200 * 4096 = 4915200 bytes. Empty,
// non-numeric or out-of-range fields give nullopt.
std::optional<uint64_t> PerformanceMonitor::ParseStatm(const std::string& text, uint64_t pageSize) {
    // "size resident shared text lib data dt": the second field.
    const char* p = text.data();
    const char* end = p + text.size();
    uint64_t fields[2] = {};
    for (uint64_t& field : fields) {
        while (p < end && *p == ' ') ++p;
        auto [next, ec] = std::from_chars(p, end, field);
        if (ec != std::errc{} || next == p) return std::nullopt;
        p = next;
    }
    // Dividing first detects a product that would wrap, and the zero test guards that division.
    if (pageSize != 0 && fields[1] > UINT64_MAX / pageSize) return std::nullopt;
    return fields[1] * pageSize;
}

std::optional<uint64_t> PerformanceMonitor::ReadResidentBytes() {
    std::ifstream in("/proc/self/statm");
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const long page = sysconf(_SC_PAGESIZE);
    return ParseStatm(text, page > 0 ? static_cast<uint64_t>(page) : 4096);
}

void PerformanceMonitor::Start() {
    // Gives the page a memory figure before the first window closes.
    resident_ = ReadResidentBytes();
}

void PerformanceMonitor::Update() {
    Sample(Time::UnscaledDeltaTime());
}

void PerformanceMonitor::Sample(float seconds) {
    // Written as a negation so that NaN is rejected too.
    if (!(seconds > 0)) return;  // the first frame, or a clock that did not move
    const float ms = seconds * 1000.0f;
    // The first frame seeds both extremes, because closing a window resets only its time and
    // count.
    windowMin_ = windowFrames_ == 0 ? ms : std::min(windowMin_, ms);
    windowMax_ = windowFrames_ == 0 ? ms : std::max(windowMax_, ms);
    windowTime_ += seconds;
    ++windowFrames_;
    if (windowTime_ < kWindowSeconds) return;
    // Frames over total time, not an average of rates: 10 ms and 30 ms give 2 / 0.04 = 50.
    fps_ = static_cast<float>(static_cast<double>(windowFrames_) / windowTime_);
    frameMs_ = static_cast<float>(windowTime_ * 1000.0 / static_cast<double>(windowFrames_));
    minMs_ = windowMin_;
    maxMs_ = windowMax_;
    windowTime_ = 0;
    windowFrames_ = 0;
    ++windows_;
    resident_ = ReadResidentBytes();
}

void PerformanceMonitorPage::Configure() {
    // The monitor is looked up on every read, so one that is gone shows as text instead of being
    // dereferenced.
    const auto read = [this](auto get) {
        return [this, get]() -> std::string {
            const PerformanceMonitor* m = monitor_.Get();
            return m ? get(*m) : std::string("no monitor");
        };
    };
    AddValue("FPS", read([](const PerformanceMonitor& m) { return fmt::format("{:.1f}", m.Fps()); }));
    AddValue("Frame time",
             read([](const PerformanceMonitor& m) { return fmt::format("{:.2f} ms", m.FrameMs()); }));
    AddValue("Shortest / longest", read([](const PerformanceMonitor& m) {
                 return fmt::format("{:.2f} / {:.2f} ms", m.MinFrameMs(), m.MaxFrameMs());
             }));
    AddValue("Resident memory", read([](const PerformanceMonitor& m) {
                 const auto bytes = m.ResidentBytes();
                 return bytes ? fmt::format("{:.1f} MB", static_cast<double>(*bytes) / (1024.0 * 1024.0))
                              : std::string("unknown");
             }));
}

}  // namespace Engine::DebugPages

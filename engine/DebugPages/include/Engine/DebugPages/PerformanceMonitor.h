#pragma once
// The frame-rate and memory monitor: frames per second and frame times over the last half second of
// unscaled time, and the process's resident memory (read from /proc/self/statm twice a second).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/DebugPages/DebugPage.h>

namespace Engine::DebugPages {

class PerformanceMonitor final : public Behaviour {
public:
    static constexpr const char* kPackageName = "Performance Monitor";
    static constexpr double kWindowSeconds = 0.5;

    // The running monitor in the loaded scenes, or null.
    static PerformanceMonitor* Find();

    // Frames per second over the last finished window (0 before the first window ends).
    float Fps() const { return fps_; }
    // Mean, shortest and longest frame of the last window, in milliseconds.
    float FrameMs() const { return frameMs_; }
    float MinFrameMs() const { return minMs_; }
    float MaxFrameMs() const { return maxMs_; }
    // Resident memory in bytes at the last read; nothing where /proc cannot be read.
    std::optional<uint64_t> ResidentBytes() const { return resident_; }
    uint64_t Windows() const { return windows_; }

    // Resident bytes from a statm text ("size resident ..." in pages); nothing when it does not parse.
    static std::optional<uint64_t> ParseStatm(const std::string& text, uint64_t pageSize);
    static std::optional<uint64_t> ReadResidentBytes();

    void Start() override;
    void Update() override;

private:
    void Sample(float seconds);
    double windowTime_ = 0;
    std::size_t windowFrames_ = 0;
    float windowMin_ = 0, windowMax_ = 0;
    float fps_ = 0, frameMs_ = 0, minMs_ = 0, maxMs_ = 0;
    std::optional<uint64_t> resident_;
    uint64_t windows_ = 0;
};

// The monitor's page: its numbers, read every frame.
class PerformanceMonitorPage final : public DebugPage {
public:
    PerformanceMonitorPage() : DebugPage(PerformanceMonitor::kPackageName) {}
    // The monitor the page reads (the link hands it the running one).
    void SetMonitor(PerformanceMonitor* monitor) { monitor_ = monitor; }
    PerformanceMonitor* Monitor() const { return monitor_.Get(); }
    void Configure() override;

private:
    Ref<PerformanceMonitor> monitor_;
};

}  // namespace Engine::DebugPages

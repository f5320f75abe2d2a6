#pragma once
// The real clock the window drives frames with; tests and the headless runner pass fixed deltas instead.
#include <chrono>

namespace Engine {

class RealClock {
public:
    RealClock() : last_(std::chrono::steady_clock::now()) {}
    // Seconds since the previous call (or since construction).
    double Tick() {
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return dt;
    }

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace Engine

#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Engine/Core/Runtime.h>
#include <Engine/Tween/TweenService.h>
#include <Engine/Tween/Tweens.h>

namespace TweenTests {

using namespace Engine;

// A runtime driven by a manual clock, a few float values to animate, and a call log.
struct TweenTest : ::testing::Test {
    Runtime rt;
    double clock = 0;  // real seconds run so far
    float x = 0, y = 0, z = 0;
    std::vector<std::string> log;

    // Runs frames of at most 0.25 s until `time` real seconds have passed since the test began.
    void RunTo(double time) {
        while (clock + 1e-9 < time) {
            const double d = std::min(0.25, time - clock);
            rt.Frame(d);
            clock += d;
        }
    }
    void RunFor(double seconds) { RunTo(clock + seconds); }

    static Tween Linear(float& v, float end, float duration) {
        return Tweens::To([&v] { return v; }, [&v](float n) { v = n; }, end, duration).SetEase(Ease::Linear);
    }
    TweenCallback Note(std::string text) {
        return [this, text = std::move(text)] { log.push_back(text); };
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
};

}  // namespace TweenTests

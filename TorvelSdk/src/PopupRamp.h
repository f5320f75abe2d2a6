#pragma once
// A timed ramp stepped like a frame routine: the first step runs where it is started, then one step per
// frame; it finishes on the first call that finds its time used up (at once for a length of 0 or less).
#include <algorithm>
#include <cstdint>

#include <Engine/Core/Runtime.h>

namespace TorvelSdk::Detail {

class Ramp {
public:
    void Start(float duration) {
        running_ = true;
        t_ = 0;
        duration_ = duration;
        frame_ = Engine::Time::FrameCount();
    }
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    // True when this frame's step was already taken (the start's own frame).
    bool SteppedThisFrame() const { return frame_ == Engine::Time::FrameCount(); }
    void MarkStepped() { frame_ = Engine::Time::FrameCount(); }

    // One step: advances by dt and answers the progress in 0..1, or -1 once finished (then stopped).
    float Step(float dt) {
        MarkStepped();
        if (!(t_ < duration_)) {
            running_ = false;
            return -1;
        }
        t_ += dt;
        return std::clamp(t_ / duration_, 0.0f, 1.0f);
    }

private:
    bool running_ = false;
    float t_ = 0;
    float duration_ = 0;
    uint64_t frame_ = ~uint64_t{0};
};

}  // namespace TorvelSdk::Detail

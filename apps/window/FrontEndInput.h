#pragma once
// The seam through which the window hands keyboard, mouse, touch and controller input to the engine's input
// and UI modules. Positions are in drawable pixels with the origin at the bottom left (the engine's screen
// space); deltas follow the same axes.
#include <cstdint>
#include <string_view>
#include <vector>

#include <Engine/Math/Vector2.h>

namespace Delve {

enum class PointerPhase { Began, Moved, Ended, Cancelled };

struct KeyEvent {
    // Control-path style name ("a", "1", "space", "escape", "leftArrow", "leftShift", "f1"...), empty
    // for keys without one; the scancode is always set.
    std::string_view key;
    int scancode = 0;
    bool down = false;
    bool repeat = false;
};

struct MouseButtonEvent {
    int button = 0;  // 0 left, 1 right, 2 middle, then extra buttons
    bool down = false;
    int clicks = 1;
    Engine::Vector2 position;
};

struct MouseMoveEvent {
    Engine::Vector2 position;
    Engine::Vector2 delta;
};

// A game controller's controls, in the engine's gamepad layout (south is the bottom face button).
enum class PadButton {
    South,
    East,
    West,
    North,
    Start,
    Select,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

struct TouchEvent {
    int64_t finger = 0;
    PointerPhase phase = PointerPhase::Began;
    Engine::Vector2 position;
    Engine::Vector2 delta;
    float pressure = 1.0f;
};

class FrontEndInput {
public:
    virtual ~FrontEndInput() = default;
    // Once per frame, before that frame's events.
    virtual void BeginFrame() {}
    virtual void Key(const KeyEvent& e) { (void)e; }
    virtual void Text(std::string_view utf8) { (void)utf8; }
    virtual void MouseButton(const MouseButtonEvent& e) { (void)e; }
    virtual void MouseMove(const MouseMoveEvent& e) { (void)e; }
    // Wheel steps, y up.
    virtual void MouseWheel(Engine::Vector2 delta) { (void)delta; }
    virtual void Touch(const TouchEvent& e) { (void)e; }
    virtual void PadButtonChanged(PadButton button, bool down) { (void)button, (void)down; }
    // Sticks -1..1 with y up, triggers 0..1.
    virtual void PadAxisChanged(PadAxis axis, float value) { (void)axis, (void)value; }
    // The controller went away: whatever it held is let go.
    virtual void PadRemoved() {}
};

// Forwards every call to each plugged-in sink, in the order they were added.
class FrontEndInputHub final : public FrontEndInput {
public:
    void Add(FrontEndInput& sink) { sinks_.push_back(&sink); }
    void Remove(FrontEndInput& sink) { std::erase(sinks_, &sink); }

    void BeginFrame() override {
        for (auto* s : sinks_) s->BeginFrame();
    }
    void Key(const KeyEvent& e) override {
        for (auto* s : sinks_) s->Key(e);
    }
    void Text(std::string_view utf8) override {
        for (auto* s : sinks_) s->Text(utf8);
    }
    void MouseButton(const MouseButtonEvent& e) override {
        for (auto* s : sinks_) s->MouseButton(e);
    }
    void MouseMove(const MouseMoveEvent& e) override {
        for (auto* s : sinks_) s->MouseMove(e);
    }
    void MouseWheel(Engine::Vector2 delta) override {
        for (auto* s : sinks_) s->MouseWheel(delta);
    }
    void Touch(const TouchEvent& e) override {
        for (auto* s : sinks_) s->Touch(e);
    }
    void PadButtonChanged(PadButton button, bool down) override {
        for (auto* s : sinks_) s->PadButtonChanged(button, down);
    }
    void PadAxisChanged(PadAxis axis, float value) override {
        for (auto* s : sinks_) s->PadAxisChanged(axis, value);
    }
    void PadRemoved() override {
        for (auto* s : sinks_) s->PadRemoved();
    }

private:
    std::vector<FrontEndInput*> sinks_;
};

}  // namespace Delve

/*
 * Feeds window input into the engine along two separate routes: DeviceInput writes state into the
 * current keyboard, mouse, touchscreen and gamepad, while UiPointerInput injects pointer events
 * into the current EventSystem. Both look up their target on each call and keep no reference to
 * it. What they do keep is what a single event lacks: which finger is primary, the other axis of a
 * stick, the held d-pad directions, the last mouse position and the touch id of each finger.
 */
#include "EngineInput.h"

#include <algorithm>
#include <string>

#include <Engine/Input/Devices.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Ui/EventSystem.h>

namespace Delve {

// ---- devices

void DeviceInput::Key(const KeyEvent& e) {
    if (e.key.empty()) return;
    // The seam names digits "1"; the control paths call them "digit1".
    std::optional<Engine::Key> key = e.key.size() == 1 && e.key[0] >= '0' && e.key[0] <= '9'
                                         ? Engine::KeyFromName("digit" + std::string(e.key))
                                         : Engine::KeyFromName(e.key);
    if (key) Engine::Keyboard::Current().SetKey(*key, e.down);
}

void DeviceInput::MouseButton(const MouseButtonEvent& e) {
    auto& mouse = Engine::Mouse::Current();
    mouse.SetPosition(e.position);
    // Extra buttons have no place in this cast and are dropped, though they still update the
    // position above.
    if (e.button >= 0 && e.button <= 2) mouse.SetButton(static_cast<Engine::MouseButton>(e.button), e.down);
}

void DeviceInput::MouseMove(const MouseMoveEvent& e) {
    auto& mouse = Engine::Mouse::Current();
    mouse.SetPosition(e.position);
    mouse.AddDelta(e.delta);
}

void DeviceInput::MouseWheel(Engine::Vector2 delta) {
    Engine::Mouse::Current().AddScroll(delta);
}

// The first finger down stays the primary touch until it ends. Only Began sets primaryFinger_, so
// a second finger still down at that moment does not take over.
void DeviceInput::Touch(const TouchEvent& e) {
    auto& touch = Engine::Touchscreen::Current();
    switch (e.phase) {
        case PointerPhase::Began:
            if (primaryFinger_) return;  // a second finger is not the primary touch
            primaryFinger_ = e.finger;
            touch.Press(e.position);
            break;
        case PointerPhase::Moved:
            // An empty primaryFinger_ equals no finger id, so a move without a primary touch does
            // nothing.
            if (primaryFinger_ == e.finger) touch.Move(e.position);
            break;
        case PointerPhase::Ended:
        case PointerPhase::Cancelled:
            if (primaryFinger_ != e.finger) return;
            // The end event can carry a new position, so the touch is moved there before it is
            // released.
            touch.Move(e.position);
            touch.Release();
            primaryFinger_.reset();
            break;
    }
}

void DeviceInput::PadButtonChanged(PadButton button, bool down) {
    auto& pad = Engine::Gamepad::Current();
    const int index = static_cast<int>(button);
    // The engine takes the d-pad as one vector, so the four directions are remembered and
    // combined. DpadLeft is 12 and DpadUp 10, which gives slot 2; left and right held together
    // cancel to x = 0. This test needs the d-pad values to stay last in PadButton.
    if (button >= PadButton::DpadUp) {
        dpad_[static_cast<std::size_t>(index - static_cast<int>(PadButton::DpadUp))] = down;
        pad.SetDpad({(dpad_[3] ? 1.0f : 0.0f) - (dpad_[2] ? 1.0f : 0.0f),
                     (dpad_[0] ? 1.0f : 0.0f) - (dpad_[1] ? 1.0f : 0.0f)});
        return;
    }
    // PadButton lists the engine's buttons first, in the engine's order.
    pad.SetButton(static_cast<Engine::GamepadButton>(index), down);
}

Engine::Vector2 DeviceInput::ApplyDeadZone(Engine::Vector2 stick) {
    const float length = stick.Magnitude();
    if (length <= kStickDeadZone) return Engine::Vector2::Zero();
    const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    return stick * (scaled / length);
}

// An event brings one axis, but the dead zone needs both, so the raw readings are stored and the
// sticks are written from them. Storing the filtered values instead would cut the dead zone out
// twice.
void DeviceInput::PadAxisChanged(PadAxis axis, float value) {
    auto& pad = Engine::Gamepad::Current();
    switch (axis) {
        case PadAxis::LeftX:
            leftStick_.x = value;
            break;
        case PadAxis::LeftY:
            leftStick_.y = value;
            break;
        case PadAxis::RightX:
            rightStick_.x = value;
            break;
        case PadAxis::RightY:
            rightStick_.y = value;
            break;
        case PadAxis::LeftTrigger:
            pad.SetLeftTrigger(std::clamp(value, 0.0f, 1.0f));
            return;
        case PadAxis::RightTrigger:
            pad.SetRightTrigger(std::clamp(value, 0.0f, 1.0f));
            return;
    }
    pad.SetLeftStick(ApplyDeadZone(leftStick_));
    pad.SetRightStick(ApplyDeadZone(rightStick_));
}

void DeviceInput::PadRemoved() {
    auto& pad = Engine::Gamepad::Current();
    // The stored readings are cleared along with the device; otherwise the next axis event would
    // bring back the old value of the other axis.
    leftStick_ = rightStick_ = Engine::Vector2::Zero();
    dpad_ = {};
    pad.SetLeftStick({});
    pad.SetRightStick({});
    pad.SetDpad({});
    pad.SetLeftTrigger(0);
    pad.SetRightTrigger(0);
    for (int b = 0; b < static_cast<int>(Engine::GamepadButton::Count); ++b)
        pad.SetButton(static_cast<Engine::GamepadButton>(b), false);
}

// ---- UI pointers

void UiPointerInput::MouseButton(const MouseButtonEvent& e) {
    // Kept for MouseWheel, whose event has no position, and updated for any button.
    mouse_ = e.position;
    if (e.button != 0) return;  // the UI takes the left button only
    auto& events = Engine::EventSystem::Current();
    if (e.down)
        events.InjectPointerDown(kMousePointer, e.position);
    else
        events.InjectPointerUp(kMousePointer, e.position);
}

void UiPointerInput::MouseMove(const MouseMoveEvent& e) {
    mouse_ = e.position;
    Engine::EventSystem::Current().InjectPointerMove(kMousePointer, e.position);
}

void UiPointerInput::MouseWheel(Engine::Vector2 delta) {
    Engine::EventSystem::Current().InjectScroll(kMousePointer, mouse_, delta);
}

// Touch ids start at 0, so callers test the sign to learn whether the finger is down.
int UiPointerInput::PointerOf(int64_t finger) const {
    auto it = fingers_.find(finger);
    return it == fingers_.end() ? -1 : it->second;
}

void UiPointerInput::Touch(const TouchEvent& e) {
    auto& events = Engine::EventSystem::Current();
    int id = PointerOf(e.finger);
    switch (e.phase) {
        case PointerPhase::Began: {
            if (id >= 0)
                events.InjectPointerUp(id, e.position);  // its end never came
            else {
                // The map is keyed by finger, so a free id is found by searching its values: with
                // 0 and 2 taken, the loop stops at 1.
                id = 0;
                while (std::any_of(fingers_.begin(), fingers_.end(),
                                   [&](const auto& f) { return f.second == id; }))
                    ++id;
                fingers_[e.finger] = id;
            }
            events.InjectPointerDown(id, e.position);
            break;
        }
        case PointerPhase::Moved:
            if (id >= 0) events.InjectPointerMove(id, e.position);
            break;
        case PointerPhase::Ended:
        case PointerPhase::Cancelled:
            if (id < 0) return;
            // The id is free again before the up is injected; the local copy still names the
            // pointer for that call.
            fingers_.erase(e.finger);
            events.InjectPointerUp(id, e.position);
            break;
    }
}

}  // namespace Delve

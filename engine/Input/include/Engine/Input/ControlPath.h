#pragma once
// Control paths: "<Device>/control" names for the controls actions bind to and on-screen controls
// write to.
//
//   <Keyboard>/a .. z, digit0 .. digit9, space, escape, enter, tab, backspace, leftShift, rightShift,
//              leftCtrl, rightCtrl, upArrow, downArrow, leftArrow, rightArrow, f1 .. f12 (buttons)
//   <Mouse>/position, delta, scroll (2D); leftButton, rightButton, middleButton         (buttons)
//   <Touchscreen>/primaryTouch/position, primaryTouch/delta (2D); primaryTouch/press    (button)
//   <Pointer>/position, delta (2D); press (button): the mouse and the primary touch together; writes
//              go to the mouse
//   <Gamepad>/leftStick, rightStick, dpad (2D); leftTrigger, rightTrigger (axes); buttonSouth,
//              buttonEast, buttonWest, buttonNorth, start, select, leftShoulder, rightShoulder,
//              leftStickPress, rightStickPress (buttons)
//
// The device part is matched without regard to case, as the control names are not.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <Engine/Math/Vector2.h>

namespace Engine {

enum class ControlType : uint8_t { Button, Axis, Vector2 };

// A parsed path; cheap to copy and read.
class InputControl {
public:
    // Nothing when the path names no control.
    static std::optional<InputControl> Parse(std::string_view path);

    const std::string& Path() const { return path_; }
    ControlType Type() const { return type_; }
    // Buttons read 0 or 1 in x, axes their value in x, 2D controls both components.
    Vector2 Read() const;
    // How far the control is actuated: |value| for buttons and axes, the length for 2D controls.
    float Magnitude() const;
    // Writes the value (x alone for buttons and axes; a button is down at 0.5 and above). Deltas are
    // set for the next input update, replacing what had accumulated.
    void Write(Vector2 value) const;

private:
    InputControl() = default;
    std::string path_;
    ControlType type_ = ControlType::Button;
    uint16_t id_ = 0;
};

}  // namespace Engine

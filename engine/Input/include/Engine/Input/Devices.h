#pragma once
// Device state that the window (SDL events) and tests write into, and input actions read.
//
// One of each device: the keyboard, the mouse, the primary touch and a virtual gamepad (on-screen
// controls write to it; a physical pad is mapped onto it by the front end). Buttons and sticks hold
// their state until written again. Deltas (mouse, touch, scroll) accumulate between input updates and
// are what the update hands to the frame: they read as zero in a frame in which nothing moved. Main
// thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <Engine/Math/Vector2.h>

namespace Engine {

// The keys that have a control path, named as in the path ("<Keyboard>/space").
// clang-format off
enum class Key : uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Escape, Enter, Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// "a", "digit1", "space", "upArrow", ... as used after "<Keyboard>/".
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

class Keyboard {
public:
    static Keyboard& Current();
    void SetKey(Key key, bool down);
    bool IsKeyDown(Key key) const;
    void ReleaseAll();

private:
    std::array<bool, static_cast<std::size_t>(Key::Count)> down_{};
};

enum class MouseButton : uint8_t { Left, Right, Middle };

class Mouse {
public:
    static Mouse& Current();
    Vector2 Position() const { return position_; }
    void SetPosition(Vector2 p) { position_ = p; }
    // Movement in pixels since the last input update (accumulated by AddDelta).
    Vector2 Delta() const { return delta_; }
    void AddDelta(Vector2 d);
    Vector2 Scroll() const { return scroll_; }
    void AddScroll(Vector2 s);
    bool IsButtonDown(MouseButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    void SetButton(MouseButton b, bool down) { buttons_[static_cast<std::size_t>(b)] = down; }

private:
    friend class InputSystem;
    friend struct ControlAccess;
    Vector2 position_;
    Vector2 delta_, pendingDelta_;
    Vector2 scroll_, pendingScroll_;
    std::array<bool, 3> buttons_{};
};

// The primary touch.
class Touchscreen {
public:
    static Touchscreen& Current();
    bool IsPressed() const { return pressed_; }
    Vector2 Position() const { return position_; }
    Vector2 Delta() const { return delta_; }
    // Finger down at a position; moves (with their delta); up.
    void Press(Vector2 position);
    void Move(Vector2 position);
    void Release();

private:
    friend class InputSystem;
    friend struct ControlAccess;
    bool pressed_ = false;
    Vector2 position_;
    Vector2 delta_, pendingDelta_;
};

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,
    Start,
    Select,
    LeftShoulder,
    RightShoulder,
    LeftStickPress,
    RightStickPress,
    Count
};

class Gamepad {
public:
    static Gamepad& Current();
    Vector2 LeftStick() const { return leftStick_; }
    Vector2 RightStick() const { return rightStick_; }
    Vector2 Dpad() const { return dpad_; }
    void SetLeftStick(Vector2 v) { leftStick_ = v; }
    void SetRightStick(Vector2 v) { rightStick_ = v; }
    void SetDpad(Vector2 v) { dpad_ = v; }
    float LeftTrigger() const { return leftTrigger_; }
    float RightTrigger() const { return rightTrigger_; }
    void SetLeftTrigger(float v) { leftTrigger_ = v; }
    void SetRightTrigger(float v) { rightTrigger_ = v; }
    bool IsButtonDown(GamepadButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    void SetButton(GamepadButton b, bool down) { buttons_[static_cast<std::size_t>(b)] = down; }

private:
    Vector2 leftStick_, rightStick_, dpad_;
    float leftTrigger_ = 0, rightTrigger_ = 0;
    std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons_{};
};

}  // namespace Engine

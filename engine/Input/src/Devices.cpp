/*
 * Holds the state of the keyboard, mouse, touchscreen and gamepad, one shared object each,
 * together with the table of key names. Writers change held state at once, while mouse and touch
 * movement collects in pending sums that InputSystem::Update hands over and clears. Nothing here
 * raises events; actions notice changes by reading the state at each update.
 */
#include <Engine/Input/Devices.h>

namespace Engine {

namespace {

// Entry i names the key whose enum value is i, so the order must follow Key. An extra name fails
// to compile, but a forgotten one compiles and leaves the last entry empty.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "a",          "b",         "c",          "d",        "e",         "f",       "g",         "h",
    "i",          "j",         "k",          "l",        "m",         "n",       "o",         "p",
    "q",          "r",         "s",          "t",        "u",         "v",       "w",         "x",
    "y",          "z",         "digit0",     "digit1",   "digit2",    "digit3",  "digit4",    "digit5",
    "digit6",     "digit7",    "digit8",     "digit9",   "space",     "escape",  "enter",     "tab",
    "backspace",  "leftShift", "rightShift", "leftCtrl", "rightCtrl", "upArrow", "downArrow", "leftArrow",
    "rightArrow", "f1",        "f2",         "f3",       "f4",        "f5",      "f6",        "f7",
    "f8",         "f9",        "f10",        "f11",      "f12",
};

std::size_t Index(Key key) {
    return static_cast<std::size_t>(key);
}

}  // namespace

std::string_view KeyName(Key key) {
    return Index(key) < kKeyNames.size() ? kKeyNames[Index(key)] : "";
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

Keyboard& Keyboard::Current() {
    static Keyboard keyboard;
    return keyboard;
}

// A key outside the table is ignored here and reads as up in IsKeyDown, so Key::Count or a bad
// cast cannot index past the array.
void Keyboard::SetKey(Key key, bool down) {
    if (Index(key) < down_.size()) down_[Index(key)] = down;
}

bool Keyboard::IsKeyDown(Key key) const {
    return Index(key) < down_.size() && down_[Index(key)];
}

void Keyboard::ReleaseAll() {
    down_.fill(false);
}

Mouse& Mouse::Current() {
    static Mouse mouse;
    return mouse;
}

// Several events may arrive between two updates, so they add up: (3, 0) and then (2, 1) give (5,
// 1).
void Mouse::AddDelta(Vector2 d) {
    pendingDelta_ = pendingDelta_ + d;
}
void Mouse::AddScroll(Vector2 s) {
    pendingScroll_ = pendingScroll_ + s;
}

Touchscreen& Touchscreen::Current() {
    static Touchscreen touch;
    return touch;
}

// Sets the position without touching the delta, so a finger landing far from where the last one
// lifted causes no jump.
void Touchscreen::Press(Vector2 position) {
    pressed_ = true;
    position_ = position;
}

// The difference must be taken before position_ is overwritten.
void Touchscreen::Move(Vector2 position) {
    pendingDelta_ = pendingDelta_ + (position - position_);
    position_ = position;
}

void Touchscreen::Release() {
    pressed_ = false;
}

Gamepad& Gamepad::Current() {
    static Gamepad pad;
    return pad;
}

}  // namespace Engine

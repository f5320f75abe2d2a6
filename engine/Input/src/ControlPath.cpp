/*
 * Turns a textual path such as "<Keyboard>/space" into a small handle that reads and writes one
 * device control. A table built on first use pairs a device and control name with two functions
 * that reach the current device object. Parse searches that table once and keeps the row number,
 * so later reads and writes are a plain index with no string work. Values travel as a Vector2
 * whatever the control type, with buttons and axes using only x.
 */
#include <Engine/Input/ControlPath.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <Engine/Input/Devices.h>

namespace Engine {

// Device internals that the control table writes (pending deltas).
struct ControlAccess {
    // These setters replace the pending value, where AddDelta and AddScroll sum into it. The new
    // value reaches delta_ or scroll_ only when InputSystem::Update next moves it across.
    static void SetMouseDelta(Vector2 v) { Mouse::Current().pendingDelta_ = v; }
    static void SetMouseScroll(Vector2 v) { Mouse::Current().pendingScroll_ = v; }
    static void SetTouchDelta(Vector2 v) { Touchscreen::Current().pendingDelta_ = v; }
};

namespace {

// One row of the control table. read and write are plain function pointers, so the lambdas that
// fill them cannot capture; arg carries the key or button number to them instead, and stays 0 in
// rows that ignore it.
struct ControlDef {
    std::string_view device;
    std::string name;
    ControlType type;
    Vector2 (*read)(int arg);
    void (*write)(int arg, Vector2 value);
    int arg = 0;
};

// Encodes a button as x = 1 or 0, so that buttons, axes and sticks share one read signature.
Vector2 Button(bool down) {
    return {down ? 1.0f : 0.0f, 0.0f};
}
// The way back from a written value to a button state: 0.5 and above is down, so 0.49 releases and
// 0.5 presses.
bool Down(Vector2 v) {
    return v.x >= 0.5f;
}

// The pointer reads the touch while a finger is down, the mouse otherwise.
Vector2 PointerPosition() {
    const Touchscreen& t = Touchscreen::Current();
    return t.IsPressed() ? t.Position() : Mouse::Current().Position();
}

// The static inside a function exists by the time the first Parse needs it, even during static
// initialisation elsewhere. A control's id is its row number here, so an id means nothing to a
// build whose rows differ.
const std::vector<ControlDef>& Table() {
    static const std::vector<ControlDef> table = [] {
        std::vector<ControlDef> t;
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            t.push_back({"keyboard", std::string(KeyName(static_cast<Key>(k))), ControlType::Button,
                         [](int a) { return Button(Keyboard::Current().IsKeyDown(static_cast<Key>(a))); },
                         [](int a, Vector2 v) { Keyboard::Current().SetKey(static_cast<Key>(a), Down(v)); },
                         k});

        // This outer lambda may capture t because it only runs while the table is built. The two
        // inside it must stay captureless to convert to function pointers, so the button number
        // goes through arg.
        const auto mouseButton = [&t](const char* name, MouseButton b) {
            t.push_back(
                {"mouse", name, ControlType::Button,
                 [](int a) { return Button(Mouse::Current().IsButtonDown(static_cast<MouseButton>(a))); },
                 [](int a, Vector2 v) { Mouse::Current().SetButton(static_cast<MouseButton>(a), Down(v)); },
                 static_cast<int>(b)});
        };
        t.push_back({"mouse", "position", ControlType::Vector2,
                     [](int) { return Mouse::Current().Position(); },
                     [](int, Vector2 v) { Mouse::Current().SetPosition(v); }});
        // Reads the sampled delta but writes the pending one, so a value written now can be read
        // back only after the next InputSystem::Update. Scroll and the touch delta work the same
        // way.
        t.push_back({"mouse", "delta", ControlType::Vector2, [](int) { return Mouse::Current().Delta(); },
                     [](int, Vector2 v) { ControlAccess::SetMouseDelta(v); }});
        t.push_back({"mouse", "scroll", ControlType::Vector2, [](int) { return Mouse::Current().Scroll(); },
                     [](int, Vector2 v) { ControlAccess::SetMouseScroll(v); }});
        mouseButton("leftButton", MouseButton::Left);
        mouseButton("rightButton", MouseButton::Right);
        mouseButton("middleButton", MouseButton::Middle);

        // Writing goes through Move, so it also adds to the touch delta: from (10, 10), writing
        // (13, 14) adds (3, 4).
        t.push_back({"touchscreen", "primaryTouch/position", ControlType::Vector2,
                     [](int) { return Touchscreen::Current().Position(); },
                     [](int, Vector2 v) { Touchscreen::Current().Move(v); }});
        t.push_back({"touchscreen", "primaryTouch/delta", ControlType::Vector2,
                     [](int) { return Touchscreen::Current().Delta(); },
                     [](int, Vector2 v) { ControlAccess::SetTouchDelta(v); }});
        t.push_back({"touchscreen", "primaryTouch/press", ControlType::Button,
                     [](int) { return Button(Touchscreen::Current().IsPressed()); },
                     [](int, Vector2 v) {
                         // A press written through the control carries no place of its own, so it
                         // reuses the last known position. Repeating the write while the touch is
                         // down changes nothing.
                         Touchscreen& ts = Touchscreen::Current();
                         if (Down(v))
                             ts.Press(ts.Position());
                         else
                             ts.Release();
                     }});

        // The pointer is a view over mouse and touch rather than a device with state: reads
        // combine the two, and writes go to the mouse.
        t.push_back({"pointer", "position", ControlType::Vector2, [](int) { return PointerPosition(); },
                     [](int, Vector2 v) { Mouse::Current().SetPosition(v); }});
        // Both deltas are summed, so whichever device is at rest adds zero and no choice between
        // them is needed.
        t.push_back({"pointer", "delta", ControlType::Vector2,
                     [](int) { return Mouse::Current().Delta() + Touchscreen::Current().Delta(); },
                     [](int, Vector2 v) { ControlAccess::SetMouseDelta(v); }});
        t.push_back({"pointer", "press", ControlType::Button,
                     [](int) {
                         return Button(Mouse::Current().IsButtonDown(MouseButton::Left) ||
                                       Touchscreen::Current().IsPressed());
                     },
                     [](int, Vector2 v) { Mouse::Current().SetButton(MouseButton::Left, Down(v)); }});

        t.push_back({"gamepad", "leftStick", ControlType::Vector2,
                     [](int) { return Gamepad::Current().LeftStick(); },
                     [](int, Vector2 v) { Gamepad::Current().SetLeftStick(v); }});
        t.push_back({"gamepad", "rightStick", ControlType::Vector2,
                     [](int) { return Gamepad::Current().RightStick(); },
                     [](int, Vector2 v) { Gamepad::Current().SetRightStick(v); }});
        t.push_back({"gamepad", "dpad", ControlType::Vector2, [](int) { return Gamepad::Current().Dpad(); },
                     [](int, Vector2 v) { Gamepad::Current().SetDpad(v); }});
        // A trigger is one number, carried in x with y left at 0; the write takes x and ignores y.
        t.push_back({"gamepad", "leftTrigger", ControlType::Axis,
                     [](int) {
                         return Vector2{Gamepad::Current().LeftTrigger(), 0};
                     },
                     [](int, Vector2 v) { Gamepad::Current().SetLeftTrigger(v.x); }});
        t.push_back({"gamepad", "rightTrigger", ControlType::Axis,
                     [](int) {
                         return Vector2{Gamepad::Current().RightTrigger(), 0};
                     },
                     [](int, Vector2 v) { Gamepad::Current().SetRightTrigger(v.x); }});
        // Buttons that differ only in name and enum value, so one pair of lambdas below serves
        // them all through arg.
        const std::pair<const char*, GamepadButton> buttons[] = {
            {"buttonSouth", GamepadButton::South},
            {"buttonEast", GamepadButton::East},
            {"buttonWest", GamepadButton::West},
            {"buttonNorth", GamepadButton::North},
            {"start", GamepadButton::Start},
            {"select", GamepadButton::Select},
            {"leftShoulder", GamepadButton::LeftShoulder},
            {"rightShoulder", GamepadButton::RightShoulder},
            {"leftStickPress", GamepadButton::LeftStickPress},
            {"rightStickPress", GamepadButton::RightStickPress},
        };
        for (const auto& [name, b] : buttons)
            t.push_back(
                {"gamepad", name, ControlType::Button,
                 [](int a) { return Button(Gamepad::Current().IsButtonDown(static_cast<GamepadButton>(a))); },
                 [](int a, Vector2 v) {
                     Gamepad::Current().SetButton(static_cast<GamepadButton>(a), Down(v));
                 },
                 static_cast<int>(b)});
        return t;
    }();
    return table;
}

// The size test comes first because std::equal is given no end for b. The casts matter too:
// std::tolower is undefined for a negative char.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Gives no control for a malformed or unknown path and leaves reporting to the caller: InputAction
// throws, OnScreenControl logs.
std::optional<InputControl> InputControl::Parse(std::string_view path) {
    if (path.size() < 4 || path.front() != '<') return std::nullopt;
    // For "<Gamepad>/leftStick" close is 8, so the device is the 7 characters from index 1 and the
    // name starts at index 10. Only the first ">/" splits, so a name may hold slashes itself, as
    // "primaryTouch/position" does.
    const std::size_t close = path.find(">/");
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view device = path.substr(1, close - 1);
    const std::string_view name = path.substr(close + 2);
    const auto& table = Table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The device matches in any case but the name must match exactly: "<gamepad>/leftStick" is
        // found, "<Gamepad>/leftstick" is not.
        if (table[i].name != name || !SameIgnoringCase(table[i].device, device)) continue;
        InputControl c;
        c.path_ = std::string(path);
        c.type_ = table[i].type;
        c.id_ = static_cast<uint16_t>(i);
        return c;
    }
    return std::nullopt;
}

Vector2 InputControl::Read() const {
    const ControlDef& d = Table()[id_];
    return d.read(d.arg);
}

// The strength that actions compare with each other and with the press point. It is the length for
// a 2D control and the absolute x otherwise, so an axis at -0.4 counts as 0.4.
float InputControl::Magnitude() const {
    const Vector2 v = Read();
    return type_ == ControlType::Vector2 ? v.Magnitude() : std::abs(v.x);
}

// Const because it changes the device, not this handle. Other handles to the same control see the
// change too.
void InputControl::Write(Vector2 value) const {
    const ControlDef& d = Table()[id_];
    d.write(d.arg, value);
}

}  // namespace Engine

#pragma once
// The sinks that plug engine/Input's devices and engine/Ui's pointer routing into the window's input.
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include <Engine/Math/Vector2.h>

#include "FrontEndInput.h"

namespace Delve {

// Writes keys, mouse, the primary touch and the controller into the engine's input devices.
class DeviceInput final : public FrontEndInput {
public:
    // Stick readings inside this radius count as centred, so a worn stick does not walk the character.
    static constexpr float kStickDeadZone = 0.15f;

    void Key(const KeyEvent& e) override;
    void MouseButton(const MouseButtonEvent& e) override;
    void MouseMove(const MouseMoveEvent& e) override;
    void MouseWheel(Engine::Vector2 delta) override;
    void Touch(const TouchEvent& e) override;
    void PadButtonChanged(PadButton button, bool down) override;
    void PadAxisChanged(PadAxis axis, float value) override;
    void PadRemoved() override;

    // A raw stick reading with the dead zone cut out and the rest stretched back to 0..1.
    static Engine::Vector2 ApplyDeadZone(Engine::Vector2 stick);

private:
    std::optional<int64_t> primaryFinger_;
    Engine::Vector2 leftStick_, rightStick_;
    std::array<bool, 4> dpad_{};  // up, down, left, right
};

// Hands the mouse and touches to the current runtime's EventSystem. The mouse is the left-button pointer
// (-1) and hovers; each finger gets the lowest free touch id (0, 1, ...) while it is down, since the
// platform's finger ids are neither small nor guaranteed to stay clear of the mouse's ids.
class UiPointerInput final : public FrontEndInput {
public:
    static constexpr int kMousePointer = -1;

    void MouseButton(const MouseButtonEvent& e) override;
    void MouseMove(const MouseMoveEvent& e) override;
    void MouseWheel(Engine::Vector2 delta) override;
    void Touch(const TouchEvent& e) override;

    // The touch id a finger holds, or -1.
    int PointerOf(int64_t finger) const;

private:
    Engine::Vector2 mouse_;
    std::map<int64_t, int> fingers_;  // finger -> touch id
};

}  // namespace Delve

#pragma once
// A component that feeds a control path from the screen: the on-screen stick writes its 2D value to
// "<Gamepad>/leftStick", a jump button writes 1 and 0 to "<Gamepad>/buttonSouth".
//
// Subclasses (the game's stick and drag area) call SendValueToControl from their pointer handlers. A
// control that is disabled or destroyed puts its control back to rest (zero) if it had written to it,
// so a finger lifted by a closing page never leaves a stick held.
#include <optional>
#include <string>
#include <string_view>

#include <Engine/Core/Component.h>
#include <Engine/Input/ControlPath.h>
#include <Engine/Math/Vector2.h>

namespace Engine {

class OnScreenControl : public Behaviour {
public:
    const std::string& ControlPath() const { return path_; }
    // An unknown path is logged as an error and leaves the control writing nowhere.
    void SetControlPath(std::string_view path);

    void SendValueToControl(Vector2 value);
    void SendValueToControl(float value) { SendValueToControl(Vector2{value, 0}); }
    void SendDefaultValueToControl() { SendValueToControl(Vector2::Zero()); }

protected:
    void OnDisable() override;

private:
    std::string path_;
    std::optional<InputControl> control_;
    bool written_ = false;
};

}  // namespace Engine

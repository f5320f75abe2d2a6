#pragma once
// Input actions: named values (Move, Look) and buttons (Jump, Back) bound to control paths.
//
// An enabled action is updated once per input update (once per frame, see InputSystem.h) from its
// bindings; when several controls act, the one with the largest actuation wins (the first on a tie).
// Notices, raised during the update with the new value readable inside them:
//   Value:  started then performed when it leaves zero, performed on every further change, canceled
//           when it is back to zero. A value already held when the action is enabled starts it at the
//           next update.
//   Button: started then performed when the actuation reaches the press point (0.5), canceled when it
//           drops below it. A button already held when the action is enabled needs a fresh press.
// Disabling an action that is in progress cancels it. A handler that throws is logged; the other
// handlers and actions still run. Actions are owned by their map and do not move.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <Engine/Events/Event.h>
#include <Engine/Input/ControlPath.h>
#include <Engine/Math/Vector2.h>

namespace Engine {

enum class InputActionType : uint8_t { Value, Button };
enum class InputActionPhase : uint8_t { Disabled, Waiting, Started, Performed, Canceled };

class InputAction;

struct InputActionContext {
    InputAction& action;
    InputActionPhase phase;
    template <class T>
    T ReadValue() const;
    bool ReadValueAsButton() const;
};

class InputAction {
public:
    static constexpr float kPressPoint = 0.5f;

    InputAction(std::string name, InputActionType type);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& Name() const { return name_; }
    InputActionType Type() const { return type_; }

    // Throws std::invalid_argument naming the path when it is not a known control.
    InputAction& AddBinding(std::string_view path);
    // Four buttons as one 2D value (right - left, up - down), of length 1 at most.
    InputAction& AddComposite2D(std::string_view up, std::string_view down, std::string_view left,
                                std::string_view right);
    // A control read only while the modifier button is held (the mouse's motion while its right button is
    // down), its value times `scale` (pixels into degrees).
    InputAction& AddModifiedBinding(std::string_view modifier, std::string_view path, Vector2 scale = {1, 1});
    InputAction& AddWasd() {
        return AddComposite2D("<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/a", "<Keyboard>/d");
    }
    // The bound paths, a composite as "2DVector(up,down,left,right)".
    std::vector<std::string> Bindings() const;

    void Enable();
    void Disable();
    bool Enabled() const { return enabled_; }
    InputActionPhase Phase() const { return phase_; }

    // float: the x component of a 1D value, the length of a 2D one; Vector2: the value (x, 0 for 1D).
    template <class T>
    T ReadValue() const {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2>,
                      "ReadValue<float> or ReadValue<Vector2>");
        if constexpr (std::is_same_v<T, Vector2>)
            return value_;
        else
            return twoD_ ? value_.Magnitude() : value_.x;
    }
    bool ReadValueAsButton() const { return IsPressed(); }
    // Actuation at or above the press point, as of the last update.
    bool IsPressed() const { return enabled_ && magnitude_ >= kPressPoint; }
    // The press or release happened in the latest input update.
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;

    Event<const InputActionContext&> started;
    Event<const InputActionContext&> performed;
    Event<const InputActionContext&> canceled;

private:
    friend class InputSystem;
    struct Binding {
        // One control, or the four parts of a composite (up, down, left, right).
        std::vector<InputControl> controls;
        bool composite = false;
        std::vector<InputControl> modifier;  // empty, or one button that must be held
        Vector2 scale{1, 1};
    };
    void Sample(uint64_t update);
    // The winning binding's value and actuation.
    std::pair<Vector2, float> Evaluate() const;
    // False when the action was disabled or destroyed by a handler: stop touching it.
    bool Raise(Event<const InputActionContext&>& event, InputActionPhase phase);
    bool RaiseGuarded(Event<const InputActionContext&>& event, const InputActionContext& ctx);

    std::string name_;
    InputActionType type_;
    std::vector<Binding> bindings_;
    bool twoD_ = false;
    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    Vector2 value_;
    float magnitude_ = 0;
    uint64_t pressedAt_ = 0;
    uint64_t releasedAt_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class T>
T InputActionContext::ReadValue() const {
    return action.ReadValue<T>();
}
inline bool InputActionContext::ReadValueAsButton() const {
    return action.ReadValueAsButton();
}

class InputActionMap {
public:
    explicit InputActionMap(std::string name) : name_(std::move(name)) {}
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return name_; }
    // Throws std::invalid_argument when the map already has an action of that name.
    InputAction& AddAction(std::string name, InputActionType type);
    InputAction* FindAction(std::string_view name) const;
    std::vector<InputAction*> Actions() const;

    void Enable();
    void Disable();
    // True while every action is enabled.
    bool Enabled() const;

private:
    std::string name_;
    std::vector<std::unique_ptr<InputAction>> actions_;
};

class InputActionAsset {
public:
    InputActionAsset() = default;
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    InputActionMap& AddMap(std::string name);
    InputActionMap* FindMap(std::string_view name) const;
    // "Map/Action", or "Action" in any map (the first map that has it).
    InputAction* FindAction(std::string_view name) const;
    std::vector<InputActionMap*> Maps() const;

    void Enable();
    void Disable();
    bool Enabled() const;

    // The game's controls: map "Player" with Move (value: WASD, arrow keys, <Gamepad>/leftStick), Look
    // (value: <Gamepad>/rightStick, where the drag area writes) and Jump (button: <Keyboard>/space,
    // <Gamepad>/buttonSouth); map "UI" with Back (button: <Keyboard>/escape, where the phone's back
    // key arrives, and <Gamepad>/select).
    static std::shared_ptr<InputActionAsset> CreateGameControls();

private:
    std::vector<std::unique_ptr<InputActionMap>> maps_;
};

}  // namespace Engine

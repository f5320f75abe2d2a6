/*
 * Turns pointer events on screen widgets into input values, and groups the objects of the player's
 * interface. The joystick and the drag area share one shape: an on-screen control that receives
 * pointer down, drag and up. The drag area also keeps its value and a change flag between events,
 * and has a per-frame update. The two widget classes work on references handed to their
 * constructors and do not derive from the input controls.
 */
#pragma once
// The on-screen controls of the player: the floating joystick that writes the move value and the drag
// area that writes the look value, and two optional widgets for scene wiring.
#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>
#include <Engine/Input/OnScreenControl.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Selectable.h>

namespace Game {

class GuiControlJoystick : public Engine::OnScreenControl,
                           public Engine::IPointerDownHandler,
                           public Engine::IDragHandler,
                           public Engine::IPointerUpHandler {
public:
    // `range` has a default of 50 and no setter, so a joystick's range is chosen when it is built.
    // `originPos_` is not a parameter and holds nothing useful until it is assigned later.
    GuiControlJoystick(Engine::Ref<Engine::RectTransform> background,
                       Engine::Ref<Engine::RectTransform> handle, float range = 50.0f);

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    float Range() const { return range_; }

protected:
    void Start() override;

private:
    Engine::Ref<Engine::RectTransform> background_;
    Engine::Ref<Engine::RectTransform> handle_;
    float range_;
    Engine::Vector2 originPos_;
};

class GuiControlDrag : public Engine::OnScreenControl,
                       public Engine::IPointerDownHandler,
                       public Engine::IDragHandler,
                       public Engine::IPointerUpHandler {
public:
    // The density assumed when the screen reports none (0), so a drag never becomes an infinite look.
    static constexpr float kFallbackDpi = 160.0f;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    float Multiple() const { return multiple_; }
    Engine::Vector2 InputValue() const { return inputValue_; }

protected:
    void Update() override;

private:
    void Take(Engine::Vector2 delta);

    float multiple_ = 45.0f;
    Engine::Vector2 inputValue_;
    // Kept apart from `inputValue_` because a zero vector alone cannot tell "no new drag" from
    // "the value has just gone back to zero".
    bool inputValueChanged_ = false;
};

class PlayerGUI : public Engine::Behaviour {
public:
    // All six members have the same type, so a positional initializer with two of them swapped
    // still compiles. The order is jump, move, look, action, fire, autoFire.
    struct Objects {
        Engine::Ref<Engine::GameObject> jump, move, look, action, fire, autoFire;
    };
    explicit PlayerGUI(Objects objects = {}) : objects_(objects) {}

    Engine::GameObject* ObjJump() const { return objects_.jump.Get(); }
    Engine::GameObject* ObjMove() const { return objects_.move.Get(); }
    Engine::GameObject* ObjLook() const { return objects_.look.Get(); }
    Engine::GameObject* ObjAction() const { return objects_.action.Get(); }
    Engine::GameObject* ObjFire() const { return objects_.fire.Get(); }
    Engine::GameObject* ObjAutoFire() const { return objects_.autoFire.Get(); }
    // Not const, unlike the object accessors above, which only read `objects_`. The constructor
    // leaves `joystickMove_` empty, so the joystick has to be found after construction.
    GuiControlJoystick* JoystickMove();
    void SetEnabled(bool enabled);
    void SetUIAutoFire(bool isOn);

private:
    Objects objects_;
    Engine::Ref<GuiControlJoystick> joystickMove_;
};

class PlayerGUIScale : public Engine::Behaviour {
public:
    // The down tutorial comes before the up tutorial and both have the same type, so swapped
    // arguments compile and `SetTutorial` would then address the wrong object.
    PlayerGUIScale(Engine::Ref<Engine::Slider> slider, Engine::Ref<Engine::Transform> knob,
                   Engine::Ref<Engine::GameObject> tutorialDown, Engine::Ref<Engine::GameObject> tutorialUp)
        : slider_(slider), sliderKnob_(knob), objTutorialDown_(tutorialDown), objTutorialUp_(tutorialUp) {}

    Engine::Event<float> EventValueChanged;
    void SetEnabled(bool enabled);
    void SetTutorial(bool isUp, bool isEnabled);
    void SetValue(float value);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSlider(float value);

    Engine::Ref<Engine::Slider> slider_;
    Engine::Ref<Engine::Transform> sliderKnob_;
    Engine::Ref<Engine::GameObject> objTutorialDown_;
    Engine::Ref<Engine::GameObject> objTutorialUp_;
};

}  // namespace Game

/*
 * Turns touches into control values and manages the on-screen widgets. The joystick sends its
 * value directly from pointer events, while the drag area stores movement and sends it from its
 * per-frame update. The scale slider resizes its knob and passes its value on through an event,
 * and the remaining code shows, hides or tints optional objects that may be absent.
 */
#include <Game/Characters/TouchControls.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Screen.h>

#include <Game/Config/FactoryCharacter.h>
#include <Game/Data/DataSettings.h>

namespace Game {

// ---- joystick

GuiControlJoystick::GuiControlJoystick(Engine::Ref<Engine::RectTransform> background,
                                       Engine::Ref<Engine::RectTransform> handle, float range)
    : background_(background), handle_(handle), range_(range > 0 ? range : 50.0f) {}

void GuiControlJoystick::Start() {
    // Remembers the resting place, because each press moves the background and release must return
    // it.
    if (Engine::RectTransform* bg = background_.Get()) originPos_ = bg->AnchoredPosition();
}

void GuiControlJoystick::OnPointerDown(Engine::PointerEventData& eventData) {
    Engine::RectTransform* self = GetGameObject().GetComponent<Engine::RectTransform>();
    Engine::RectTransform* bg = background_.Get();
    Engine::Vector2 local;
    // The background jumps to the finger first, so the OnDrag call below measures from its new
    // place.
    if (self && bg &&
        Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*self, eventData.position, local))
        bg->GetTransform().SetLocalPosition({local.x, local.y, 0});
    OnDrag(eventData);
}

void GuiControlJoystick::OnDrag(Engine::PointerEventData& eventData) {
    Engine::RectTransform* bg = background_.Get();
    if (!bg) return;
    Engine::Vector2 p;
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*bg, eventData.position, p)) return;
    // Keeps the handle within the circle and the output within length 1. With range 50, a point at
    // (60, 80) is pulled back to (30, 40) and sent as (0.6, 0.8).
    if (p.Magnitude() > range_) p = p.Normalized() * range_;
    if (Engine::RectTransform* handle = handle_.Get()) handle->GetTransform().SetLocalPosition({p.x, p.y, 0});
    SendValueToControl(Engine::Vector2(p.x / range_, p.y / range_));
}

void GuiControlJoystick::OnPointerUp(Engine::PointerEventData&) {
    if (Engine::RectTransform* handle = handle_.Get()) handle->GetTransform().SetLocalPosition({0, 0, 0});
    if (Engine::RectTransform* bg = background_.Get()) bg->SetAnchoredPosition(originPos_);
    SendValueToControl(Engine::Vector2::Zero());
}

// ---- drag area

void GuiControlDrag::Take(Engine::Vector2 delta) {
    const float dpi = Engine::Screen::Dpi();
    // Dividing by the pixel density makes the value depend on finger travel, not resolution: 100
    // pixels at 200 dpi with multiple_ 2 gives 1. Screens reporting no density use the fallback.
    inputValue_ = delta / (dpi > 0 ? dpi : kFallbackDpi) * multiple_;
    inputValueChanged_ = true;
}

void GuiControlDrag::OnPointerDown(Engine::PointerEventData& eventData) {
    Take(eventData.delta);
}

void GuiControlDrag::OnDrag(Engine::PointerEventData& eventData) {
    Take(eventData.delta);
}

void GuiControlDrag::OnPointerUp(Engine::PointerEventData&) {
    inputValue_ = Engine::Vector2::Zero();
    inputValueChanged_ = true;
}

void GuiControlDrag::Update() {
    multiple_ = DataSettings::Sensitivity().Value();
    // A movement is sent once and then replaced by zero with the flag still set, so the next frame
    // sends that zero and clears the flag. Receivers thus see a stop even when the finger rests
    // without lifting.
    if (!inputValueChanged_) return;
    SendValueToControl(inputValue_);
    if (inputValue_.SqrMagnitude() < 1e-10f)
        inputValueChanged_ = false;
    else
        inputValue_ = Engine::Vector2::Zero();
}

// ---- optional widgets

GuiControlJoystick* PlayerGUI::JoystickMove() {
    // Found on first use and again if the reference is lost; the result is null when there is no
    // move object.
    if (!joystickMove_.Get())
        if (Engine::GameObject* move = objects_.move.Get())
            joystickMove_ = move->GetComponent<GuiControlJoystick>();
    return joystickMove_.Get();
}

void PlayerGUI::SetEnabled(bool enabled) {
    for (const auto* obj :
         {&objects_.move, &objects_.look, &objects_.action, &objects_.fire, &objects_.autoFire})
        if (Engine::GameObject* go = obj->Get()) go->SetActive(enabled);
}

void PlayerGUI::SetUIAutoFire(bool isOn) {
    Engine::GameObject* autoFire = objects_.autoFire.Get();
    // The tint goes on the first child's image, so an object without children is left alone.
    if (!autoFire || autoFire->GetTransform().Children().empty()) return;
    if (auto* image =
            autoFire->GetTransform().Children().front()->GetGameObject().GetComponent<Engine::Image>())
        image->SetColor(isOn ? Engine::Color(0, 1, 0, 1) : Engine::Color(1, 1, 1, 1));
}

void PlayerGUIScale::Awake() {
    Engine::Slider* slider = slider_.Get();
    if (!slider) return;
    // The initial value is set without notification and then passed to OnSlider by hand, so the
    // knob and listeners receive the starting 1.
    slider->onValueChanged.Add(this, [this](float v) { OnSlider(v); });
    slider->SetMinValue(FactoryCharacter::ScaleMin());
    slider->SetMaxValue(FactoryCharacter::ScaleMax());
    slider->SetValueWithoutNotify(1.0f);
    OnSlider(1.0f);
}

void PlayerGUIScale::OnDestroy() {
    if (Engine::Slider* slider = slider_.Get()) slider->onValueChanged.Remove(this);
}

void PlayerGUIScale::OnSlider(float value) {
    if (Engine::Slider* slider = slider_.Get())
        if (Engine::Transform* knob = sliderKnob_.Get())
            knob->SetLocalScale(Engine::Vector3::One() *
                                (0.5f + 0.5f * std::clamp(slider->NormalizedValue(), 0.0f, 1.0f)));
    EventValueChanged.Raise(value);
}

void PlayerGUIScale::SetEnabled(bool enabled) {
    if (Engine::Slider* slider = slider_.Get()) slider->GetGameObject().SetActive(enabled);
}

void PlayerGUIScale::SetTutorial(bool isUp, bool isEnabled) {
    // At most one hint is shown at a time, and disabling hides both whatever isUp says.
    if (Engine::GameObject* down = objTutorialDown_.Get()) down->SetActive(isEnabled && !isUp);
    if (Engine::GameObject* up = objTutorialUp_.Get()) up->SetActive(isEnabled && isUp);
}

void PlayerGUIScale::SetValue(float value) {
    if (Engine::Slider* slider = slider_.Get()) slider->SetValue(value);
}

}  // namespace Game

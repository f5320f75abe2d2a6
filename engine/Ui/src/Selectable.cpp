/*
 * Turns pointer events into the look and action of on-screen controls. Selectable keeps two flags,
 * pointer down and pointer inside, derives one selection state from them and the interactable
 * setting, and tints a target graphic to match. Button, Slider and Toggle build on it and check
 * that they are active and interactable before acting on input. Value changes go through a Set
 * method that ignores an equal value, updates the visuals and then raises the event if asked.
 * Enabling registers the control with UiSystem, whose refresh recomputes the tint.
 */
#include <Engine/Ui/Selectable.h>

#include <cmath>

#include <Engine/Core/GameObject.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/UiSystem.h>

namespace Engine {

// ---------------------------------------------------------------- Selectable

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    // The control's own switch is not enough: the canvas groups that apply to this object can
    // still turn it off. That can change without a call here, so the answer is computed on each
    // query.
    return interactable_ && CanvasGroup::Combined(GetGameObject()).interactable;
}

void Selectable::SetTransition(Transition t) {
    transition_ = t;
    // RefreshState returns early for anything but ColorTint, so the last state's tint would stay
    // on the graphic unless it is reset to white here.
    if (t == Transition::None)
        if (Graphic* g = TargetGraphic()) g->SetTint(Color::White());
    RefreshState();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    RefreshState();
}

Graphic* Selectable::TargetGraphic() const {
    // An explicitly set target wins; when that reference yields nothing, a Graphic on the same
    // object is used.
    if (Graphic* g = targetGraphic_.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    RefreshState();
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // The order sets the priority: Disabled hides a press, and a press hides the highlight.
    // Dragging out while pressed gives Normal, but pointerDown_ stays set, so coming back in shows
    // Pressed again.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState() {
    if (transition_ != Transition::ColorTint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    Color c = colors_.normalColor;
    // A control that is inactive or switched off shows the Normal colour, not the Disabled one,
    // which is for controls that are enabled but not interactable.
    switch (IsActiveAndEnabled() ? CurrentSelectionState() : SelectionState::Normal) {
        case SelectionState::Normal:
            c = colors_.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    g->SetTint(c * colors_.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}

void Selectable::OnEnable() {
    // Register ignores a control it already holds, so repeated enabling adds no second entry, and
    // OnDisable needs no matching removal.
    UiSystem::Current().Register(*this);
    RefreshState();
}

void Selectable::OnDisable() {
    // Without this, a control disabled in the middle of a press would still count as pressed when
    // enabled again.
    pointerDown_ = false;
    pointerInside_ = false;
    RefreshState();
}

// ---------------------------------------------------------------- Button

void Button::Press() {
    // The check sits here rather than in the click handler so that a press made from code obeys it
    // too.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

// ---------------------------------------------------------------- Slider

float Slider::Clamped(float v) const {
    v = Mathf::Clamp(v, min_, max_);
    return wholeNumbers_ ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;  // keeps the last good value
    v = Clamped(v);
    // An equal value stops here, with no redraw and no event, so a handler that writes the same
    // value back does not recurse. The new value is stored before the event is raised, so handlers
    // already read it.
    if (value_ == v) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
}

void Slider::SetMinValue(float v) {
    if (min_ == v) return;
    min_ = v;
    Set(value_, true);
    // Set returns early if the value still fits, yet its place on the track has moved: value 5 in
    // 0 to 10 sits at 0.5, and after the maximum becomes 20 it sits at 0.25. Hence the extra
    // update here and in the sibling setters.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (max_ == v) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (wholeNumbers_ == v) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // A range of no length has no meaningful position, so it counts as the start of the track.
    if (Mathf::Approximately(min_, max_)) return 0.0f;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(Mathf::Lerp(min_, max_, v));
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

int Slider::AxisIndex() const {
    // The result indexes a Vector2: 0 is x for the horizontal directions, 1 is y for the vertical
    // ones.
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    const int axis = AxisIndex();
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 min = fill->AnchorMin(), max = fill->AnchorMax();
        if (Reversed()) {
            min[axis] = 1.0f - n;
            max[axis] = 1.0f;
        } else {
            min[axis] = 0.0f;
            max[axis] = n;
        }
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 min = handle->AnchorMin(), max = handle->AnchorMax();
        min[axis] = max[axis] = Reversed() ? 1.0f - n : n;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The pointer's place along the track: the handle's or the fill's parent, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect_.Get()) track = h->ParentRect();
    if (!track)
        if (RectTransform* f = fillRect_.Get()) track = f->ParentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position, local)) return;
    const Rect r = track->Rect();
    const int axis = AxisIndex();
    const float size = r.Size()[axis];
    // A collapsed track would make the division below meaningless, so the value is left alone.
    if (size <= 0.0f) return;
    // With a track from -50 to 50, a pointer at 25 gives 0.75, or 0.25 when reversed. Points
    // beyond the ends are clamped, so a drag past the track holds the end value.
    float n = Mathf::Clamp01((local[axis] - r.Min()[axis]) / size);
    if (Reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base handler runs first so that the pressed tint follows the button even when the value
    // may not change.
    Selectable::OnPointerDown(eventData);
    if (eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;  // the knob follows the finger from the first pixel
}

// ---------------------------------------------------------------- Toggle

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    // The mark is shown through the renderer alpha, which is separate from the tint, so colour
    // transitions and the on/off state do not overwrite each other.
    if (g) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) return;
    isOn_ = v;
    if (Graphic* g = graphic_.Get()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
    if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace Engine

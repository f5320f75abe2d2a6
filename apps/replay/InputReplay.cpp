/*
 * Turns script entries into engine input: sticks and jump go to the current gamepad, a teleport
 * moves the player's motor directly, and a press becomes a pointer click on the UI. BeginFrame
 * must run once per frame before that frame's Apply calls, because it ends the previous frame's
 * look. Move and jump have no such reset and hold until another entry changes them. A failure
 * returns false with a message that starts with the entry's place in the script.
 */
#include "InputReplay.h"

#include <cstdio>
#include <vector>

#include <Engine/Core/Find.h>
#include <Engine/Input/Devices.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Selectable.h>

#include <Ketterbol/Kcc/KccMotor.h>

namespace Delve::Replay {

namespace {

// The touch the presses use; the window's first finger has the same id.
constexpr int kPressPointer = 0;
// Caps the names listed in the error message; with more active buttons the list ends in "...".
constexpr size_t kListedButtons = 12;

std::string Describe(Engine::Vector2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

bool Press(const InputEntry& entry, std::string& error) {
    const std::string& name = *entry.press;
    Engine::Button* button = nullptr;
    std::vector<std::string> active;  // for the message when the name matches none
    for (Engine::Button* b : Engine::FindObjectsByType<Engine::Button>()) {
        // Inactive buttons are passed over, so one cannot hide an active button of the same name.
        // Among active ones the first found wins.
        if (!b->IsActiveAndEnabled()) continue;
        if (b->GetGameObject().Name() == name) {
            button = b;
            break;
        }
        active.push_back(b->GetGameObject().Name());
    }
    if (!button) {
        error = entry.Where() + ": no active button named \"" + name + "\"";
        std::string list;
        for (size_t i = 0; i < active.size() && i < kListedButtons; ++i)
            list += (i ? ", \"" : "\"") + active[i] + "\"";
        if (active.size() > kListedButtons) list += ", ...";
        error += active.empty() ? " (no button is active)" : " (active: " + list + ")";
        return false;
    }
    Engine::RectTransform* rect = Engine::GetRectTransform(*button);
    if (!rect) {
        error = entry.Where() + ": button \"" + name + "\" has no rectangle";
        return false;
    }
    // Brings layout up to date first, since the click point is computed from the corners read
    // next.
    Engine::Canvas::ForceUpdateCanvases();
    const auto corners = rect->GetWorldCorners();
    // The midpoint of two opposite corners is the centre: (0, 0) and (200, 100) give (100, 50).
    const Engine::Vector2 point =
        Engine::RectTransformUtility::WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);

    // The click lands on whatever is on top there; a covered button is a mistake in the script.
    auto& events = Engine::EventSystem::Current();
    if (!events.Enabled()) {
        error = entry.Where() + ": the UI takes no pointer input now (its event system is disabled)";
        return false;
    }
    std::vector<Engine::RaycastResult> hits;
    events.RaycastAll(point, hits);
    Engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    // Compares the object that would handle the click, not the one hit, because the topmost hit
    // need not be the button itself.
    Engine::GameObject* taker =
        top ? Engine::ExecuteEvents::GetEventHandler<Engine::IPointerClickHandler>(top) : nullptr;
    if (taker != &button->GetGameObject()) {
        error = entry.Where() + ": button \"" + name + "\" at " + Describe(point) + " is covered by " +
                (top ? "\"" + top->Name() + "\"" : std::string("nothing that takes the pointer"));
        return false;
    }
    // Down and up use the same pointer and point, so the whole click is injected within one Apply
    // call.
    events.InjectPointerDown(kPressPointer, point);
    events.InjectPointerUp(kPressPointer, point);
    return true;
}

}  // namespace

// Matches the exact object name "Player" and gives null when there is none. Teleports and the
// state report share this lookup.
Ketterbol::Kcc::KccMotor* FindPlayerMotor() {
    for (Ketterbol::Kcc::KccMotor* motor : Engine::FindObjectsByType<Ketterbol::Kcc::KccMotor>())
        if (motor->GetGameObject().Name() == "Player") return motor;
    return nullptr;
}

void InputReplay::BeginFrame() {
    if (lookHeld_) Engine::Gamepad::Current().SetRightStick({});
    lookHeld_ = false;
}

// Unset fields leave their device untouched. Fields are applied in this order, so when a teleport
// or press fails, the stick and jump changes before it have already taken effect.
bool InputReplay::Apply(const InputEntry& entry, std::string& error) {
    auto& pad = Engine::Gamepad::Current();
    if (entry.move) pad.SetLeftStick(*entry.move);
    if (entry.look) {
        pad.SetRightStick(*entry.look);
        lookHeld_ = true;
    }
    if (entry.jump) pad.SetButton(Engine::GamepadButton::South, *entry.jump);
    if (entry.teleport) {
        Ketterbol::Kcc::KccMotor* motor = FindPlayerMotor();
        if (!motor) {
            error = entry.Where() + ": no player in the scene";
            return false;
        }
        motor->SetPosition(*entry.teleport);
    }
    if (entry.press && !Press(entry, error)) return false;
    return true;
}

}  // namespace Delve::Replay

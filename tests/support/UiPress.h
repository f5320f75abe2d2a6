#pragma once
// Presses UI objects through the runtime's event system, the way a finger does, and reads what they show.
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Text.h>

namespace TestSupport {

// The screen point at fractions (fx, fy) of an object's rectangle (overlay canvases: world is pixels).
inline Engine::Vector2 PointIn(const Engine::GameObject& go, float fx = 0.5f, float fy = 0.5f) {
    const auto corners = go.GetComponent<Engine::RectTransform>()->GetWorldCorners();
    return {corners[0].x + (corners[2].x - corners[0].x) * fx,
            corners[0].y + (corners[2].y - corners[0].y) * fy};
}

inline void Tap(Engine::Vector2 point, int finger = 0) {
    auto& events = Engine::EventSystem::Current();
    events.InjectPointerDown(finger, point);
    events.InjectPointerUp(finger, point);
}

inline void Tap(const Engine::GameObject& go, float fx = 0.5f, float fy = 0.5f) {
    Tap(PointIn(go, fx, fy));
}

// Every text under an object (itself included, inactive ones left out), joined with '|'.
inline std::string TextsOf(const Engine::GameObject& go) {
    std::string out;
    for (Engine::Text* t : go.GetComponentsInChildren<Engine::Text>())
        out += (out.empty() ? "" : "|") + t->GetText();
    return out;
}

}  // namespace TestSupport

/*
 * Builds the HUD's object tree in code and runs the two behaviours that live on it. AddHud makes a
 * canvas root, pins a panel and a button to its top corners, and adds the behaviours last, because
 * each finds its Text, Button or AudioSource by looking on its own object. One behaviour averages
 * the frame rate over short spans, the other listens to the button between Awake and OnDestroy.
 */
#include "Hud.h"

#include <fmt/format.h>

#include <Engine/Audio/AudioClip.h>
#include <Engine/Audio/AudioSource.h>
#include <Engine/Ui/Ui.h>

namespace Delve {

// Shows dashes until the first half second has been measured.
void FrameRateLabel::Start() {
    if (auto* text = GetGameObject().GetComponent<Engine::Text>()) text->SetText("<b>FPS</b> --");
}

void FrameRateLabel::Update() {
    seconds_ += Engine::Time::UnscaledDeltaTime();
    ++frames_;
    // Time and frames keep adding up until the span is long enough, so the text shows an average:
    // 30 frames in 0.5 s reads 60. The return also keeps the divisor at 0.5 or more.
    if (seconds_ < kRefreshSeconds) return;
    if (auto* text = GetGameObject().GetComponent<Engine::Text>())
        text->SetText(fmt::format("<b>FPS</b> <color=#FFE070>{:.0f}</color>", frames_ / seconds_));
    seconds_ = 0;
    frames_ = 0;
}

void HudButtonClick::Awake() {
    tone_ = Engine::AudioClip::Tone("click", 880.0f, 0.06f);
    if (auto* button = GetGameObject().GetComponent<Engine::Button>())
        button->onClick.Add<&HudButtonClick::OnClick>(this);
}

// Undoes the binding made in Awake, so that the button does not go on calling a destroyed
// behaviour.
void HudButtonClick::OnDestroy() {
    if (auto* button = GetGameObject().GetComponent<Engine::Button>())
        button->onClick.Remove<&HudButtonClick::OnClick>(this);
}

void HudButtonClick::OnClick() {
    ++clicks_;
    Engine::Log::Info("{} ({})", kLogLine, clicks_);
    // The click is counted and logged even when the object has no audio source.
    if (auto* source = GetGameObject().GetComponent<Engine::AudioSource>()) source->PlayOneShot(tone_);
}

namespace {

// A rectangle pinned to a corner of its parent: anchor and pivot at `corner`, `offset` from it.
Engine::RectTransform& Pinned(const char* name, Engine::RectTransform& parent, Engine::Vector2 corner,
                              Engine::Vector2 offset, Engine::Vector2 size) {
    // Since the pivot sits on the corner too, the offset must point inwards: {-8, -8} at corner
    // {1, 1} leaves a gap of 8 from the right and top edges.
    auto& rect = Engine::RectTransform::Create(name, parent);
    rect.SetAnchorMin(corner);
    rect.SetAnchorMax(corner);
    rect.SetPivot(corner);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return rect;
}

// A label filling its parent.
Engine::Text& Label(const char* name, Engine::RectTransform& parent, Engine::TextAnchor alignment, int size) {
    auto& rect = Engine::RectTransform::Create(name, parent);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({-12, 0});  // a little room at the sides
    auto& text = rect.GetGameObject().AddComponent<Engine::Text>();
    text.SetFontSize(size);
    text.SetAlignment(alignment);
    // The label covers its whole parent, so it must not catch the pointer in place of the button
    // beneath it.
    text.SetRaycastTarget(false);
    return text;
}

}  // namespace

Engine::GameObject& AddHud() {
    auto& root = Engine::RectTransform::Create("HUD");
    Engine::GameObject& canvas = root.GetGameObject();
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::CanvasScaler>();

    auto& panel = Pinned("Frame Rate", root, {0, 1}, {8, -8}, {120, 30});
    panel.GetGameObject().AddComponent<Engine::Image>().SetColor({0, 0, 0, 0.55f});
    Engine::Text& fps = Label("Label", panel, Engine::TextAnchor::MiddleLeft, 18);
    fps.GetGameObject().AddComponent<FrameRateLabel>();

    auto& buttonRect = Pinned("Button", root, {1, 1}, {-8, -8}, {96, 30});
    Engine::GameObject& button = buttonRect.GetGameObject();
    button.AddComponent<Engine::Image>().SetColor({0.20f, 0.45f, 0.85f, 1});
    button.AddComponent<Engine::Button>();
    button.AddComponent<Engine::AudioSource>();
    // Added after the Button, which Awake looks up once; without one the click would never be
    // bound.
    button.AddComponent<HudButtonClick>();
    Label("Label", buttonRect, Engine::TextAnchor::MiddleCenter, 16).SetText("Click");
    return canvas;
}

}  // namespace Delve

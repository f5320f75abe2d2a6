#pragma once
// The game's toast: a one-line message that scales and fades in over the pages, holds, fades out and goes
// back to the shared pool. Its sequence runs in real time, so it plays while the game is paused.
#include <string>
#include <string_view>

#include <Engine/Core/Component.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Text.h>

namespace Game::Gui {

// Template names the game builds its popups from; each has a small default builder.
inline constexpr std::string_view kNotificationTextTemplate = "UI/NotificationText";
inline constexpr std::string_view kPopupTextTemplate = "UI/PopupText";

// Registers the default builders of the names above that nothing has registered yet, so a missing
// designer template shows a plain popup instead of failing.
void RegisterDefaultTemplates();

class GuiNotificationText : public Engine::Behaviour {
public:
    // Sets the label, builds the sequence on first use, then plays it from the start.
    void Construct(std::string_view text);

    void SetText(Engine::Text* text) { text_ = Engine::Ref<Engine::Text>(text); }
    Engine::Text* Text() const { return text_.Get(); }
    const Engine::Sequence& Sequence() const { return sequence_; }

    float fadeInDuration = 0.35f;
    Engine::Ease fadeInEase = Engine::Ease::Linear;
    float scaleInDuration = 0.25f;
    Engine::Ease scaleInEase = Engine::Ease::Linear;
    Engine::Vector2 moveInY{0.79f, 0.88f};  // start, end: fractions of the toast's own height
    float moveInDuration = 0.4f;
    Engine::Ease moveInEase = Engine::Ease::Linear;
    float holdDuration = 0.5f;
    float fadeOutDuration = 0.9f;
    Engine::Ease fadeOutEase = Engine::Ease::Linear;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void InitSequence();

    Engine::Ref<Engine::Text> text_;
    Engine::Ref<Engine::CanvasGroup> group_;
    Engine::Sequence sequence_;
};

namespace GuiNotificationTextHelper {

// Shows `text` over the page stack of group 0 and vibrates with the failure kind.
void Push(std::string_view text);

}  // namespace GuiNotificationTextHelper

}  // namespace Game::Gui

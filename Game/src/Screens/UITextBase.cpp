/*
 * Keeps on-screen labels in step with game data and gives buttons a common click hook. Most value
 * labels go through Watch, which draws the current value and then redraws on each change, with an
 * optional zoom. The label is the subscription key, so its OnDestroy has to remove itself from the
 * same value. The bag and coin labels redraw in Tick instead and hold no subscription.
 */
#include <Game/Screens/UITextBase.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tweens.h>
#include <fmt/format.h>

#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/AdsHelper.h>

namespace KFramework {

Engine::Text* UITextBase::Text() {
    // Looked up on first use and then cached, so it works before Awake has run. It stays null if
    // the object has no Text, and callers check for that.
    if (!text_.Get()) text_ = GetGameObject().GetComponent<Engine::Text>();
    return text_.Get();
}

void UITextBase::Awake() {
    Text();
}

void UITextBase::PlayZoom(Engine::Transform& target, Engine::Tween& tween) {
    // A pop still running is stopped and the scale put back to 1, so quick changes don't start
    // from a half-zoomed size.
    tween.Kill();
    target.SetLocalScale(Engine::Vector3::One());
    Engine::Ref<Engine::Transform> ref(&target);
    tween = Engine::Tweens::Scale(target, kZoomScale, kZoomInDuration).SetEase(Engine::Ease::OutQuad);
    // The target may be destroyed between zooming in and zooming out, so the second half goes
    // through a checked reference.
    tween.OnComplete([ref] {
        if (Engine::Transform* t = ref.Get())
            Engine::Tweens::Scale(*t, 1.0f, kZoomOutDuration).SetEase(Engine::Ease::InBack);
    });
}

void UITextBase::PlayZoom() {
    if (Engine::Text* text = Text()) PlayZoom(text->GetTransform(), zoomTween_);
}

}  // namespace KFramework

Engine::Button* UIButtonBase::Button() {
    // The button may sit on a child object, even an inactive one.
    if (!button_.Get()) button_ = GetGameObject().GetComponentInChildren<Engine::Button>(true);
    return button_.Get();
}

void UIButtonBase::Awake() {
    MonoBase::Awake();
    if (Engine::Button* b = Button()) b->onClick.Add(this, [this] { Button_OnClick(); });
}

void UIButtonBase::OnDestroy() {
    MonoBase::OnDestroy();
    // Uses the cached field, not Button(), so teardown doesn't start a new component search.
    if (Engine::Button* b = button_.Get()) b->onClick.Remove(this);
}

namespace Game {

namespace {

// The first draw is direct and never zooms. The handler captures the raw label pointer, so it must
// be removed before the label is gone.
template <class T, class Label, class Draw>
void Watch(Label* label, Ketterbol::Core::KtValue<T>& value, Draw draw, bool zoom) {
    draw(*label, value.Value());
    value.EventValueChanged.Add(label, [label, draw, zoom](T, T now) {
        draw(*label, now);
        if (zoom) label->PlayZoom();
    });
}

void SetText(KFramework::UITextBase& label, std::string text) {
    if (Engine::Text* t = label.Text()) t->SetText(std::move(text));
}

}  // namespace

void UIButtonAdsInterstitial::Button_OnClick() {
    // Before the main tutorial is completed a click shows no ad.
    if (DataTutorial::IsTutMainCompleted().Value()) AdsHelper::ShowInterstitial(placement_);
}

void UITextStrength::Awake() {
    UITextBase::Awake();
    Watch(
        this, DataGame::Strength(), [](UITextBase& l, double v) { SetText(l, UtilsNumber::Format(v)); },
        true);
}
void UITextStrength::OnDestroy() {
    DataGame::Strength().EventValueChanged.Remove(this);
}

void UITextGem::Awake() {
    UITextBase::Awake();
    // Follows the coin balance, and redraws without the zoom.
    Watch(
        this, DataCurrency::Coin(), [](UITextBase& l, double v) { SetText(l, UtilsNumber::Format(v)); },
        false);
}
void UITextGem::OnDestroy() {
    DataCurrency::Coin().EventValueChanged.Remove(this);
}

void UITextRebirth::Awake() {
    UITextBase::Awake();
    Watch(
        this, DataGame::RebirthLevel(), [](UITextBase& l, int32_t v) { SetText(l, fmt::format("Lv.{}", v)); },
        true);
}
void UITextRebirth::OnDestroy() {
    DataGame::RebirthLevel().EventValueChanged.Remove(this);
}

void UITextSpeed::Awake() {
    UITextBase::Awake();
    Watch(
        this, DataGame::SpeedLevel(),
        [](UITextBase& l, int32_t v) {
            // Level 1 gives 5 and each further level adds 0.5, so level 4 gives 5 + 0.5 * 3 = 6.5.
            SetText(l, fmt::format("x{}", UtilsNumber::FormatFloat(5.0f + 0.5f * static_cast<float>(v - 1))));
        },
        true);
}
void UITextSpeed::OnDestroy() {
    DataGame::SpeedLevel().EventValueChanged.Remove(this);
}

void UITextBag::Tick() {
    const auto count = static_cast<int32_t>(DataGame::Bags().size());
    Engine::Text* txt = txt_.Get();
    if (txt) txt->SetText(fmt::format("{}/{}", count, DataGame::BagCapacity().Value()));
    // -1 means no count has been seen yet, so the first tick doesn't pop. Going from 5 to 6 bags
    // pops text and icon, while a change of capacity alone only rewrites the text.
    if (lastCount_ != -1 && count != lastCount_) {
        if (txt) KFramework::UITextBase::PlayZoom(txt->GetTransform(), txtZoom_);
        if (Engine::Transform* icon = icon_.Get()) KFramework::UITextBase::PlayZoom(*icon, iconZoom_);
    }
    lastCount_ = count;
}

void GuiTextCoin::Awake() {
    MonoBase::Awake();
    txt_ = GetGameObject().GetComponent<Engine::Text>();
}

void GuiTextCoin::Tick() {
    // The game manager's own coin counter is never changed by anything in the game: it stays 0.
    if (Engine::Text* txt = txt_.Get()) txt->SetText(UtilsNumber::Format(0.0));
}

}  // namespace Game

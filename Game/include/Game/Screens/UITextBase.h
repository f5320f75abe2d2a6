#pragma once
// The label and button bases of the game's widgets, and the HUD's labels of saved values.
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Tween/Tween.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoBase.h>

#include <Game/Glue/AdsPlacement.h>

namespace KFramework {

// A label: its text component (on its own object, looked up when first needed) and a short pulse.
class UITextBase : public Engine::Behaviour {
public:
    static constexpr float kZoomScale = 1.2f;
    static constexpr float kZoomInDuration = 0.05f;
    static constexpr float kZoomOutDuration = 0.1f;

    Engine::Text* Text();
    // 1 -> 1.2 over 0.05 s (OutQuad), then -> 1 over 0.1 s (InBack); a new zoom restarts from 1.
    void PlayZoom();
    // The same pulse on any transform, held in `tween` so that its next pulse kills it.
    static void PlayZoom(Engine::Transform& target, Engine::Tween& tween);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Text> text_;
    Engine::Tween zoomTween_;
};

}  // namespace KFramework

// A button behaviour whose click (of the button on its object or below) calls Button_OnClick.
class UIButtonBase : public Ketterbol::Core::MonoBase {
public:
    Engine::Button* Button();

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual void Button_OnClick() {}

private:
    Engine::Ref<Engine::Button> button_;
};

namespace Game {

// Shows an interstitial on click once the main tutorial is complete.
class UIButtonAdsInterstitial : public UIButtonBase {
public:
    explicit UIButtonAdsInterstitial(AdsPlacement placement = AdsPlacement::Unset) : placement_(placement) {}

protected:
    void Button_OnClick() override;

private:
    AdsPlacement placement_;
};

// Strength, zooming on each change.
class UITextStrength : public KFramework::UITextBase {
protected:
    void Awake() override;
    void OnDestroy() override;
};

// Coins, without zoom.
class UITextGem : public KFramework::UITextBase {
protected:
    void Awake() override;
    void OnDestroy() override;
};

// "Lv.{0}" of the rebirth level.
class UITextRebirth : public KFramework::UITextBase {
protected:
    void Awake() override;
    void OnDestroy() override;
};

// "x{0}" of the walking speed 5 + 0.5 x (level - 1).
class UITextSpeed : public KFramework::UITextBase {
protected:
    void Awake() override;
    void OnDestroy() override;
};

// "{0}/{1}" of the bag, polled; zooms the label and the icon when the count changes.
class UITextBag : public Ketterbol::Core::MonoBase {
public:
    UITextBag(Engine::Ref<Engine::Text> txt, Engine::Ref<Engine::Transform> icon) : txt_(txt), icon_(icon) {}

protected:
    void Tick() override;

private:
    Engine::Ref<Engine::Text> txt_;
    Engine::Ref<Engine::Transform> icon_;
    int32_t lastCount_ = -1;
    Engine::Tween txtZoom_;
    Engine::Tween iconZoom_;
};

// Shows the game manager's own coin counter, which nothing changes (so 0); kept for scene wiring.
class GuiTextCoin : public Ketterbol::Core::MonoBase {
protected:
    void Awake() override;
    void Tick() override;

private:
    Engine::Ref<Engine::Text> txt_;
};

}  // namespace Game

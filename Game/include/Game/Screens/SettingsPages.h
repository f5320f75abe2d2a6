#pragma once
// The settings page (music, sound and vibration switches, look sensitivity, the way home; the game stands
// still while it is open) and the rating page with the rule that offers it.
#include <memory>

#include <Engine/Core/Object.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Gui/IGuiNavPage.h>

#include <Game/Screens/UITextBase.h>

namespace Game {

struct SettingsParts {
    Engine::Ref<Engine::Slider> sliderSensitivity;
    Engine::Ref<Engine::Text> minTxt;
    Engine::Ref<Engine::Text> maxTxt;
    Engine::Ref<Engine::Text> currentTxt;
};

class Settings : public Ketterbol::Core::MonoBase, public Ketterbol::Gui::IGuiNavPage {
public:
    static constexpr float MIN_SENSITIVITY = 10;
    static constexpr float MAX_SENSITIVITY = 80;

    explicit Settings(SettingsParts parts) : parts_(std::move(parts)) {}

    void OnConstruct(Ketterbol::Gui::GuiNavPage&,
                     const std::shared_ptr<Ketterbol::Gui::GuiNavContext>&) override {}
    void OnStateChanged(Ketterbol::Gui::GuiNavPageState currentState) override;
    void OnSensitivityChanged(float value);
    void BtnHome_OnClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void DrawCurrent(float value);

    SettingsParts parts_;
};

// A switch of the settings page over a saved setting, drawn with its on and off looks.
class SettingsToggle : public UIButtonBase {
public:
    enum class Type { Music = 0, Sound = 1, Vibration = 2 };

    SettingsToggle(Type type, Engine::Ref<Engine::GameObject> objOn, Engine::Ref<Engine::GameObject> objOff)
        : type_(type), objOn_(objOn), objOff_(objOff) {}

    bool IsOn() const;
    void SetIsOn(bool on);
    void UpdateUI();

protected:
    void Awake() override;
    void Button_OnClick() override;

private:
    Type type_;
    Engine::Ref<Engine::GameObject> objOn_;
    Engine::Ref<Engine::GameObject> objOff_;
};

class Rating : public Ketterbol::Core::MonoBase {
public:
    Rating(Engine::Ref<Engine::Button> good, Engine::Ref<Engine::Button> bad) : good_(good), bad_(bad) {}

    void BtnRateGood_OnClick();
    void BtnRateBad_OnClick();
    bool IsRated() const { return isRated_; }

protected:
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    Engine::Ref<Engine::Button> good_;
    Engine::Ref<Engine::Button> bad_;
    bool isRated_ = false;
};

namespace RatingHelper {

// Remote switch on, not rated yet, offered fewer than twice.
bool CanShow();
// Counts one showing and pushes the rating page into group 0.
void Show();

}  // namespace RatingHelper

}  // namespace Game

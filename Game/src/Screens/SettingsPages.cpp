/*
 * Lets the player change stored settings and asks for a store rating. The sensitivity slider
 * writes to DataSettings and saves on each change, while the page stops and restarts game time as
 * its navigation state moves. A toggle keeps no state of its own: it reads the stored setting,
 * writes the opposite and redraws from storage. The rating prompt is gated by stored flags, and
 * after a good rating it closes when the app next gains focus.
 */
#include <Game/Screens/SettingsPages.h>

#include <cmath>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Ketterbol/AppStore/AppStore.h>
#include <Ketterbol/Gui/GuiNav.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/SceneLoader/SceneLoaderHelper.h>
#include <fmt/format.h>

#include <Game/Config/FactoryPrefab.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataMaster.h>
#include <Game/Data/DataSettings.h>
#include <Game/Glue/KitSwitches.h>
#include <Game/Progress/GameConstants.h>

namespace Game {

using Ketterbol::Gui::GuiNavPageState;

void Settings::Start() {
    MonoBase::Start();
    Engine::Slider* slider = parts_.sliderSensitivity.Get();
    if (slider) {
        slider->SetMinValue(MIN_SENSITIVITY);
        slider->SetMaxValue(MAX_SENSITIVITY);
        // The range goes in first so the stored value lands within the right limits, and the
        // silent setter keeps loading apart from a change by the player.
        slider->SetValueWithoutNotify(DataSettings::Sensitivity().Value());
    }
    if (Engine::Text* t = parts_.minTxt.Get()) t->SetText(UtilsNumber::FormatFloat(MIN_SENSITIVITY));
    if (Engine::Text* t = parts_.maxTxt.Get()) t->SetText(UtilsNumber::FormatFloat(MAX_SENSITIVITY));
    DrawCurrent(DataSettings::Sensitivity().Value());
    // Subscribed last, so nothing done to the slider above can reach OnSensitivityChanged and
    // cause a save.
    if (slider) slider->onValueChanged.Add(this, [this](float v) { OnSensitivityChanged(v); });
}

void Settings::OnDestroy() {
    MonoBase::OnDestroy();
    if (Engine::Slider* slider = parts_.sliderSensitivity.Get()) slider->onValueChanged.Remove(this);
}

void Settings::DrawCurrent(float value) {
    // Only the label is rounded; the stored value keeps its fraction. In the default rounding mode
    // halves go to the even number, so 2.5 shows 2 and 3.5 shows 4.
    if (Engine::Text* t = parts_.currentTxt.Get())
        t->SetText(fmt::format("{}", static_cast<int>(std::nearbyint(value))));
}

void Settings::OnSensitivityChanged(float value) {
    DataSettings::Sensitivity().SetValue(value);
    DataSettings::Save();
    DrawCurrent(value);
}

void Settings::OnStateChanged(GuiNavPageState state) {
    // A page blocked while opening never reports Opened, one whose close was cancelled comes back Revealed.
    if (state == GuiNavPageState::Opened || state == GuiNavPageState::Revealed) Engine::Time::SetTimeScale(0);
    // Time goes back to a fixed 1, not to the scale in force before the page opened.
    if (state == GuiNavPageState::Closing || state == GuiNavPageState::Blocking)
        Engine::Time::SetTimeScale(1);
}

void Settings::BtnHome_OnClick() {
    // The time scale is global and is 0 while this page is open, so without this line the home
    // scene could start frozen.
    Engine::Time::SetTimeScale(1);
    Ketterbol::SceneLoader::SceneLoaderHelper::Load(GameConstants::SceneHome);
}

// A volume counts as on at any level above 0. A stored 0.3 is on; switching off writes 0 and
// switching on again writes 1, so the 0.3 is not restored.
bool SettingsToggle::IsOn() const {
    switch (type_) {
        case Type::Music:
            return DataSettings::MusicVolume().Value() > 0;
        case Type::Sound:
            return DataSettings::SoundVolume().Value() > 0;
        case Type::Vibration:
            return DataSettings::Vibration().Value();
    }
    return false;
}

void SettingsToggle::SetIsOn(bool on) {
    switch (type_) {
        case Type::Music:
            DataSettings::MusicVolume().SetValue(on ? 1.0f : 0.0f);
            break;
        case Type::Sound:
            DataSettings::SoundVolume().SetValue(on ? 1.0f : 0.0f);
            break;
        case Type::Vibration:
            DataSettings::Vibration().SetValue(on);
            break;
    }
}

void SettingsToggle::Awake() {
    UIButtonBase::Awake();
    UpdateUI();
}

void SettingsToggle::Button_OnClick() {
    SetIsOn(!IsOn());
    UpdateUI();
}

void SettingsToggle::UpdateUI() {
    const bool on = IsOn();
    if (Engine::GameObject* g = objOn_.Get()) g->SetActive(on);
    if (Engine::GameObject* g = objOff_.Get()) g->SetActive(!on);
}

void Rating::Start() {
    MonoBase::Start();
    if (Engine::Button* b = good_.Get()) b->onClick.Add(this, [this] { BtnRateGood_OnClick(); });
    if (Engine::Button* b = bad_.Get()) b->onClick.Add(this, [this] { BtnRateBad_OnClick(); });
}

void Rating::OnDestroy() {
    MonoBase::OnDestroy();
    if (Engine::Button* b = good_.Get()) b->onClick.Remove(this);
    if (Engine::Button* b = bad_.Get()) b->onClick.Remove(this);
}

void Rating::BtnRateGood_OnClick() {
    // Set before the review opens, so that the focus event on return finds it and closes the page.
    // The done flag is stored here too, whether or not a review is submitted.
    isRated_ = true;
    DataMaster::SetRatingDone(true);
    Ketterbol::AppStore::AppStore::Review();
}

void Rating::BtnRateBad_OnClick() {
    if (auto* page = GetGameObject().GetComponent<Ketterbol::Gui::GuiNavPage>()) page->Close();
}

void Rating::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && isRated_)
        if (auto* page = GetGameObject().GetComponent<Ketterbol::Gui::GuiNavPage>()) page->Close();
}

// Shown counts 0 and 1 pass and 2 stops, so the prompt appears at most twice, and not again after
// a good rating.
bool RatingHelper::CanShow() {
    return Glue::RatingEnabled() && !DataMaster::RatingDone() && DataMaster::RatingShowCount() < 2;
}

void RatingHelper::Show() {
    if (!CanShow()) return;
    // Counted before the push, whose result is dropped, so a page that fails to open still uses up
    // one showing.
    DataMaster::SetRatingShowCount(DataMaster::RatingShowCount() + 1);
    Ketterbol::Gui::GuiNav::PushPageAsync(Engine::AssetReference(FactoryPrefab::RatingView()), 0).Forget();
}

}  // namespace Game

/*
 * Sells bag and speed upgrades for coins. Each button compares the balance with a cached price,
 * takes the coins, raises the stored level and redraws its half of the view, which fetches the
 * next price. A refused purchase changes no data and only shows a toast and plays a sound.
 */
#include <Game/Screens/UpgradeView.h>

#include <Engine/Core/GameObject.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Haptic/Haptic.h>

#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Screens/CurrencyBar.h>

namespace Game {

namespace {

// The button and the max label swap places, so one is shown whenever the other is hidden.
void Show(const Engine::Ref<Engine::GameObject>& maxObj, const Engine::Ref<Engine::Button>& btn, bool atMax) {
    if (Engine::GameObject* g = maxObj.Get()) g->SetActive(atMax);
    if (Engine::Button* b = btn.Get()) b->GetGameObject().SetActive(!atMax);
}

void Play(const std::shared_ptr<Ketterbol::Audio::AudioConfig>& sfx) {
    if (sfx) Ketterbol::Audio::AudioManager::Play(sfx);
}

}  // namespace

void UpgradeView::Start() {
    MonoBase::Start();
    if (Engine::Button* b = parts_.upgradeBagBtn.Get())
        b->onClick.Add(this, [this] { BtnUpgradeBag_OnClick(); });
    if (Engine::Button* b = parts_.upgradeSpeedBtn.Get())
        b->onClick.Add(this, [this] { BtnUpgradeSpeed_OnClick(); });
    SetUIBag();
    SetUISpeed();
}

void UpgradeView::OnDestroy() {
    MonoBase::OnDestroy();
    if (Engine::Button* b = parts_.upgradeBagBtn.Get()) b->onClick.Remove(this);
    if (Engine::Button* b = parts_.upgradeSpeedBtn.Get()) b->onClick.Remove(this);
}

void UpgradeView::SetUIBag() {
    // Cached so that the price on screen is the one charged. It has to be fetched again after each
    // change of level.
    priceBag_ = Upgrades::BagPrice();
    if (Engine::Text* t = parts_.priceBagTxt.Get()) t->SetText(UtilsNumber::Format(priceBag_));
    // The click handler checks only the coins, so hiding the button at maxLevel is what keeps the
    // level within the cap.
    Show(parts_.maxBagObj, parts_.upgradeBagBtn, DataGame::BagLevel().Value() >= maxLevel);
}

void UpgradeView::SetUISpeed() {
    priceSpeed_ = Upgrades::SpeedPrice();
    if (Engine::Text* t = parts_.priceSpeedTxt.Get()) t->SetText(UtilsNumber::Format(priceSpeed_));
    Show(parts_.maxSpeedObj, parts_.upgradeSpeedBtn, DataGame::SpeedLevel().Value() >= maxLevel);
}

void UpgradeView::Refuse() {
    AdsHelper::PushToast("Not enough coin!");
    Play(parts_.sfxFail);
}

void UpgradeView::BtnUpgradeBag_OnClick() {
    // Exactly the price is enough; refusal returns before anything is taken.
    if (DataCurrency::Coin().Value() < priceBag_) return Refuse();
    DataCurrency::Instance().RemoveCoin(priceBag_);
    UpgradeBagSuccess();
}

void UpgradeView::BtnUpgradeSpeed_OnClick() {
    if (DataCurrency::Coin().Value() < priceSpeed_) return Refuse();
    DataCurrency::Instance().RemoveCoin(priceSpeed_);
    UpgradeSpeedSuccess();
}

void UpgradeView::UpgradeBagSuccess() {
    DataGame::BagCapacity().SetValue(DataGame::BagCapacity().Value() + 1);
    DataGame::BagLevel().SetValue(DataGame::BagLevel().Value() + 1);
    // Called after the capacity has been raised, so the bar reads the new value.
    if (ItemBar* bar = ItemBar::Instance()) bar->UpdateValue();
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::ImpactMedium);
    Play(parts_.sfxSuccess);
    // Comes last because the next price and the max state depend on the level just stored.
    SetUIBag();
}

void UpgradeView::UpgradeSpeedSuccess() {
    // Speed stores just its level; UITextSpeed works out the displayed figure from it and redraws
    // by itself when it changes.
    DataGame::SpeedLevel().SetValue(DataGame::SpeedLevel().Value() + 1);
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::ImpactMedium);
    Play(parts_.sfxSuccess);
    SetUISpeed();
}

}  // namespace Game

/*
 * Drives the HUD buttons that depend on progress: dots for affordable purchases, rebirth progress,
 * and the coin button's enabled state. The Tick methods poll the game data and rewrite the widgets
 * each time, so no change events are needed. Upgrades supplies the prices that UpgradeButton
 * compares with the player's coins, and the rebirth widgets measure strength against
 * Rebirth::RequiredStrength.
 */
#include <Game/Screens/HudButtons.h>

#include <cmath>

#include <Engine/Core/GameObject.h>
#include <Engine/Ui/Selectable.h>
#include <fmt/format.h>

#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Config/Formulas.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
#include <Game/Progress/Rebirth.h>
#include <Game/Progress/Tutorial.h>
#include <Game/Screens/Upgrades.h>

namespace Game {

// Priced from the current bag capacity, whereas SpeedPrice works from a level.
double Upgrades::BagPrice() {
    return Formulas::BagUpgradePrice(FactoryConfig::UpgradeBagPriceBase(),
                                     FactoryConfig::UpgradeBagPriceGrowth(), DataGame::BagCapacity().Value());
}

double Upgrades::SpeedPrice() {
    return Formulas::SpeedUpgradePrice(FactoryConfig::UpgradeSpeedPriceBase(),
                                       FactoryConfig::UpgradeSpeedPriceGrowth(),
                                       DataGame::SpeedLevel().Value());
}

void ShopDotButton::Tick() {
    if (Engine::GameObject* dot = notiObj_.Get()) dot->SetActive(CanBuy());
}

// Only the first locked weapon in config order counts: if it is too dear, the answer is false even
// when a later one is affordable. False also when all are unlocked.
bool WeaponButton::CanBuyNext() {
    for (const WeaponConfig& config : FactoryWeapon::weaponConfigs()) {
        if (DataWeapon::GetWeapon(config.weaponName).isUnlocked()) continue;
        return DataGame::RebirthLevel().Value() >= config.rebirthReq &&
               DataCurrency::Coin().Value() >= FactoryWeapon::GetPriceWeapon(config.weaponName);
    }
    return false;
}

// The same first-locked rule as for weapons, but with no rebirth requirement.
bool AuraButton::CanBuyNext() {
    for (const AuraConfig& config : FactoryWeapon::auraConfigs()) {
        if (DataWeapon::GetAura(config.auraName).isUnlocked()) continue;
        return DataCurrency::Coin().Value() >= FactoryWeapon::GetPriceAura(config.auraName);
    }
    return false;
}

// One affordable upgrade is enough. An upgrade at kMaxLevel is ruled out however many coins there
// are.
bool UpgradeButton::CanBuyNext() {
    const double coins = DataCurrency::Coin().Value();
    return (DataGame::BagLevel().Value() < Upgrades::kMaxLevel && coins >= Upgrades::BagPrice()) ||
           (DataGame::SpeedLevel().Value() < Upgrades::kMaxLevel && coins >= Upgrades::SpeedPrice());
}

int RebirthButton::Percent(double ratio) {
    // Rounds to the nearest whole number, with halves going to even in the default rounding mode:
    // 0.456 gives 46, and 0.125 gives 12.
    const float p = std::nearbyint(static_cast<float>(ratio) * 100.0f);
    // Written as a negation so that NaN also returns 0. The upper limit is tested before the cast,
    // so a huge ratio never reaches the int conversion.
    if (!(p > 0)) return 0;
    return p > 100 ? 100 : static_cast<int>(p);
}

void RebirthButton::Tick() {
    const double required = Rebirth::RequiredStrength();
    const double strength = DataGame::Strength().Value();
    const double ratio = strength / required;
    const bool ready = strength >= required;
    if (Engine::Text* txt = progressTxt_.Get()) {
        txt->SetText(fmt::format("{} %", Percent(ratio)));
        // Hidden by the exact comparison, not the rounded figure: at a ratio of 0.996 the label
        // reads "100 %" and is still visible.
        txt->GetGameObject().SetActive(!ready);
    }
    // This image empties as strength grows: a ratio of 0.25 leaves it 0.75 full. RebirthProgress
    // fills the other way.
    if (Engine::Image* fill = progressFill_.Get()) fill->SetFillAmount(1.0f - static_cast<float>(ratio));
    if (Engine::GameObject* dot = notiObj_.Get()) dot->SetActive(ready);
    // Called with false as well as true, so the hint is withdrawn once a condition stops holding.
    if (Tutorial* tutorial = Tutorial::Instance())
        tutorial->ShowTutButtonRebirth(!DataTutorial::IsTutRebirthCompleted().Value() && ready &&
                                       DataGame::RebirthLevel().Value() < 2);
}

std::string RebirthProgress::ProgressText(double strength, double required) {
    return UtilsNumber::Format(strength) + "/" + UtilsNumber::Format(required);
}

void RebirthProgress::Tick() {
    // Read again each tick, so a changed requirement shows up without a refresh call.
    strengthRequire_ = Rebirth::RequiredStrength();
    const double strength = DataGame::Strength().Value();
    if (Engine::Text* t = strengthProgress_.Get()) t->SetText(ProgressText(strength, strengthRequire_));
    if (Engine::Image* f = fillImg_.Get()) f->SetFillAmount(static_cast<float>(strength / strengthRequire_));
}

void MoreCoinButton::Awake() {
    MonoBase::Awake();
    btn_ = GetGameObject().GetComponent<Engine::Button>();
}

void MoreCoinButton::Tick() {
    if (Engine::Button* b = btn_.Get()) b->SetEnabled(DataTutorial::IsTutMainCompleted().Value());
}

}  // namespace Game

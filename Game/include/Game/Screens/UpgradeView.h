/*
 * Two parallel upgrade tracks, bag and speed, share one set of widgets, one pair of sounds and one
 * level cap, while each keeps its own price, button handler and success step. The widgets arrive
 * once, at construction, and the prices can be read from outside but are set only within the
 * class.
 */
#pragma once
// The upgrades page: one more bag slot, one more walking-speed level, each for coins up to level 20.
#include <memory>

#include <Engine/Core/Object.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Core/MonoBase.h>

#include <Game/Screens/Upgrades.h>

namespace Game {

struct UpgradeViewParts {
    Engine::Ref<Engine::Button> upgradeBagBtn;
    Engine::Ref<Engine::GameObject> maxBagObj;
    Engine::Ref<Engine::Text> priceBagTxt;
    Engine::Ref<Engine::Button> upgradeSpeedBtn;
    Engine::Ref<Engine::GameObject> maxSpeedObj;
    Engine::Ref<Engine::Text> priceSpeedTxt;
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxSuccess;
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxFail;
};

class UpgradeView : public Ketterbol::Core::MonoBase {
public:
    explicit UpgradeView(UpgradeViewParts parts) : parts_(std::move(parts)) {}

    void SetUIBag();
    void SetUISpeed();
    void BtnUpgradeBag_OnClick();
    void BtnUpgradeSpeed_OnClick();
    void UpgradeBagSuccess();
    void UpgradeSpeedSuccess();
    double PriceBag() const { return priceBag_; }
    double PriceSpeed() const { return priceSpeed_; }

    // Starts at 20 from Upgrades::kMaxLevel but is a separate public copy, so changing it affects
    // this page alone.
    int32_t maxLevel = Upgrades::kMaxLevel;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refuse();

    UpgradeViewParts parts_;
    // Stays 0 until the class assigns it, so a PriceBag() of 0 can mean not set yet.
    double priceBag_ = 0;
    double priceSpeed_ = 0;
};

}  // namespace Game

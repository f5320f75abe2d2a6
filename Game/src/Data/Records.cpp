// Init of every saved record: defaults for members a file did not hold, then the first-run set-up.
//
// Init runs inside the record's first Instance, so it works on `this` and never goes through the
// static accessors (which would load the record again).
#include <cstdint>
#include <limits>

#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Data/DataAds.h>
#include <Game/Data/DataCharacterSkin.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataItem.h>
#include <Game/Data/DataMaster.h>
#include <Game/Data/DataSettings.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>

namespace Game {

void DataAds::Init() {
    DataBlock::Init();
    FillDefault(rewardEnabled_, true);
    FillDefault(interEnabled_, true);
    FillDefault(bannerEnabled_, true);
}

void DataCurrency::Init() {
    DataBlock::Init();
    FillDefault(coin_, 0.0);
}

void DataGame::Init() {
    DataBlock::Init();
    FillDefault(strength_, 1.0);
    FillDefault(rebirthLevel_, 1);
    FillDefault(bagLevel_, 1);
    FillDefault(speedLevel_, 1);
    FillDefault(strengthMulti_, 1.0f);
    FillDefault(coinMulti_, 1.0f);
    FillDefault(bagCapacity_, 3);
    FillDefault(bags_);
    FillDefault(bestMineLevel_, 0);
    FillDefault(bestPickaxeIndex_, 1);
    FillDefault(countAdsRebirth_, 0);
    isInitialized_ = true;
}

void DataItem::Init() {
    DataBlock::Init();
    FillDefault(datas_);
    if (isInitialized_) return;
    // New entries are created locked; entries a shorter file already held keep their state.
    for (const auto& item : FactoryItem::ItemConfigs()) Item(item.itemName);
    isInitialized_ = true;
}

void DataMaster::Init() {
    DataBlock::Init();
    // Saturates: a stored maximum (or a damaged file) must not wrap to a negative count.
    if (gameOpenCount_ < std::numeric_limits<int32_t>::max()) ++gameOpenCount_;
}

void DataSettings::Init() {
    DataBlock::Init();
    FillDefault(soundVolume_, 1.0f);
    FillDefault(musicVolume_, 1.0f);
    FillDefault(vibration_, true);
    FillDefault(sensitivity_, 45.0f);
}

void DataTutorial::Init() {
    DataBlock::Init();
    FillDefault(isTutMainCompleted_, false);
    FillDefault(isTutSoftBagFullCompleted_, false);
    FillDefault(isTutSoftSellItemCompleted_, false);
    FillDefault(isTutRebirthCompleted_, false);
    FillDefault(countTutBagFull_, 0);
    isInitialized_ = true;
}

void DataWeapon::Init() {
    DataBlock::Init();
    FillDefault(dataWeapons_);
    FillDefault(dataAuras_);
    const auto& weapons = FactoryWeapon::weaponConfigs();
    if (!isInitialized_) {
        // A shorter file (no flag) may already hold purchases: only missing entries are added, locked,
        // and only a missing equip choice is set, so nothing bought is taken back.
        for (const auto& weapon : weapons) Weapon(weapon.weaponName);
        if (!weapons.empty()) {
            Weapon(weapons.front().weaponName)->Unlock();
            if (!weaponEquipped_ || weaponEquipped_->empty()) weaponEquipped_ = weapons.front().weaponName;
        }
        for (const auto& aura : FactoryWeapon::auraConfigs()) Aura(aura.auraName);
        FillDefault(auraEquipped_, "");
        isInitialized_ = true;
    }
    FillDefault(weaponEquipped_,
                weapons.empty() ? std::string_view{} : std::string_view(weapons.front().weaponName));
    FillDefault(auraEquipped_, "");
}

void DataCharacterSkin::Init() {
    DataBlock::Init();
    static uint64_t loads = 0;
    loadId_ = ++loads;
    FillDefault(datas_);
    const auto& skins = FactoryCharacter::Skins();
    if (skins.empty()) {
        FillDefault(player_, "");
        return;
    }
    const auto& first = skins.front();
    if (!player_ || player_->empty()) player_ = first.name;
    // Every load: the starting skin is always owned.
    Skin(first.name)->Unlock();
}

}  // namespace Game

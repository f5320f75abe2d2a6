#pragma once
// Small fixtures for the game's data tests: content put in place of the shipped assets, and records
// forgotten between tests.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Runtime.h>

#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryConfig.h>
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

namespace GameTest {

inline Game::ItemConfig Item(std::string name, int mineLevel, float tier = 1.0f) {
    Game::ItemConfig item;
    item.itemName = std::move(name);
    item.mineLevel = mineLevel;
    item.tier = tier;
    return item;
}

inline Game::WeaponConfig Weapon(std::string name) {
    Game::WeaponConfig weapon;
    weapon.weaponName = std::move(name);
    return weapon;
}

inline Game::AuraConfig Aura(std::string name, float multiplier) {
    Game::AuraConfig aura;
    aura.auraName = std::move(name);
    aura.strengthMultiplier = multiplier;
    return aura;
}

inline Game::CharacterSkinConfig Skin(std::string assetName) {
    Game::CharacterSkinConfig skin;
    skin.name = std::move(assetName);
    skin.skinName = skin.name;
    return skin;
}

// A small content set: three items, three pickaxes, two auras, three skins.
inline void UseSmallContent() {
    auto items = std::make_shared<Game::FactoryItem>();
    items->itemConfigs_ = {Item("Pebble", 1), Item("Garnet", 2, 2.5f), Item("Relic", 3, 4.0f)};
    Game::FactoryItem::SetInstanceForTests(items);

    auto weapons = std::make_shared<Game::FactoryWeapon>();
    weapons->weaponConfigs_ = {Weapon("Wood"), Weapon("Stone"), Weapon("Iron")};
    weapons->auraConfigs_ = {Aura("Glow", 1.5f), Aura("Halo", 2.0f)};
    Game::FactoryWeapon::SetInstanceForTests(weapons);

    auto characters = std::make_shared<Game::FactoryCharacter>();
    characters->skinNormal_ = {Skin("SkinA"), Skin("SkinB"), Skin("SkinC")};
    Game::FactoryCharacter::SetInstanceForTests(characters);
}

// Records saved into a temporary data folder (never the player's), forgotten before and after each test.
// With `shipped` the settings come from the shipped assets, otherwise from UseSmallContent.
class RecordsTest : public testing::Test {
protected:
    explicit RecordsTest(bool shipped = false) : shipped_(shipped) {}

    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("gd-data-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        ::setenv("KT_DATA_DIR", dataDir_.c_str(), 1);
        runtime_ = std::make_unique<Engine::Runtime>();  // records live per runtime: a fresh set per test
        if (shipped_) {
            Engine::Resources::ClearCache();
            Game::FactoryConfig::SetInstanceForTests(nullptr);
            Game::FactoryItem::SetInstanceForTests(nullptr);
            Game::FactoryWeapon::SetInstanceForTests(nullptr);
            Game::FactoryCharacter::SetInstanceForTests(nullptr);
        } else {
            UseSmallContent();
        }
    }
    void TearDown() override {
        runtime_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<Engine::Runtime> runtime_;

private:
    bool shipped_;
};

}  // namespace GameTest

// Settings assets: rarities, reading JSON, and the lookups over the content lists.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Engine/Platform/Random.h>

#include <Game/Config/FactoryConfig.h>
#include <Game/Config/Formulas.h>
#include <Game/Config/MultiKeyDictionary.h>
#include <Game/Config/RarityType.h>

#include "GameTestSupport.h"

using namespace Game;

namespace {

// Checks how settings are read from JSON and how the content lists are searched by name, position
// and unlock state. The rarity and JSON tests work on plain objects. The Lookups tests run on the
// small test content from RecordsTest, where the static lookups of the Factory classes combine the
// current settings instance with the saved Data records, so replacing the instance, unlocking an
// entry or starting a new runtime changes their answers. The last test covers a two-key dictionary
// whose index operator inserts.
TEST(RarityType, NamesAndJson) {
    for (int i = 0; i < kRarityCount; ++i) {
        const auto r = static_cast<RarityType>(i);
        EXPECT_EQ(RarityFromString(ToString(r)), r);
        EXPECT_EQ(nlohmann::json(r).get<RarityType>(), r);
    }
    EXPECT_EQ(ToString(RarityType::OG), "OG");
    EXPECT_EQ(ToString(RarityType::Celestial), "Celestial");
    // Out of range gives an empty name here, whereas reading such a value from JSON throws.
    EXPECT_EQ(ToString(static_cast<RarityType>(11)), "");
    // JSON may give the rarity as a number as well as a name; 7 is accepted as Divine, while 11 is
    // refused below.
    EXPECT_EQ(nlohmann::json(7).get<RarityType>(), RarityType::Divine);
    EXPECT_THROW(nlohmann::json("Shiny").get<RarityType>(), std::invalid_argument);
    EXPECT_THROW(nlohmann::json(11).get<RarityType>(), std::invalid_argument);
}

TEST(FactoryConfig, RarityColoursAndEffects) {
    FactoryConfig config;
    config.commonColor_ = {0.1f, 0.1f, 0.1f, 1.0f};
    config.celestialColor_ = {0.9f, 0.8f, 1.0f, 1.0f};
    config.uncommonColor_ = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(config.GetColorRarity(RarityType::Celestial), config.celestialColor_);
    EXPECT_EQ(config.GetColorRarity(RarityType::Uncommon), config.uncommonColor_);
    // Values past either end get the common colour, which was set to differ from the other two so
    // that the fallback can be recognised.
    EXPECT_EQ(config.GetColorRarity(static_cast<RarityType>(11)), config.commonColor_);
    EXPECT_EQ(config.GetColorRarity(static_cast<RarityType>(-1)), config.commonColor_);

    config.vfxCommon_ = "c";
    config.vfxUncommon_ = "u";
    config.vfxRare_ = "r";
    config.vfxEpic_ = "e";
    config.vfxLegendary_ = "l";
    config.vfxMythic_ = "m";
    config.vfxSecret_ = "s";
    for (int i = 0; i < kRarityCount; ++i) {
        // One letter per rarity, in enum order: the first six have effects of their own, and from
        // index 6 on they share the secret one.
        const auto want = std::string(1, "curelmsssss"[i]);
        EXPECT_EQ(config.GetVfxRarity(static_cast<RarityType>(i)), want)
            << ToString(static_cast<RarityType>(i));
    }
    // Unlike colours, an unknown rarity ends at the secret effect and not at the common one.
    EXPECT_EQ(config.GetVfxRarity(static_cast<RarityType>(42)), "s");
}

TEST(SettingsJson, MissingKeysKeepClassDefaults) {
    // One key is given and differs from its default; the fields checked after it must keep their
    // member initialisers.
    const auto config = nlohmann::json::parse(R"({"_hpMineStart": 30})").get<FactoryConfig>();
    EXPECT_EQ(config.hpMineStart_, 30.0);
    EXPECT_EQ(config.hpMineGrowth_, 7.5f);
    EXPECT_EQ(config.strengthRibirthStart_, 14000.0);
    EXPECT_EQ(config.strengthRibirthGrowth_, 21.0);
    EXPECT_EQ(config.upgradeBagPriceBase_, 40.0);
    EXPECT_EQ(config.upgradeBagPriceGrowth_, 4.0f);
    EXPECT_EQ(config.upgradeBagSpeedBase_, 60.0);
    EXPECT_EQ(config.upgradeBagSpeedGrowth_, 3.5f);
    // The f suffix matters: 0.06 as a double is a different value from 0.06f, so the comparison
    // would fail without it.
    EXPECT_EQ(config.controlLookSensity_, 0.06f);

    // Defaults also apply inside list entries: an item with just a name gets tier 1 and the Common
    // rarity.
    const auto items =
        nlohmann::json::parse(R"({"_itemConfigs": [{"itemName": "Pebble"}]})").get<FactoryItem>();
    ASSERT_EQ(items.itemConfigs_.size(), 1u);
    EXPECT_EQ(items.itemConfigs_[0].tier, 1.0f);
    EXPECT_EQ(items.itemConfigs_[0].rarityType, RarityType::Common);

    const auto characters = nlohmann::json::parse("{}").get<FactoryCharacter>();
    EXPECT_TRUE(characters.skinNonIPEnable_);
    EXPECT_EQ(characters.scaleAnimatorSpeedMin_, 2.0f);
    EXPECT_EQ(characters.scaleAnimatorSpeedMax_, 0.5f);
    EXPECT_EQ(characters.scaleJumpMin_, 0.5f);
}

// A wrong value must be traceable to its place in the file, so the error starts with the path:
// list key, index in brackets, then field.
TEST(SettingsJson, ErrorsNameTheKeyPath) {
    struct Bad {
        const char* json;
        const char* message;
    };
    // The first case has a good entry before the bad one, so the path must say [1]. A mineLevel of
    // 1.5 is refused instead of being cut down to 1.
    const Bad cases[] = {
        {R"({"_itemConfigs": [{}, {"tier": "high"}]})",
         "_itemConfigs[1].tier: expected a number, found string"},
        {R"({"_itemConfigs": [{"rarityType": "Shiny"}]})",
         "_itemConfigs[0].rarityType: unknown rarity \"Shiny\""},
        {R"({"_itemConfigs": [{"mineLevel": 1.5}]})", "_itemConfigs[0].mineLevel: expected a whole number"},
        {R"({"_itemConfigs": {"itemName": "Pebble"}})", "_itemConfigs: expected a list, found object"},
        {R"({"_itemConfigs": [{"itemName": 3}]})", "_itemConfigs[0].itemName: expected a text, found number"},
    };
    for (const auto& c : cases) {
        try {
            nlohmann::json::parse(c.json).get<FactoryItem>();
            // Reached only when nothing was thrown; an exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const Json::ContentError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        // Three numbers are not accepted as a colour. Here just the path is checked, not the
        // wording.
        nlohmann::json::parse(R"({"_commonColor": [1, 1, 1]})").get<FactoryConfig>();
        ADD_FAILURE();
    } catch (const Json::ContentError& e) {
        EXPECT_EQ(e.Path(), "_commonColor");
    }
}

TEST(SettingsJson, WritesWhatItReads) {
    FactoryWeapon weapons;
    weapons.weaponConfigs_ = {GameTest::Weapon("Wood")};
    weapons.weaponConfigs_[0].rarityType = RarityType::OG;
    weapons.auraConfigs_ = {GameTest::Aura("Glow", 1.5f)};
    const nlohmann::json j = weapons;
    // The rarity is written as its name, so a saved file does not depend on the enum's order.
    EXPECT_EQ(j["_weaponConfigs"][0]["rarityType"], "OG");
    const auto back = j.get<FactoryWeapon>();
    EXPECT_EQ(back.weaponConfigs_[0].rarityType, RarityType::OG);
    EXPECT_EQ(back.auraConfigs_[0].strengthMultiplier, 1.5f);
}

using Lookups = GameTest::RecordsTest;

TEST_F(Lookups, NamesFindTheFirstMatch) {
    auto items = std::make_shared<FactoryItem>();
    // Pebble appears twice on purpose, to show which entry a name finds.
    items->itemConfigs_ = {GameTest::Item("Pebble", 1), GameTest::Item("Pebble", 2),
                           GameTest::Item("Ore", 0)};
    FactoryItem::SetInstanceForTests(items);
    // Comparing addresses shows that the lookup returns the list's own entry and not a copy.
    EXPECT_EQ(FactoryItem::GetItem("Pebble"), &items->itemConfigs_[0]);
    EXPECT_EQ(FactoryItem::GetItemIndex("Ore"), 2);
    EXPECT_EQ(FactoryItem::GetItem("pebble"), nullptr);  // ordinal: case counts
    // An unknown name gives null, -1 or a value of 0 depending on the call; none of them throws.
    EXPECT_EQ(FactoryItem::GetItemIndex("Nope"), -1);
    EXPECT_EQ(FactoryItem::GetCoin("Nope"), 0.0);
    EXPECT_EQ(FactoryItem::GetCoin("Ore"), Formulas::ItemCoin(0, 1.0f));

    EXPECT_EQ(FactoryWeapon::GetAura(""), nullptr);
    EXPECT_EQ(FactoryWeapon::GetAura("Halo")->strengthMultiplier, 2.0f);
    EXPECT_EQ(FactoryWeapon::GetWeapon("Iron"), &FactoryWeapon::weaponConfigs()[2]);
    EXPECT_EQ(FactoryCharacter::GetSkin("SkinB"), &FactoryCharacter::Skins()[1]);
    // Names are matched whole, so the ending of "SkinB" finds nothing.
    EXPECT_EQ(FactoryCharacter::GetSkin("B"), nullptr);
}

TEST_F(Lookups, ListPositionDrivesStrengthAndPrices) {
    // Entries are priced by where they stand in the list: Stone is second, so index 1 goes into
    // the formula. Reordering the list would change strengths and prices.
    EXPECT_EQ(FactoryWeapon::GetStrengthPerDig("Stone"), Formulas::StrengthPerDig(1));
    EXPECT_EQ(FactoryWeapon::GetPriceWeapon("Wood"), 0.0);
    EXPECT_EQ(FactoryWeapon::GetPriceWeapon("Stone"), 25.0);
    EXPECT_EQ(FactoryWeapon::GetPriceAura("Halo"), 7000.0);
}

TEST_F(Lookups, LowestLockedPriceFollowsListOrder) {
    DataWeapon::GetWeapon("Iron").Unlock();  // Wood is unlocked by the first run, Stone stays locked
    // Stone, at index 1, is still locked although Iron after it is not, so the search must stop at
    // the first locked entry and not count the unlocked ones.
    EXPECT_EQ(FactoryWeapon::GetPriceWeaponLowLocked(), Formulas::WeaponPrice(1));
    DataWeapon::GetWeapon("Stone").Unlock();
    // 0 is the answer when nothing is left to unlock.
    EXPECT_EQ(FactoryWeapon::GetPriceWeaponLowLocked(), 0.0);

    EXPECT_EQ(FactoryWeapon::GetPriceAuraLowLocked(), 500.0);
    DataWeapon::GetAura("Glow").Unlock();
    EXPECT_EQ(FactoryWeapon::GetPriceAuraLowLocked(), 7000.0);
}

TEST_F(Lookups, LowestLockedPriceAddsMissingEntries) {
    // A copy of the current asset, so Gold can be added without changing the instance in use until
    // it is replaced.
    auto weapons = std::make_shared<FactoryWeapon>(FactoryWeapon::Current());
    weapons->weaponConfigs_.push_back(GameTest::Weapon("Gold"));
    DataWeapon::GetWeapon("Stone").Unlock();
    DataWeapon::GetWeapon("Iron").Unlock();
    FactoryWeapon::SetInstanceForTests(weapons);  // a pickaxe the saved record has never seen
    // Wood, Stone and Iron are unlocked, so Gold at index 3 is the lowest locked pickaxe.
    EXPECT_EQ(FactoryWeapon::GetPriceWeaponLowLocked(), Formulas::WeaponPrice(3));
    // The record now has an entry for Gold, though nothing in this test added one directly.
    EXPECT_NE(DataWeapon::Instance().Weapon("Gold"), nullptr);
}

TEST_F(Lookups, HighestUnlockedItemValue) {
    EXPECT_EQ(FactoryItem::GetHighestPriceUnlocked(), 0.0);
    DataItem::GetItem("Garnet").Unlock();
    EXPECT_EQ(FactoryItem::GetHighestPriceUnlocked(), Formulas::ItemCoin(2, 2.5f));
    DataItem::GetItem("Pebble").Unlock();  // smaller: does not replace
    // The result is the highest value among the unlocked items, not the value of the latest one.
    EXPECT_EQ(FactoryItem::GetHighestPriceUnlocked(), Formulas::ItemCoin(2, 2.5f));
    DataItem::GetItem("Relic").Unlock();
    EXPECT_EQ(FactoryItem::GetHighestPriceUnlocked(), Formulas::ItemCoin(3, 4.0f));
}

TEST_F(Lookups, PlayerSkinFallsBackToTheFirst) {
    EXPECT_EQ(FactoryCharacter::GetPlayerSkin()->name, "SkinA");
    DataCharacterSkin::SetPlayer("SkinC");
    EXPECT_EQ(FactoryCharacter::GetPlayerSkin()->name, "SkinC");
    EXPECT_TRUE(FactoryCharacter::Skins()[2].IsPlayerCurrentSkin());
    // A saved name that is no longer in the list leads back to the first skin instead of null.
    DataCharacterSkin::SetPlayer("Removed skin");
    EXPECT_EQ(FactoryCharacter::GetPlayerSkin()->name, "SkinA");
}

TEST_F(Lookups, SkinUnlockState) {
    const auto& skins = FactoryCharacter::Skins();
    EXPECT_FALSE(FactoryCharacter::IsAllSkinUnlocked());
    // Data is the record's own entry: unlocking through it shows in the record.
    skins[1].Data().Unlock();
    EXPECT_TRUE(DataCharacterSkin::Get("SkinB").isUnlocked());

    Engine::Random::InitState(7);
    // SkinC is the one skin still locked, so twenty draws must all return it.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(FactoryCharacter::GetRandomSkinNotUnlocked()->name, "SkinC");
    skins[2].Data().Unlock();
    EXPECT_TRUE(FactoryCharacter::IsAllSkinUnlocked());
    EXPECT_EQ(FactoryCharacter::GetRandomSkinNotUnlocked(), nullptr);

    // A new runtime brings a new record and loads the asset anew; its entries follow the new record.
    runtime_ = std::make_unique<Engine::Runtime>();
    GameTest::UseSmallContent();  // the test content belongs to the run as well
    // Fetched again, because the earlier reference belongs to the asset of the previous run.
    const auto& again = FactoryCharacter::Skins();
    EXPECT_FALSE(again[2].Data().isUnlocked());
    again[2].Data().Unlock();
    EXPECT_TRUE(DataCharacterSkin::Get("SkinC").isUnlocked());
}

TEST_F(Lookups, RandomPicksCoverTheListAndRepeatWithTheSeed) {
    // Each round adds three letters: the first of the pickaxe, the first of the aura, and the
    // fifth of the skin name, which is what tells SkinA from SkinB. Forty rounds give 120 letters.
    auto draw = [] {
        std::string seq;
        for (int i = 0; i < 40; ++i) {
            seq += FactoryWeapon::GetWeaponRandom()->weaponName[0];
            seq += FactoryWeapon::GetRandomAura()->auraName[0];
            seq += FactoryCharacter::GetRandomSkin()->name[4];
        }
        return seq;
    };
    Engine::Random::InitState(3);
    const auto first = draw();
    Engine::Random::InitState(3);
    EXPECT_EQ(draw(), first);
    for (char c : std::string("WSIGHABC")) EXPECT_NE(first.find(c), std::string::npos) << c;

    // An empty list must give null instead of an index into nothing.
    FactoryWeapon::SetInstanceForTests(std::make_shared<FactoryWeapon>());
    EXPECT_EQ(FactoryWeapon::GetWeaponRandom(), nullptr);
    EXPECT_EQ(FactoryWeapon::GetRandomAura(), nullptr);
}

TEST(MultiKeyDictionary, ReadingAddsTheInnerDictionary) {
    MultiKeyDictionary<std::string, int, double> d;
    EXPECT_FALSE(d.ContainsKey("a", 1));
    EXPECT_TRUE(d.empty());  // ContainsKey adds nothing
    d["a"][1] = 2.5;
    EXPECT_TRUE(d.ContainsKey("a", 1));
    EXPECT_FALSE(d.ContainsKey("a", 2));
    EXPECT_TRUE(d["b"].empty());
    // The size counts outer keys: "a" from the write, and "b" from merely reading d["b"] above.
    EXPECT_EQ(d.size(), 2u);
}

}  // namespace

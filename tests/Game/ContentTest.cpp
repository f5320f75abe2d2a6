// The shipped content: what the game relies on is there, the formulas give the designed numbers, and
// the content check catches a broken copy.
#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/Paths.h>

#include <Game/Config/ContentCheck.h>
#include <Game/Config/FactoryAudio.h>
#include <Game/Config/FactoryMaterial.h>
#include <Game/Config/FactoryPrefab.h>
#include <Game/Config/Formulas.h>

#include "GameTestSupport.h"

using namespace Game;
namespace fs = std::filesystem;

namespace {

// Tests the settings assets that ship with the game, and the checker that guards them. The
// ShippedContent tests read the assets through the settings singletons and formulas, and compare
// them with what the game needs. The BrokenCopy tests copy the settings folder to a temporary
// directory, damage one file or more, and compare the checker's messages with the expected text.
// The last test also points the resource loader at that copy and has to set it back, since the
// loader's root and cache outlive the test.
class ShippedContent : public GameTest::RecordsTest {
protected:
    ShippedContent() : RecordsTest(true) {}
};

TEST_F(ShippedContent, PassesTheContentCheck) {
    const auto issues = CheckContent(Engine::Paths::AssetsPath());
    // Each issue becomes its own failure, so one run lists them all.
    for (const auto& issue : issues) ADD_FAILURE() << issue.Text();
}

TEST_F(ShippedContent, LoadsThroughTheSettingsSingletons) {
    // A missing asset quietly gives class defaults, and the growth of 7.5 is one of them, so the
    // values alone would not prove that the file was read. The error logged in that case would,
    // hence the count at the end.
    Engine::Log::Capture log;
    EXPECT_EQ(FactoryConfig::StrengthBase(), 14000.0);
    EXPECT_EQ(FactoryConfig::HpMineGrowth(), 7.5f);
    EXPECT_NE(FactoryConfig::Current().GetColorRarity(RarityType::Celestial),
              FactoryConfig::Current().GetColorRarity(RarityType::Common));
    EXPECT_EQ(FactoryPrefab::GameInit(), "GameInit");
    EXPECT_FALSE(FactoryAudio::SfxUIButtonClick().empty());
    EXPECT_FALSE(FactoryMaterial::MoveableObjectOK().empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(ShippedContent, IsACompleteGame) {
    const auto& items = FactoryItem::ItemConfigs();
    std::set<RarityType> rarities;
    int deepest = 0;
    // One slot for each of the levels 0 to 7; -1 means that no loot was seen there.
    std::vector<int> bestRarityOfLevel(8, -1);
    for (const auto& item : items) {
        rarities.insert(item.rarityType);
        deepest = std::max(deepest, item.mineLevel);
        // at() throws for a level above 7, and for a negative one, which the cast turns into a
        // huge index, so a stray level fails the test instead of writing outside the vector.
        auto& best = bestRarityOfLevel.at(static_cast<size_t>(item.mineLevel));
        best = std::max(best, static_cast<int>(item.rarityType));
    }
    EXPECT_EQ(rarities.size(), static_cast<size_t>(kRarityCount));
    EXPECT_GE(deepest + 1, 8) << "loot on at least levels 1 to 7 of 8";
    EXPECT_EQ(bestRarityOfLevel[0], -1) << "the first level has no loot";
    // Starts at 2 because level 1 has only the empty level 0 below it. The comparison is strict,
    // so a level without loot keeps its -1 and fails too.
    for (size_t level = 2; level < bestRarityOfLevel.size(); ++level) {
        EXPECT_GT(bestRarityOfLevel[level], bestRarityOfLevel[level - 1])
            << "rarity rises at level " << level;
    }

    // An assertion, because the next line reads index 1.
    ASSERT_GE(FactoryWeapon::weaponConfigs().size(), 8u);
    EXPECT_EQ(FactoryWeapon::GetPriceWeapon(FactoryWeapon::weaponConfigs()[1].weaponName), 25.0);
    EXPECT_GE(FactoryWeapon::auraConfigs().size(), 5u);
    EXPECT_NE(FactoryWeapon::GetAura("Cosmic Nebula"), nullptr);

    const auto& skins = FactoryCharacter::Skins();
    ASSERT_GE(skins.size(), 6u);
    // The first skin is the one the player starts with, so it must cost nothing and need neither
    // ads nor gems.
    EXPECT_EQ(skins[0].price, 0.0);
    EXPECT_FALSE(skins[0].isUnlockByAds || skins[0].isUnlockByGem);
    // Both ways of unlocking must occur among the skins, and at least one gem skin must have a
    // real price.
    EXPECT_TRUE(std::any_of(skins.begin(), skins.end(), [](const auto& s) { return s.isUnlockByAds; }));
    EXPECT_TRUE(std::any_of(skins.begin(), skins.end(),
                            [](const auto& s) { return s.isUnlockByGem && s.price > 0; }));
}

// The designed numbers of the first levels, pickaxes and auras, bit for bit.
TEST_F(ShippedContent, FormulaResultsOfTheFirstLevelsPickaxesAndAuras) {
    // Results are gathered first and compared in one loop, so each mismatch is reported with the
    // name of its row.
    struct Row {
        std::string what;
        double got;
        double want;
    };
    std::vector<Row> rows;
    const std::pair<const char*, double> coins[] = {
        {"Pebble", 6.0},        {"Coal Lump", 9.0},        {"Copper Nugget", 15.0},
        {"Quartz Shard", 24.0}, {"Iron Ore", 33.0},        {"Tin Nugget", 49.5},
        {"Silver Vein", 82.5},  {"Amethyst Geode", 132.0}, {"Jade Chunk", 181.5},
    };
    for (const auto& [name, want] : coins)
        rows.push_back({std::string("coin of ") + name, FactoryItem::GetCoin(name), want});
    const auto& w = FactoryWeapon::weaponConfigs();
    // About 1, 3.2, 10.24 and 32.768, each 3.2 times the one before, rounded to float precision.
    // They are written in hex because the last bit counts in the comparison below.
    const double strength[] = {1.0, 0x1.99999ap+1, 0x1.47ae16p+3, 0x1.0624dep+5};
    // The first pickaxe is free; after that each costs 5.5 times the previous one: 25, 137.5,
    // 756.25.
    const double price[] = {0.0, 25.0, 137.5, 756.25};
    for (size_t i = 0; i < 4; ++i) {
        rows.push_back({"strength of " + w[i].weaponName, FactoryWeapon::GetStrengthPerDig(w[i].weaponName),
                        strength[i]});
        rows.push_back(
            {"price of " + w[i].weaponName, FactoryWeapon::GetPriceWeapon(w[i].weaponName), price[i]});
    }
    const auto& a = FactoryWeapon::auraConfigs();
    // Each aura costs 14 times the one before it.
    const double auraPrice[] = {500.0, 7000.0, 98000.0};
    for (size_t i = 0; i < 3; ++i)
        rows.push_back(
            {"price of " + a[i].auraName, FactoryWeapon::GetPriceAura(a[i].auraName), auraPrice[i]});
    // From level 1 on, each level has 7.5 times the health of the previous one: 150, 1125, 8437.5.
    // The 50 of level 0 stands outside that row.
    const double hp[] = {50.0, 150.0, 1125.0, 8437.5};
    for (int i = 0; i < 4; ++i) {
        rows.push_back({"hp of level " + std::to_string(i),
                        Formulas::MineLevelHp(i, FactoryConfig::HpMineStart(), FactoryConfig::HpMineGrowth()),
                        hp[i]});
    }
    for (const auto& row : rows) {
        // Comparing bits is stricter than ==, which treats 0.0 and -0.0 as equal. On failure both
        // values are printed in hex, so a difference in the last bit can be seen.
        EXPECT_EQ(std::bit_cast<uint64_t>(row.got), std::bit_cast<uint64_t>(row.want))
            << row.what << ": " << std::hexfloat << row.got << " != " << row.want;
    }
}

// A copy of the shipped settings assets that a test can break.
class BrokenCopy : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's copies.
        root_ = fs::temp_directory_path() / ("gd-content-" + std::to_string(::getpid()));
        // Clears leftovers of an earlier run, and also lets a test call SetUp again to get a fresh
        // copy.
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(Engine::Paths::AssetsPath() / "ScriptableObjectSingleton",
                 root_ / "ScriptableObjectSingleton");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path File(const std::string& asset) const {
        return root_ / "ScriptableObjectSingleton" / (asset + ".json");
    }

    // The read stream is a temporary and closes before the file is written. The write stream
    // closes at the end of its statement, so a check made afterwards sees the complete file.
    void Edit(const std::string& asset, const std::function<void(nlohmann::json&)>& edit) const {
        auto j = nlohmann::json::parse(std::ifstream(File(asset)));
        edit(j);
        std::ofstream(File(asset)) << j.dump(2);
    }

    std::vector<std::string> Issues(const ContentCheckOptions& options = {}) const {
        std::vector<std::string> texts;
        for (const auto& issue : CheckContent(root_, options)) texts.push_back(issue.Text());
        return texts;
    }

    fs::path root_;
};

using testing::Contains;
using testing::HasSubstr;

TEST_F(BrokenCopy, UntouchedCopyPasses) {
    // The baseline for the tests below: an issue they find comes from their own edit, not from
    // copying.
    EXPECT_THAT(Issues(), testing::IsEmpty());
}

TEST_F(BrokenCopy, ReportsWhatTheGameReliesOn) {
    // expected is the whole message: asset name, path to the value, then the problem.
    struct Break {
        const char* asset;
        std::function<void(nlohmann::json&)> edit;
        const char* expected;
    };
    const Break breaks[] = {
        {"Game.FactoryItem", [](auto& j) { j["_itemConfigs"][1]["itemName"] = "Pebble"; },
         "Game.FactoryItem: _itemConfigs[1].itemName: duplicate name \"Pebble\", first at [0]"},
        {"Game.FactoryItem", [](auto& j) { j["_itemConfigs"] = nlohmann::json::array(); },
         "Game.FactoryItem: _itemConfigs: the loot list is empty"},
        {"Game.FactoryItem",
         [](auto& j) {
             // Moves the loot of level 1 to level 2, so the list stays filled but one level is
             // left empty.
             for (auto& i : j["_itemConfigs"])
                 if (i["mineLevel"] == 1) i["mineLevel"] = 2;
         },
         "Game.FactoryItem: _itemConfigs: no loot item on level 1"},
        {"Game.FactoryItem", [](auto& j) { j["_itemConfigs"][0]["mineLevel"] = 0; },
         "Game.FactoryItem: _itemConfigs[0].mineLevel: level 0 has no loot spawn points (loot sits on levels "
         "1 to 7)"},
        {"Game.FactoryItem", [](auto& j) { j["_itemConfigs"][2]["teir"] = 3; },
         "Game.FactoryItem: _itemConfigs[2].teir: unknown key (misspelt? it is ignored)"},
        {"Game.FactoryItem", [](auto& j) { j["_itemConfigs"][3]["rarityType"] = "Shiny"; },
         "Game.FactoryItem: _itemConfigs[3].rarityType: unknown rarity \"Shiny\""},
        {"Game.FactoryWeapon",
         [](auto& j) { j["_weaponConfigs"] = nlohmann::json::array({j["_weaponConfigs"][0]}); },
         "Game.FactoryWeapon: _weaponConfigs: 1 pickaxe(s); the tutorial needs at least 2"},
        {"Game.FactoryWeapon", [](auto& j) { j["_auraConfigs"] = nlohmann::json::array(); },
         "Game.FactoryWeapon: _auraConfigs: the aura list is empty"},
        {"Game.FactoryWeapon", [](auto& j) { j["_auraConfigs"][1]["strengthMultiplier"] = 0; },
         "Game.FactoryWeapon: _auraConfigs[1].strengthMultiplier: must be above 0, is 0"},
        {"Game.FactoryCharacter", [](auto& j) { j["_skinNormal"] = nlohmann::json::array(); },
         "Game.FactoryCharacter: _skinNormal: the skin list is empty; the first skin is the starting skin"},
        {"Game.FactoryCharacter", [](auto& j) { j["_skinNormal"][4]["name"] = j["_skinNormal"][2]["name"]; },
         "Game.FactoryCharacter: _skinNormal[4].name: duplicate name \"SkinRobot\", first at [2]"},
        {"Game.FactoryConfig", [](auto& j) { j.erase("_ogColor"); },
         "Game.FactoryConfig: _ogColor: no rarity colour given"},
        {"Game.FactoryConfig", [](auto& j) { j["_hpMineGrowth"] = "fast"; },
         "Game.FactoryConfig: _hpMineGrowth: expected a number, found string"},
        {"Game.FactoryPrefab", [](auto& j) { j["_gameInit"] = ""; },
         "Game.FactoryPrefab: _gameInit: no template given"},
    };
    for (const auto& b : breaks) {
        // A new copy for each row; otherwise the damage of earlier rows would still be there and
        // could hide or change the message.
        SetUp();
        Edit(b.asset, b.edit);
        // Contains, not an exact list, since one break may cause further issues beside the
        // expected one.
        EXPECT_THAT(Issues(), Contains(b.expected)) << b.expected;
    }
}

TEST_F(BrokenCopy, MissingAndMalformedFiles) {
    fs::remove(File("Game.FactoryAudio"));
    // The text ends before the value, so the file exists but cannot be parsed.
    std::ofstream(File("Game.FactoryMaterial")) << "{ \"_moveableObjectOK\": ";
    // One check reports both files, so a bad file must not stop the others from being examined.
    const auto issues = Issues();
    EXPECT_THAT(issues, Contains(HasSubstr("Game.FactoryAudio: missing file")));
    EXPECT_THAT(issues, Contains(HasSubstr("Game.FactoryMaterial: not valid JSON")));
}

TEST_F(BrokenCopy, UnknownTemplatesWhenARegistryIsGiven) {
    ContentCheckOptions options;
    // Stands in for a registry that knows every template but one. The exact match below then shows
    // that the other template names raise nothing.
    options.templateExists = [](std::string_view name) { return name != "Pickaxe/IronPickaxe"; };
    EXPECT_THAT(Issues(options), testing::ElementsAre("Game.FactoryWeapon: _weaponConfigs[3].prefab: "
                                                      "template \"Pickaxe/IronPickaxe\" is not registered"));
}

TEST_F(BrokenCopy, MissingSettingsAssetUsesClassDefaultsUntilItAppears) {
    fs::remove(File("Game.FactoryConfig"));
    Engine::Resources::SetRoot(root_);
    // Without this, an asset loaded earlier from the shipped folder could be served from the cache
    // and the missing file would go unnoticed.
    Engine::Resources::ClearCache();
    Engine::Runtime rt;  // the settings assets of a run
    {
        // The capture ends with this block, before the file is put back.
        Engine::Log::Capture log;
        EXPECT_EQ(FactoryConfig::HpMineStart(), 20.0);
        EXPECT_TRUE(log.Contains("ScriptableObjectSingleton/Game.FactoryConfig", Engine::LogLevel::Error));
    }
    // Written while the same runtime is alive: the next read must find it, so a failed load may
    // not be remembered as final.
    std::ofstream(File("Game.FactoryConfig")) << R"({"_hpMineStart": 30})";
    EXPECT_EQ(FactoryConfig::HpMineStart(), 30.0);
    // The new file gives just the start value, so the growth still comes from the class default.
    EXPECT_EQ(FactoryConfig::HpMineGrowth(), 7.5f);

    // Later tests in this process need the shipped assets again, and nothing cached from the
    // temporary copy may remain.
    Engine::Resources::SetRoot({});
    Engine::Resources::ClearCache();
}

}  // namespace

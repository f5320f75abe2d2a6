// A scripted headless run of the game scene buys a pickaxe, upgrades the bag and rebirths, pressing the
// HUD's and the pages' buttons by their object names.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <Engine/Core/Runtime.h>

#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>

#include "HeadlessPlay.h"

namespace fs = std::filesystem;

namespace {

TEST(ScriptedPlay, PressesByNameBuyUpgradeAndRebirth) {
    const fs::path dir = fs::temp_directory_path() / ("delve-scripted-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    ::setenv("KT_DATA_DIR", (dir / "data").c_str(), 1);
    {
        // A player past the tutorial with coins for a pickaxe and a bag slot and strength for a rebirth.
        Engine::Runtime runtime;
        Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        Game::DataTutorial::Save();
        Game::DataCurrency::Coin().SetValue(100);
        Game::DataCurrency::Save();
        Game::DataGame::Strength().SetValue(14000);
        Game::DataGame::Save();
    }
    std::ofstream(dir / "input.json") << R"([
        {"frame": 10, "press": "BtnPickaxe"},
        {"frame": 30, "press": "BtnBuyPickaxe2"},
        {"frame": 35, "press": "BtnClosePickaxe"},
        {"frame": 60, "press": "BtnUpgrade"},
        {"frame": 80, "press": "BtnUpgradeBag"},
        {"frame": 85, "press": "BtnCloseUpgrade"},
        {"frame": 110, "press": "BtnRebirth"},
        {"frame": 130, "press": "BtnRebirthNow"}
    ])";
    Delve::Headless::Options options;
    options.run.scene = 2;
    options.run.dataDir = (dir / "data").string();
    options.frames = 180;
    options.input = (dir / "input.json").string();
    options.state = (dir / "state.json").string();
    const HeadlessPlay::Played played = HeadlessPlay::Play(options);
    ASSERT_EQ(played.status, 0) << played.err;
    const nlohmann::json& state = played.state;
    EXPECT_EQ(state["pickaxe"], "Stone Pickaxe");
    EXPECT_EQ(state["coins"], 100 - 25 - 40);
    EXPECT_EQ(state["bagCapacity"], 4);
    EXPECT_EQ(state["rebirthLevel"], 2);
    EXPECT_EQ(state["strength"], 1);
    ::unsetenv("KT_DATA_DIR");
    fs::remove_all(dir);
}

}  // namespace

// The game's loop played by the headless runner's input replay from the full start-up, the way a player past
// the tutorial plays it: a pickaxe bought, two levels dug through, three finds collected into a full bag,
// surfacing, the sale, the reward ads, every page opened and closed, purchases, upgrades, a skin, the
// settings' toggles, home and back; then a relaunch over the same data folder keeps what was written.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>

#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>

#include "HeadlessPlay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// At 60 frames a second; the game scene's first frame is about 510. The player starts at (0, 0, 12) and
// walks to the shaft, digs where it stands until level 2's first block (about frame 1620), walks to three
// of its spawn points, surfaces and walks to the sell stand at (-8, 6). A rewarded ad is on screen 3 s.
const json kLoop = json::parse(R"([
    {"frame": 480, "press": "BtnPlay"},
    {"frame": 520, "press": "BtnPickaxe"},
    {"frame": 550, "press": "BtnBuyPickaxe2"},
    {"frame": 580, "press": "BtnClosePickaxe"},
    {"frame": 620, "move": [0, 1]},
    {"frame": 781, "move": [0, 0]},
    {"frame": 1720, "move": [0.581, 0.814]},
    {"frame": 1840, "move": [0, 0], "press": "BtnCollect"},
    {"frame": 1860, "move": [-1, 0]},
    {"frame": 2000, "move": [0, 0], "press": "BtnCollect"},
    {"frame": 2020, "move": [-0.164, 0.986]},
    {"frame": 2100, "move": [0, 0], "press": "BtnCollect"},
    {"frame": 2120, "press": "BtnSurface"},
    {"frame": 2160, "move": [0.8, 0.6]},
    {"frame": 2294, "move": [0, 0]},
    {"frame": 2520, "press": "BtnMoreCoin"},
    {"frame": 2580, "press": "BtnMoreCoinGet"},
    {"frame": 2820, "press": "BtnCoinShop"},
    {"frame": 2880, "press": "BtnCoinShopFree"},
    {"frame": 3120, "press": "BtnCloseCoinShop"},
    {"frame": 3180, "press": "BtnPickaxe"},
    {"frame": 3240, "press": "BtnBuyPickaxe3"},
    {"frame": 3300, "press": "BtnEquipPickaxe2"},
    {"frame": 3360, "press": "BtnEquipPickaxe3"},
    {"frame": 3420, "press": "BtnClosePickaxe"},
    {"frame": 3480, "press": "BtnAura"},
    {"frame": 3540, "press": "BtnBuyAura1"},
    {"frame": 3600, "press": "BtnCloseAura"},
    {"frame": 3660, "press": "BtnUpgrade"},
    {"frame": 3720, "press": "BtnUpgradeBag"},
    {"frame": 3780, "press": "BtnUpgradeSpeed"},
    {"frame": 3840, "press": "BtnCloseUpgrade"},
    {"frame": 3900, "press": "BtnItemIndex"},
    {"frame": 3960, "press": "BtnCloseItemIndex"},
    {"frame": 4020, "press": "BtnSkin"},
    {"frame": 4080, "press": "SkinCell1"},
    {"frame": 4140, "press": "BtnSkinFree"},
    {"frame": 4380, "press": "SkinCell0"},
    {"frame": 4440, "press": "BtnSkinEquip"},
    {"frame": 4500, "press": "BtnCloseSkin"},
    {"frame": 4560, "press": "BtnSettings"},
    {"frame": 4620, "press": "BtnToggleMusic"},
    {"frame": 4650, "press": "BtnToggleSound"},
    {"frame": 4680, "press": "BtnToggleVibration"},
    {"frame": 4710, "press": "BtnToggleMusic"},
    {"frame": 4740, "press": "BtnCloseSettings"},
    {"frame": 4800, "press": "BtnRebirth"},
    {"frame": 4860, "press": "BtnCloseRebirth"},
    {"frame": 4920, "press": "BtnChangeWeapon"},
    {"frame": 4980, "press": "BtnSettings"},
    {"frame": 5040, "press": "BtnHome"},
    {"frame": 5340, "press": "BtnPlay"}
])");
constexpr int64_t kLoopFrames = 5600;

class LoopPlay : public ::testing::Test {
protected:
    HeadlessPlay::Played Play(const json& script, int64_t frames) {
        std::ofstream(dir_ / "input.json") << script.dump();
        Delve::Headless::Options options;
        options.run.scene = 0;
        options.run.dataDir = (dir_ / "data").string();
        options.frames = frames;
        options.input = (dir_ / "input.json").string();
        options.state = (dir_ / "state.json").string();
        fs::remove(options.state);
        return HeadlessPlay::Play(options);
    }

    HeadlessPlay::ScratchFolder scratch_{"delve-loop"};
    const fs::path& dir_ = scratch_.path;
};

TEST_F(LoopPlay, ALongSessionRunsCleanAndARelaunchKeepsWhatWasWritten) {
    {
        // Where the tutorial leaves a player: done, 25 coins for the stone pickaxe, strength 26.
        ::setenv("KT_DATA_DIR", (dir_ / "data").c_str(), 1);
        Engine::Runtime runtime;
        Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        Game::DataTutorial::Save();
        Game::DataCurrency::Coin().SetValue(25);
        Game::DataCurrency::Save();
        Game::DataGame::Strength().SetValue(26);
        Game::DataGame::Save();
        ::unsetenv("KT_DATA_DIR");
    }
    Engine::Log::Capture log;
    // Every press found its button: each page opened, and closed again (a press on a covered button, or on
    // one that is not there, stops the run).
    const HeadlessPlay::Played played = Play(kLoop, kLoopFrames);
    ASSERT_EQ(played.status, 0) << played.err;
    const json& state = played.state;
    EXPECT_EQ(state["scene"], 2);
    EXPECT_EQ(state["level"], 0);
    EXPECT_EQ(state["bestMineLevel"], 1);
    EXPECT_EQ(state["bag"], json::array());
    EXPECT_EQ(state["bagCapacity"], 4);
    EXPECT_EQ(state["pickaxe"], "Copper Pickaxe");
    EXPECT_GT(state["strength"].get<double>(), 26.0);
    EXPECT_GT(state["coins"].get<double>(), 0.0);
    // Back from home: standing at the start, on the surface.
    EXPECT_NEAR(state["player"][0].get<double>(), 0.0, 0.01);
    EXPECT_NEAR(state["player"][1].get<double>(), 0.0, 0.05);
    EXPECT_NEAR(state["player"][2].get<double>(), 12.0, 0.01);
    // A clean run: nothing logged as an error, no warning beyond the development teardown report.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    for (const Engine::Log::Capture::Line& line : log.Lines()) {
        if (line.level == Engine::LogLevel::Warning) {
            EXPECT_EQ(line.text.rfind("Runtime teardown:", 0), 0u) << line.text;
        }
    }

    // The relaunch: the purchases wrote coins, weapons and strength at once.
    const HeadlessPlay::Played again = Play(json::parse(R"([{"frame": 480, "press": "BtnPlay"}])"), 600);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.state["scene"], 2);
    EXPECT_TRUE(again.state["tutorialMainCompleted"].get<bool>());
    EXPECT_EQ(again.state["pickaxe"], "Copper Pickaxe");
    EXPECT_EQ(again.state["strength"], state["strength"]);
    EXPECT_GT(again.state["coins"].get<double>(), 0.0);
}

}  // namespace

// The tutorial played from a fresh save by the headless runner's input replay, from the full start-up, with
// the stick and presses only: the seven steps as the logging server receives them, the sale, the purchase,
// the banner, the toast and the records on disk; and a run left mid-way, after which the next run over the
// same data folder starts the tutorial again.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>

#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>

#include "HeadlessPlay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The whole tutorial at 60 frames a second. The camera looks along -z: the stick's x pushes toward -x, its
// y toward -z. The player starts at (0, 0, 12); level 0's column is at the origin, the first loot of level 1
// at (-5, -16, -7), the sell stand at (-8, 6), the pickaxe stand at (8, 6).
const json kScript = json::parse(R"([
    {"frame": 480, "press": "BtnPlay"},
    {"frame": 520, "move": [0, 1]},
    {"frame": 681, "move": [0, 0]},
    {"frame": 1500, "move": [0.581, 0.814]},
    {"frame": 1620, "move": [0, 0], "press": "BtnCollect"},
    {"frame": 1640, "press": "BtnSurface"},
    {"frame": 1660, "move": [0, 1]},
    {"frame": 1821, "move": [0, 0]},
    {"frame": 1960, "move": [0.8, -0.6]},
    {"frame": 2090, "move": [0, 0]},
    {"frame": 2130, "move": [-1, -0.02]},
    {"frame": 2330, "move": [0, 0]},
    {"frame": 2400, "press": "BtnBuyPickaxe2"},
    {"frame": 2480, "press": "BtnPickaxe"},
    {"frame": 2500, "press": "BtnClosePickaxe"}
])");
constexpr int64_t kWholeRun = 2560;
// Frozen at the loot: the stick still held, the collect button not yet pressed.
constexpr int64_t kAtTheLoot = 1620;
// Sold, on the way to the pickaxe stand: after surfacing the player stood over level 0's column for 2 s.
constexpr int64_t kAfterTheSale = 2120;

class TutorialPlay : public ::testing::Test {
protected:
    // The script's first `frames` frames over the data folder.
    HeadlessPlay::Played Play(int64_t frames) {
        json entries = json::array();
        for (const json& entry : kScript)
            if (entry["frame"].get<int64_t>() < frames) entries.push_back(entry);
        std::ofstream(dir_ / "input.json") << entries.dump();
        Delve::Headless::Options options;
        options.run.scene = 0;
        options.run.dataDir = (dir_ / "data").string();
        options.frames = frames;
        options.input = (dir_ / "input.json").string();
        options.state = (dir_ / "state.json").string();
        fs::remove(options.state);
        return HeadlessPlay::Play(options);
    }

    bool RecordOnDisk(std::string_view name) const {
        return fs::exists(dir_ / "data" / "Ketterbol.Data" / name);
    }

    HeadlessPlay::ScratchFolder scratch_{"delve-tutorial"};
    const fs::path& dir_ = scratch_.path;
};

// "tutorial_start 1" ... from the game events the logging server received.
std::vector<std::string> TutorialSteps(const json& state) {
    std::vector<std::string> out;
    const std::string prefix = "server log log_evt ";
    for (const std::string& event : state["kitEvents"].get<std::vector<std::string>>()) {
        if (event.rfind(prefix + "tutorial_", 0) != 0) continue;
        std::string step = event.substr(prefix.size());
        const auto eq = step.find(" step=");
        if (eq != std::string::npos) step.replace(eq, 6, " ");
        out.push_back(step);
    }
    return out;
}

std::vector<std::string> Steps(std::initializer_list<const char*> steps) {
    return {steps.begin(), steps.end()};
}

std::vector<std::string> AdRequests(const json& state, std::string_view prefix) {
    std::vector<std::string> out;
    for (const std::string& r : state["adRequests"].get<std::vector<std::string>>())
        if (r.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
}

double Distance2D(const json& player, double x, double z) {
    return std::hypot(player[0].get<double>() - x, player[2].get<double>() - z);
}

const std::vector<std::string> kAllSteps =
    Steps({"tutorial_start 1", "tutorial_start 2", "tutorial_start 3", "tutorial_start 4", "tutorial_start 4",
           "tutorial_start 5", "tutorial_start 6", "tutorial_done 7"});

TEST_F(TutorialPlay, AFreshSaveIsLedThroughTheTutorialByTheStickAndPresses) {
    Engine::Log::Capture log;
    const HeadlessPlay::Played played = Play(kWholeRun);
    // The last two presses reach the HUD's pickaxe button and the page's close button: the side groups are
    // shown and the tutorial's page was closed (a press on a covered button stops the run).
    ASSERT_EQ(played.status, 0) << played.err;
    const json& state = played.state;
    EXPECT_EQ(state["scene"], 2);
    EXPECT_EQ(TutorialSteps(state), kAllSteps);
    EXPECT_TRUE(state["tutorialMainCompleted"].get<bool>());
    EXPECT_EQ(state["coins"], 0);
    EXPECT_EQ(state["pickaxe"], "Stone Pickaxe");
    EXPECT_EQ(state["bag"], json::array());
    EXPECT_TRUE(log.Contains("Toast: Tutorial successfully!"));
    // No interstitial for level 0's third block.
    EXPECT_EQ(AdRequests(state, "show INTER"), std::vector<std::string>{});
    // The banner: hidden by the game scene during the tutorial, shown once at its end and last.
    const std::vector<std::string> banner = AdRequests(state, "show BANNER");
    ASSERT_EQ(banner.size(), 1u);
    const auto requests = state["adRequests"].get<std::vector<std::string>>();
    const auto lastBanner = std::find_if(requests.rbegin(), requests.rend(),
                                         [](const std::string& r) { return r.find(" BANNER ") != r.npos; });
    ASSERT_NE(lastBanner, requests.rend());
    EXPECT_EQ(*lastBanner, "show BANNER local-banner");
    EXPECT_GE(std::count(requests.begin(), requests.end(), "hide BANNER local-banner"), 2);

    // Written at once by the purchase and the tutorial's end (the runner never quits the application).
    ASSERT_TRUE(RecordOnDisk(Game::DataTutorial::kQualifiedName));
    ::setenv("KT_DATA_DIR", (dir_ / "data").c_str(), 1);
    Engine::Runtime reader;
    EXPECT_TRUE(Game::DataTutorial::IsTutMainCompleted().Value());
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), 0.0);
    EXPECT_EQ(Game::DataWeapon::WeaponEquipped(), "Stone Pickaxe");
}

TEST_F(TutorialPlay, StepsOnTheWayAndARunLeftMidWayStartsOverNextTime) {
    // Touching the loot froze the player short of it, the stick still held; the loot hint was logged.
    const HeadlessPlay::Played atLoot = Play(kAtTheLoot);
    ASSERT_EQ(atLoot.status, 0) << atLoot.err;
    EXPECT_EQ(TutorialSteps(atLoot.state), Steps({"tutorial_start 1", "tutorial_start 2"}));
    EXPECT_LT(atLoot.state["player"][1].get<double>(), -3.0);
    EXPECT_LT(Distance2D(atLoot.state["player"], 0, 0), 7.6);
    EXPECT_GT(Distance2D(atLoot.state["player"], -5, -7), 1.0);
    EXPECT_EQ(atLoot.state["bag"], json::array());
    const double strength = atLoot.state["strength"].get<double>();
    EXPECT_GT(strength, 1.0);

    // Quit after the sale: 25 coins, and standing over level 0's column after step 3 dug nothing.
    fs::remove_all(dir_ / "data");
    const HeadlessPlay::Played midWay = Play(kAfterTheSale);
    ASSERT_EQ(midWay.status, 0) << midWay.err;
    EXPECT_EQ(TutorialSteps(midWay.state),
              Steps({"tutorial_start 1", "tutorial_start 2", "tutorial_start 3", "tutorial_start 4",
                     "tutorial_start 4", "tutorial_start 5"}));
    EXPECT_EQ(midWay.state["coins"], 25);
    EXPECT_EQ(midWay.state["bag"], json::array());
    EXPECT_EQ(midWay.state["strength"].get<double>(), strength);
    EXPECT_EQ(midWay.state["pickaxe"], "Wooden Pickaxe");
    EXPECT_FALSE(midWay.state["tutorialMainCompleted"].get<bool>());
    // Only the completion is saved, at the tutorial's end.
    EXPECT_FALSE(RecordOnDisk(Game::DataTutorial::kQualifiedName));

    // The next run over the same folder starts from step 1 with the starting values and plays through.
    const HeadlessPlay::Played again = Play(kWholeRun);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(TutorialSteps(again.state), kAllSteps);
    EXPECT_EQ(again.state["coins"], 0);
    EXPECT_EQ(again.state["strength"].get<double>(), strength);
    EXPECT_EQ(again.state["pickaxe"], "Stone Pickaxe");
    EXPECT_TRUE(RecordOnDisk(Game::DataTutorial::kQualifiedName));
}

}  // namespace

// The lookout's ladder in the game scene, climbed by the headless runner's input replay: the stick held
// toward it climbs to the platform; a jump while pulling away drops back to the ground.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "HeadlessPlay.h"

namespace fs = std::filesystem;

namespace {

struct Climb {
    const char* name;
    const char* input;  // after the teleport to the ladder's foot at frame 5
    float height;       // of the player's feet at the end
};

TEST(LadderClimb, TheInputReplayClimbsTheLookoutLadder) {
    const fs::path dir = fs::temp_directory_path() / ("delve-ladder-" + std::to_string(::getpid()));
    for (const Climb& c : {
             Climb{"stick held toward the ladder",
                   R"({"frame": 10, "move": [0, 1]}, {"frame": 130, "move": [0, 0]})", 5.01f},
             // Letting go of the stick holds the character where it is on the ladder.
             Climb{"let go half way", R"({"frame": 10, "move": [0, 1]}, {"frame": 60, "move": [0, 0]})",
                   3.06f},
             Climb{"jump off half way, pulling away",
                   R"({"frame": 10, "move": [0, 1]}, {"frame": 60, "move": [0, -1], "jump": true},
                      {"frame": 62, "jump": false}, {"frame": 80, "move": [0, 0]})",
                   0.01f},
             Climb{"no stick", R"({"frame": 130, "move": [0, 0]})", 0.01f},
         }) {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "input.json")
            << R"([{"frame": 5, "teleport": [-23, 0, -20.5]}, )" << c.input << "]";
        Delve::Headless::Options options;
        options.run.scene = 2;
        options.run.dataDir = (dir / "data").string();
        options.frames = 240;
        options.input = (dir / "input.json").string();
        options.state = (dir / "state.json").string();
        const HeadlessPlay::Played played = HeadlessPlay::Play(options);
        ASSERT_EQ(played.status, 0) << c.name << ": " << played.err;
        const nlohmann::json& state = played.state;
        EXPECT_NEAR(state["player"][1].get<float>(), c.height, 0.01f) << c.name;
        // Held on the ladder's line across its face the whole way.
        EXPECT_NEAR(state["player"][0].get<float>(), -23, 0.01f) << c.name;
    }
    ::unsetenv("KT_DATA_DIR");
    fs::remove_all(dir);
}

}  // namespace

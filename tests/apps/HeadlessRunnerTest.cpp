// The headless runner in-process, on a small scene of its own: input replay through the devices, the UI
// event system and the player's motor, the state file, and the errors of each kind of bad entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <Engine/Core/Core.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Ui/Ui.h>

#include <Game/Data/DataCurrency.h>
#include <Ketterbol/Kcc/KccMotor.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/TorvelSdk.h>

#include "InputScript.h"
#include "Runner.h"

namespace {

namespace fs = std::filesystem;
using Delve::Headless::InputEntry;
using Delve::Headless::ReadInputScript;

// ---- the input script

TEST(InputScript, ReadsEveryKindOfEntryInOrder) {
    std::string error;
    // Two entries share frame 0, which is allowed; only a step back to an earlier frame is
    // refused.
    const auto entries = ReadInputScript(R"([
        {"frame": 0, "move": [1, -0.5], "jump": true},
        {"frame": 0, "look": [2, 3]},
        {"frame": 4, "press": "Play", "teleport": [1, 2, 3], "jump": false}
    ])",
                                         10, error);
    // Stops the test here on failure, because the lines below dereference the result.
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 3u);
    const InputEntry& a = (*entries)[0];
    EXPECT_EQ(a.frame, 0);
    EXPECT_EQ(*a.move, Engine::Vector2(1, -0.5f));
    EXPECT_TRUE(*a.jump);
    // Keys the entry did not give stay empty, which is different from a given zero or false.
    EXPECT_FALSE(a.look || a.press || a.teleport);
    EXPECT_EQ(*(*entries)[1].look, Engine::Vector2(2, 3));
    const InputEntry& c = (*entries)[2];
    // The index is the place in the list, counted from 0, and is the number that error messages
    // print after "entry".
    EXPECT_EQ(c.index, 2);
    EXPECT_EQ(*c.press, "Play");
    EXPECT_EQ(*c.teleport, Engine::Vector3(1, 2, 3));
    // An explicit false is a value that is present, and it releases the button. An absent key
    // leaves jump as it was.
    EXPECT_FALSE(*c.jump);
}

TEST(InputScript, RefusesEachKindOfBadEntryNamingIt) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The run is 10 frames long, so frames 0 to 9 are valid. An entry without a whole-number frame
    // is named by its index alone, otherwise by both. 1e300 is a valid double but lies far beyond
    // the range of a float, hence the "(finite)" in its message.
    const Case cases[] = {
        {"[{\"frame\": 0", "not valid JSON"},
        {R"({"frame": 0})", "expected a list of entries"},
        {R"([3])", "entry 0: expected an object"},
        {R"([{"move": [0, 1]}])", "entry 0: \"frame\": expected a whole number"},
        {R"([{"frame": 1.5}])", "entry 0: \"frame\": expected a whole number"},
        {R"([{"frame": -1}])", "entry 0 (frame -1): \"frame\": must be 0 or more"},
        {R"([{"frame": 0}, {"frame": 2, "jmp": true}])", "entry 1 (frame 2): unknown key \"jmp\""},
        {R"([{"frame": 0, "move": [1]}])", "entry 0 (frame 0): \"move\": expected a list of 2 numbers"},
        {R"([{"frame": 0, "move": [1, "x"]}])", "\"move\": expected a list of 2 numbers"},
        {R"([{"frame": 0, "look": {"x": 1, "y": 2}}])", "\"look\": expected a list of 2 numbers"},
        {R"([{"frame": 0, "teleport": [1, 2]}])", "\"teleport\": expected a list of 3 numbers"},
        {R"([{"frame": 0, "teleport": [1, 2, 1e300]}])",
         "\"teleport\": expected a list of 3 numbers (finite)"},
        {R"([{"frame": 0, "jump": 1}])", "\"jump\": expected true or false"},
        {R"([{"frame": 0, "press": ""}])", "\"press\": expected the name of a button"},
        {R"([{"frame": 0, "press": 7}])", "\"press\": expected the name of a button"},
        {R"([{"frame": 5}, {"frame": 3}])", "entry 1 (frame 3): comes before the previous entry's frame 5"},
        {R"([{"frame": 10}])", "entry 0 (frame 10): the run has only 10 frames (0..9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh string for each case, so one case's message cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(ReadInputScript(c.text, 10, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// ---- runs

// Records what the game's input actions read in each frame.
class ActionProbe : public Engine::Behaviour {
public:
    struct Sample {
        Engine::Vector2 move, look;
        bool jump = false;
    };
    // Static because the scene's build function creates the probe, so a test has no instance to
    // hand a vector to. The probe does not own the vector; null turns recording off.
    static inline std::vector<Sample>* samples = nullptr;

protected:
    void Awake() override {
        controls_ = Engine::InputActionAsset::CreateGameControls();
        controls_->Enable();
    }
    // Adds one sample per update, so a sample's index is its frame number, which the replay test
    // relies on.
    void Update() override {
        if (samples)
            samples->push_back({controls_->FindAction("Move")->ReadValue<Engine::Vector2>(),
                                controls_->FindAction("Look")->ReadValue<Engine::Vector2>(),
                                controls_->FindAction("Jump")->IsPressed()});
    }

private:
    std::shared_ptr<Engine::InputActionAsset> controls_;
};

// One scene: a canvas with a "Play" button that adds 5 coins, a "Buried" button under a "Cover" image, a
// "Lock" button that turns the UI's input off, a "Quit" button, an inactive "Hidden" button, the probe, and
// (unless left out) a "Player" with a motor.
std::vector<Engine::SceneEntry> FixtureBuildList(bool withPlayer = true, bool withKit = false) {
    // The flags are captured by value because the lambda is returned in the build list and runs
    // after this function has ended.
    auto build = [withPlayer, withKit](Engine::Scene&) {
        if (withKit) TorvelSdk::TorvelSdk::InitOnStartup();
        Engine::RectTransform& canvasRect = Engine::RectTransform::Create("Canvas");
        canvasRect.GetGameObject().AddComponent<Engine::Canvas>();
        // Anchors and pivot at zero make x and y the box's bottom-left corner on the canvas. With
        // a size of 200 by 100, its centre is at (x + 100, y + 50).
        auto box = [&](const std::string& name, float x, float y) -> Engine::GameObject& {
            Engine::RectTransform& rt = Engine::RectTransform::Create(name, canvasRect);
            rt.SetAnchorMin({0, 0});
            rt.SetAnchorMax({0, 0});
            rt.SetPivot({0, 0});
            rt.SetSizeDelta({200, 100});
            rt.SetAnchoredPosition({x, y});
            rt.GetGameObject().AddComponent<Engine::Image>();
            return rt.GetGameObject();
        };
        auto& play = box("Play", 100, 100).AddComponent<Engine::Button>();
        play.onClick.Add(&play, [] { Game::DataCurrency::Instance().AddCoin(5); });
        // The centre of "Buried" is (200, 450). "Cover" spans x 150 to 350 and y 420 to 520, so it
        // takes in that point, and a press aimed at the centre meets the cover instead.
        box("Buried", 100, 400).AddComponent<Engine::Button>();
        box("Cover", 150, 420);
        auto& lock = box("Lock", 500, 100).AddComponent<Engine::Button>();
        lock.onClick.Add(&lock, [] { Engine::EventSystem::Current().SetEnabled(false); });
        auto& quit = box("Quit", 500, 400).AddComponent<Engine::Button>();
        quit.onClick.Add(&quit, [] { Engine::Runtime::Current().PostQuit(); });
        // Built like the others and then switched off, so the name exists in the scene but no
        // active button has it.
        Engine::GameObject& hidden = box("Hidden", 100, 700);
        hidden.AddComponent<Engine::Button>();
        hidden.SetActive(false);
        Engine::GameObject::Create("Probe").AddComponent<ActionProbe>();
        if (withPlayer) {
            auto& player = Engine::GameObject::Create("Player");
            player.GetTransform().SetPosition({0, 1, 0});
            player.AddComponent<Ketterbol::Kcc::KccMotor>();
        }
    };
    // A single entry, so the scene index in the state file is 0.
    return {{"Fixture", build}};
}

class HeadlessRun : public ::testing::Test {
protected:
    HeadlessRun() {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("delve-headless-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ActionProbe::samples = &samples;
    }
    ~HeadlessRun() override {
        // The pointer is cleared because the vector it refers to is a member and goes away with
        // the fixture.
        ActionProbe::samples = nullptr;
        ::unsetenv("KT_DATA_DIR");
        fs::remove_all(dir_);
    }

    // Runs `frames` frames with `script` as the input file; the exit status, with out and err kept.
    int Run(int64_t frames, const std::string& script, bool withPlayer = true, bool withKit = false) {
        Delve::Headless::Options options;
        options.frames = frames;
        options.run.dataDir = (dir_ / "data").string();
        options.state = (dir_ / "state.json").string();
        // An empty script means no input file at all, not an empty one, which would be refused as
        // invalid JSON.
        if (!script.empty()) {
            options.input = (dir_ / "input.json").string();
            std::ofstream(options.input) << script;
        }
        // Tests may run more than once, so the samples describe the latest run only.
        samples.clear();
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int status = Delve::Headless::Run(options, FixtureBuildList(withPlayer, withKit), out, err);
        // The locals hide the members of the same name, hence this->. Slurp also closes each file,
        // so neither may be used afterwards.
        this->out = Slurp(out);
        this->err = Slurp(err);
        return status;
    }
    // Parsed afresh on each call, so it shows the file as the latest run left it. Keep a copy to
    // compare runs.
    nlohmann::json State() const {
        std::ifstream in(dir_ / "state.json");
        return nlohmann::json::parse(in);
    }
    bool HasState() const { return fs::exists(dir_ / "state.json"); }
    // Does nothing when there is no file, so it can be called before the first run.
    void RemoveState() const { fs::remove(dir_ / "state.json"); }

    static std::string Slurp(std::FILE* f) {
        // The runner's writes left the position at the end; without the rewind nothing would be
        // read.
        std::rewind(f);
        std::string text;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
        std::fclose(f);
        return text;
    }

    std::vector<ActionProbe::Sample> samples;
    std::string out, err;
    fs::path dir_;
};

TEST_F(HeadlessRun, ReplaysSticksButtonsPressesAndTeleportsAtTheirFrames) {
    ASSERT_EQ(Run(6, R"([
        {"frame": 1, "move": [0.5, 1], "look": [0.25, -0.5]},
        {"frame": 2, "jump": true, "press": "Play"},
        {"frame": 3, "press": "Play", "teleport": [4, 5, 6]},
        {"frame": 4, "move": [0, 0], "jump": false}
    ])"),
              0)
        << err;
    // The loop below indexes tables of six values, so any other count has to stop the test here.
    ASSERT_EQ(samples.size(), 6u);
    const Engine::Vector2 still, move(0.5f, 1);
    // Move and jump hold until changed; look lasts one frame.
    const std::vector<Engine::Vector2> moves = {still, move, move, move, still, still};
    // An entry shows in the sample of its own frame, so it is applied before that frame's update.
    // Look is set at frame 1 and back at zero by frame 2, while move keeps its value through frame
    // 3 until frame 4 sets [0, 0].
    const std::vector<Engine::Vector2> looks = {still, {0.25f, -0.5f}, still, still, still, still};
    const std::vector<bool> jumps = {false, false, true, true, false, false};
    for (size_t f = 0; f < samples.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(samples[f].move, moves[f]);
        EXPECT_EQ(samples[f].look, looks[f]);
        EXPECT_EQ(samples[f].jump, jumps[f]);
    }

    const auto state = State();
    EXPECT_EQ(state["frames"], 6);
    EXPECT_EQ(state["scene"], 0);
    EXPECT_DOUBLE_EQ(state["coins"].get<double>(), 10.0);  // two clicks through the event system
    EXPECT_EQ(state["player"], nlohmann::json::array({4.0, 5.0, 6.0}));
    // Nine characters are "frames 6" and its newline.
    EXPECT_EQ(out.substr(0, 9), "frames 6\n");
    EXPECT_EQ(out.rfind("state "), out.find('\n') + 1);  // the hash is the last line
}

TEST_F(HeadlessRun, TheStateFileHoldsEveryKeyInOrderAndRepeatsForTheSameArguments) {
    const std::string script = R"([{"frame": 0, "press": "Play"}, {"frame": 2, "teleport": [1, 0, 0]}])";
    ASSERT_EQ(Run(4, script), 0) << err;
    std::ifstream first(dir_ / "state.json");
    // The extra parentheses keep this from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    const std::string firstOut = out;

    std::vector<std::string> keys;
    // The ordered type keeps the keys as the file has them; plain json would sort them and hide a
    // change of order.
    const auto parsed = nlohmann::ordered_json::parse(text);
    for (const auto& [key, value] : parsed.items()) keys.push_back(key);
    const std::vector<std::string> expected = {
        "frames",      "time",      "scene",         "coins",   "strength", "rebirthLevel",          "bag",
        "bagCapacity", "level",     "bestMineLevel", "pickaxe", "player",   "tutorialMainCompleted", "miners",
        "kitEvents",   "adRequests"};
    EXPECT_EQ(keys, expected);
    // No step is set in the options, so this also pins the default of 1/60 second per frame.
    EXPECT_NEAR(State()["time"].get<double>(), 4.0 / 60.0, 1e-6);

    // Any save left in the data folder would be read by the second run and could change its
    // starting values.
    fs::remove_all(dir_ / "data");
    ASSERT_EQ(Run(4, script), 0) << err;
    std::ifstream second(dir_ / "state.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>()), text);
    EXPECT_EQ(out, firstOut);
}

TEST_F(HeadlessRun, TheDataFolderIsWhereTheRunReadsItsSaves) {
    {
        // A save made by an earlier session in that folder.
        Engine::Runtime earlier;
        fs::create_directories(dir_ / "data");
        ::setenv("KT_DATA_DIR", (dir_ / "data").c_str(), 1);
        Game::DataCurrency::Instance().AddCoin(42);
        Game::DataCurrency::Save();
    }
    ::unsetenv("KT_DATA_DIR");
    ASSERT_EQ(Run(2, R"([{"frame": 1, "press": "Play"}])"), 0) << err;
    // The saved 42 plus 5 from the click. A run that did not read the folder would end with 5.
    EXPECT_DOUBLE_EQ(State()["coins"].get<double>(), 47.0);
}

TEST_F(HeadlessRun, TheKitRunsOnInProcessStandInsAndItsRequestsRepeatRunAfterRun) {
    ASSERT_EQ(Run(120, "", true, true), 0) << err;
    const auto first = State();
    const auto events = first["kitEvents"].get<std::vector<std::string>>();
    // The logging server answered in-process, and the analytics check's "login" came from its worker.
    ASSERT_FALSE(events.empty());
    // The session start has to come first, while the login may stand anywhere in the list, since
    // the worker that sends it sets no fixed place.
    EXPECT_EQ(events.front(), "server session_start");
    EXPECT_NE(std::find(events.begin(), events.end(), "analytics login"), events.end());
    EXPECT_FALSE(first["adRequests"].empty());

    for (int run = 0; run < 3; ++run) {  // each run is its own runtime, so a clean kit
        // Removes saves so that each repeat starts from the same empty state as the first run.
        fs::remove_all(dir_ / "data");
        ASSERT_EQ(Run(120, "", true, true), 0) << err;
        EXPECT_EQ(State(), first);
    }
}

TEST_F(HeadlessRun, AnEntryThatCannotBeAppliedStopsTheRunAtItsFrame) {
    struct Case {
        const char* script;
        bool withPlayer;
        const char* message;
    };
    // In the fourth case the press at frame 0 works and turns the UI's input off, so the one at
    // frame 1 finds it closed. The last case leaves the player out, so the teleport has nothing to
    // move.
    const Case cases[] = {
        {R"([{"frame": 1, "press": "Missing"}])", true,
         "entry 0 (frame 1): no active button named \"Missing\""},
        {R"([{"frame": 1, "press": "Hidden"}])", true, "no active button named \"Hidden\""},
        {R"([{"frame": 2, "press": "Buried"}])", true,
         "button \"Buried\" at (200.0, 450.0) is covered by \"Cover\""},
        {R"([{"frame": 0, "press": "Lock"}, {"frame": 1, "press": "Play"}])", true,
         "entry 1 (frame 1): the UI takes no pointer input now"},
        {R"([{"frame": 0, "teleport": [0, 0, 0]}])", false, "entry 0 (frame 0): no player in the scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Without this, a state file from an earlier run would trip the check that a stopped run
        // writes none.
        RemoveState();
        // Status 1 marks a valid script that failed while playing; a script refused before the
        // start gives 2.
        EXPECT_EQ(Run(5, c.script, c.withPlayer), 1);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(HasState());
        EXPECT_EQ(out, "");
    }
}

TEST_F(HeadlessRun, TheRunEndsWhenTheApplicationQuits) {
    // Quitting at frame 3 lets that frame finish, so frames 0 to 3 make 4. The entry at frame 5
    // would stop the run with status 1 if it were reached, so status 0 shows that it was not.
    ASSERT_EQ(Run(10, R"([{"frame": 3, "press": "Quit"}, {"frame": 5, "press": "Missing"}])"), 0) << err;
    EXPECT_EQ(out.substr(0, 9), "frames 4\n");
    EXPECT_EQ(State()["frames"], 4);
}

TEST_F(HeadlessRun, ABadScriptStopsTheRunBeforeItsFirstFrame) {
    // The first entry is good, but the whole script is checked before anything is played. Frame 9
    // lies outside 0 to 4, so not even frame 0 runs and the probe records nothing.
    EXPECT_EQ(Run(5, R"([{"frame": 0, "move": [1, 0]}, {"frame": 9, "jump": true}])"), 2);
    EXPECT_NE(err.find("input.json: entry 1 (frame 9): the run has only 5 frames"), std::string::npos) << err;
    EXPECT_TRUE(samples.empty());
    EXPECT_FALSE(HasState());
}

}  // namespace

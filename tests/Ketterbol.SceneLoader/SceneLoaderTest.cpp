/*
 * Drives SceneLoaderHelper and SceneLoaderButton through whole scene changes and checks the order,
 * frame and value of what the loader tells its listeners. The fixture writes a settings asset that
 * names a template, and the first helper call builds the loader from it. That template hooks the
 * loader's events to Hear, which adds them to one shared log; Events and Progress then split that
 * log in two. The durations are read when the template runs, so a test has to set them before its
 * first load. RunChange steps the runtime until the change has ended, and needs the loader to
 * exist by then.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Core.h>
#include <Engine/Scenes/SceneManager.h>
#include <Ketterbol/SceneLoader/SceneLoader.h>
#include <Ketterbol/SceneLoader/SceneLoaderButton.h>
#include <Ketterbol/SceneLoader/SceneLoaderHelper.h>
#include <Ketterbol/SceneLoader/SceneLoaderSos.h>

namespace {

namespace fs = std::filesystem;
using namespace Ketterbol::SceneLoader;
using Engine::GameObject;

// What the loader told its listeners, with the frame in which it did.
struct Heard {
    std::string what;  // "in", "in-end", "out", "out-end" or "p" (progress)
    // The entries other than "p" record 0 here, which lets whole entries be compared with ==.
    float progress;
    uint64_t frame;
    bool operator==(const Heard&) const = default;
};

struct Loader : ::testing::Test {
    Engine::Runtime rt;
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("kt-scene-loader-" + std::to_string(::getpid()));
    float fadeIn = 0.2f, fadeOut = 0.2f, loadMin = 2.0f;
    std::vector<Heard> heard;
    // Runs inside the fade-in-start event after "in" has been noted, so a handler that throws
    // still leaves its entry in the log.
    std::function<void()> onFadeInStart;

    void SetUp() override {
        fs::create_directories(root / "ScriptableObjectSingleton");
        WriteSos(R"({"_prefab": "Test/Loader"})");
        Engine::Resources::SetRoot(root);
        // Without this, settings cached by an earlier test in the same process could be used in
        // place of the file just written.
        Forget();
        Engine::TemplateRegistry::Register("Test/Loader", [this](GameObject& go) {
            SceneLoader& l = go.AddComponent<SceneLoader>();
            l.SetFadeInDuration(fadeIn);
            l.SetFadeOutDuration(fadeOut);
            l.SetLoadMinDuration(loadMin);
            auto note = [this](const char* what) { return [this, what] { Hear(what, 0); }; };
            l.EventFadeInStart.Add(this, [this, note] {
                note("in")();
                if (onFadeInStart) onFadeInStart();
            });
            l.EventFadeInEnd.Add(this, note("in-end"));
            l.EventFadeOutStart.Add(this, note("out"));
            l.EventFadeOutEnd.Add(this, note("out-end"));
            l.OnLoadProgress.Add(this, [this](float p) { Hear("p", p); });
        });
        // Build index 0 is Home and 1 is Game. Each builder creates one root object of its own
        // name, so RootNames shows which builder ran.
        Engine::SceneManager::Current().SetBuildList(
            {{"Home", [](Engine::Scene&) { GameObject::Create("home"); }},
             {"Game", [](Engine::Scene&) { GameObject::Create("game"); }}});
        Engine::SceneManager::Current().LoadSceneNow(0);
    }
    void TearDown() override {
        // The builder holds a pointer to this fixture, so it must not stay registered after the
        // test.
        Engine::TemplateRegistry::Remove("Test/Loader");
        Engine::Resources::SetRoot({});
        Forget();
        fs::remove_all(root);
    }

    // The settings asset is cached twice: by its singleton and by the resource cache.
    static void Forget() {
        SceneLoaderSos::Forget();
        Engine::Resources::ClearCache();
    }
    void WriteSos(const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(root / "ScriptableObjectSingleton" / "Ketterbol.SceneLoader.SceneLoaderSos.json")
            << json;
    }
    void Hear(const char* what, float p) { heard.push_back({what, p, Engine::Time::FrameCount()}); }

    // Frames of `dt` until the change has ended (at most 200).
    void RunChange(double dt = 0.1) {
        // 200 frames of 0.1 s make 20 s, far more than the 2.4 s of the default fades and minimum
        // load. The cap turns a change that never ends into a failure instead of a hang.
        for (int i = 0; i < 200 && SceneLoader::Instance()->IsTransiting(); ++i) rt.Frame(dt);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_FALSE(SceneLoader::Instance()->IsTransiting());
    }
    std::string ActiveScene() { return Engine::SceneManager::Current().ActiveScene().Name(); }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.what != "p") out.push_back(h.what);
        return out;
    }
    std::vector<float> Progress() const {
        std::vector<float> out;
        for (const Heard& h : heard)
            if (h.what == "p") out.push_back(h.progress);
        return out;
    }
};

std::vector<std::string> RootNames() {
    std::vector<std::string> out;
    for (GameObject* go : Engine::SceneManager::Current().ActiveScene().RootGameObjects())
        out.push_back(go->Name());
    return out;
}

struct ChangeAtTimeScale : Loader, ::testing::WithParamInterface<float> {};

// Runs once at time scale 1 and once at 0 with the same expected frame counts. At 0 scaled time
// stands still, so the counts hold only if the fades and the minimum wait use real time.
TEST_P(ChangeAtTimeScale, RunsItsEventsAndProgressInRealTime) {
    Engine::Time::SetTimeScale(GetParam());
    rt.Frame(0.1);
    SceneLoaderHelper::Load(1);
    SceneLoader* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->IsTransiting());
    SceneLoaderHelper::Load(0);  // the same frame: ignored
    RunChange();

    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_EQ(RootNames(), std::vector<std::string>{"game"});
    // The loader sits in the persistent area, so unloading Home does not take it along.
    EXPECT_EQ(SceneLoader::Instance(), loader);
    EXPECT_TRUE(loader->GetGameObject().GetScene().IsPersistentArea());
    ASSERT_EQ(Events(), (std::vector<std::string>{"in", "in-end", "out", "out-end"}));

    // 0 first, then the loading values, each new and at most 0.7, ending at 0.7; then the rise to 1.
    EXPECT_EQ(heard.front(), (Heard{"p", 0, heard[1].frame}));
    std::vector<float> progress = Progress();
    // Entry 0 is the opening 0, so comparing with the previous value starts at 1. The loop stops
    // at the first value above 0.7 and leaves i where the rise begins.
    std::size_t i = 1;
    for (; i < progress.size() && progress[i] <= SceneLoader::s_loadSceneProgressMax; ++i) {
        EXPECT_GT(progress[i], progress[i - 1]);
    }
    ASSERT_GE(i, 3u);
    EXPECT_EQ(progress[i - 1], SceneLoader::s_loadSceneProgressMax);
    EXPECT_GE(progress.size() - i, 10u);  // the rise takes frames
    // Equal neighbours are allowed in the rise, while a repeated value in the loading part fails.
    for (; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 1.0f);

    // At 0.1 s a frame: the fades take 2 frames each and the cover stays 2 s after the activation began.
    auto frameOf = [&](const std::string& what) {
        for (const Heard& h : heard)
            if (h.what == what) return static_cast<int>(h.frame);
        return -1;
    };
    EXPECT_EQ(frameOf("in-end") - frameOf("in"), 2);
    EXPECT_EQ(frameOf("out") - frameOf("in-end"), 20);
    EXPECT_EQ(frameOf("out-end") - frameOf("out"), 2);
    // The log ends with the final 1, then "out", then "out-end"; the 1 has to fall in the same
    // frame as "out".
    EXPECT_EQ(heard[heard.size() - 3], (Heard{"p", 1, static_cast<uint64_t>(frameOf("out"))}));
}

INSTANTIATE_TEST_SUITE_P(Scales, ChangeAtTimeScale, ::testing::Values(1.0f, 0.0f));

// With a minimum of 0.1 s there is no waiting time left to fill with a gradual rise. Progress goes
// from 0.7 to 1 in neighbouring frames, and the uncovering starts in the frame of the 1.
TEST_F(Loader, ALoadLongerThanTheMinimumJumpsTo1AfterTheUnload) {
    loadMin = 0.1f;
    SceneLoaderHelper::Load("Game");
    RunChange();
    EXPECT_EQ(ActiveScene(), "Game");
    std::vector<Heard> tail(heard.end() - 4, heard.end());
    ASSERT_EQ(tail[0].what, "p");
    EXPECT_EQ(tail[0].progress, SceneLoader::s_loadSceneProgressMax);
    EXPECT_EQ(tail[1], (Heard{"p", 1, tail[0].frame + 1}));  // the unload takes one frame
    EXPECT_EQ(tail[2], (Heard{"out", 0, tail[1].frame}));
}

// Whatever goes wrong, the change has to reach "out-end", log its cause and keep progress at or
// below 0.7. The same loader must then manage two good changes, the second of which puts Home back
// for the next case.
TEST_F(Loader, AFailedChangeUncoversAndNeverBlocksTheNextOne) {
    struct Case {
        const char* name;
        std::function<void()> load;
        std::function<void()> atFadeInStart;
        std::vector<std::string> events;
        const char* logged;
    };
    const std::vector<std::string> all = {"in", "in-end", "out", "out-end"};
    const std::vector<Case> cases = {
        {"unknown build index", [] { SceneLoaderHelper::Load(5); }, {}, all, "build index 5"},
        {"unknown name", [] { SceneLoaderHelper::Load("Nowhere"); }, {}, all, "Nowhere"},
        {"abandoned for another load", [] { SceneLoaderHelper::Load(1); },
         [] { Engine::SceneManager::Current().LoadSceneAsync(0); }, all, "abandoned"},
        {"a throwing handler",
         [] { SceneLoaderHelper::Load(1); },
         [] { throw std::runtime_error("cover broke"); },
         {"in", "out", "out-end"},
         "cover broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Log::Capture log;
        heard.clear();
        // The handler is cleared right after the load call, so this relies on the fade-in-start
        // event being raised inside that call and not in a later frame.
        onFadeInStart = c.atFadeInStart;
        c.load();
        onFadeInStart = {};
        RunChange();
        EXPECT_EQ(Events(), c.events);
        for (float p : Progress()) EXPECT_LE(p, SceneLoader::s_loadSceneProgressMax);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;

        heard.clear();
        SceneLoaderHelper::Load(1);
        RunChange();
        EXPECT_EQ(ActiveScene(), "Game");
        EXPECT_EQ(Progress().back(), 1.0f);
        SceneLoaderHelper::Load(0);
        RunChange();
        EXPECT_EQ(ActiveScene(), "Home");
    }
}

// The scene name is the same before and after, so the proof is the Ref: it turns false when the
// first home object is destroyed, while a new one stands in its place.
TEST_F(Loader, ReloadLoadsTheActiveSceneAfresh) {
    Engine::Ref<GameObject> home = Engine::SceneManager::Current().ActiveScene().RootGameObjects().at(0);
    SceneLoaderHelper::Reload();
    RunChange();
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_FALSE(home);
    EXPECT_EQ(RootNames(), std::vector<std::string>{"home"});
}

// The settings that a case should not use point at the wrong scene: the reload carries index 1 and
// "Game" but must end at Home, and the load by index carries the name "Home".
TEST_F(Loader, TheButtonReloadsOrLoadsByIndexOrByName) {
    using B = SceneLoaderButton;
    struct Case {
        const char* name;
        B::Behaviour behaviour;
        B::SceneType type;
        int index;
        const char* sceneName;
        const char* expected;
    } cases[] = {
        {"reload", B::Behaviour::Reload, B::SceneType::String, 1, "Game", "Home"},
        {"by index", B::Behaviour::Load, B::SceneType::BuildIndex, 1, "Home", "Game"},
        {"by name", B::Behaviour::Load, B::SceneType::String, 0, "Game", "Game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases end in Game, so each one starts by putting Home back.
        Engine::SceneManager::Current().LoadSceneNow(0);
        Engine::Ref<GameObject> home = Engine::SceneManager::Current().ActiveScene().RootGameObjects().at(0);
        B& button = GameObject::Create("button").AddComponent<B>();
        button.SetBehaviour(c.behaviour);
        button.SetSceneType(c.type);
        button.SetSceneBuildIndex(c.index);
        button.SetSceneName(c.sceneName);
        button.Button().Press();
        button.Button().Press();  // during the change: ignored
        RunChange();
        EXPECT_EQ(ActiveScene(), c.expected);
        EXPECT_FALSE(home);
        // A single set of events shows that the second press started no change of its own.
        EXPECT_EQ(Events(), (std::vector<std::string>{"in", "in-end", "out", "out-end"}));
        heard.clear();
    }
}

// One frame of 0.1 s leaves the 0.2 s fade-in half done. The 30 frames after the destruction cover
// 3 s, longer than a whole change, so a change that was still running would be heard.
TEST_F(Loader, DestroyingTheLoaderEndsItsChangeSilently) {
    SceneLoaderHelper::Load(1);
    rt.Frame(0.1);
    Engine::Log::Capture log;
    Engine::Destroy(SceneLoader::Instance()->GetGameObject());
    for (int i = 0; i < 30; ++i) rt.Frame(0.1);
    EXPECT_EQ(Events(), std::vector<std::string>{"in"});
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    // A destroyed loader is not built again: the next call throws.
    EXPECT_THROW(SceneLoaderHelper::Load(1), std::runtime_error);
}

TEST_F(Loader, TheFirstCallFailsWithoutItsAssetTemplateOrLoader) {
    Engine::TemplateRegistry::Register("Test/Empty", [](GameObject&) {});
    struct Case {
        const char* asset;  // null: no file
        const char* message;
    };
    const std::vector<Case> cases = {
        {nullptr, "ScriptableObjectSingleton/Ketterbol.SceneLoader.SceneLoaderSos"},
        {R"({"_prefab": "Test/Nothing"})", "Test/Nothing"},
        {R"({})", "no template ''"},
        {R"({"_prefab": "Test/Empty"})", "has no SceneLoader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Forget();
        // The file goes first, so that the case with a null asset really finds none.
        fs::remove(root / "ScriptableObjectSingleton" / "Ketterbol.SceneLoader.SceneLoaderSos.json");
        if (c.asset) WriteSos(c.asset);
        try {
            SceneLoaderHelper::Load(1);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A failed call leaves nothing behind: no loader, no stray root object in the scene, and
        // no change that starts within the next second.
        EXPECT_FALSE(SceneLoaderHelper::IsInitialized());
        rt.RunFrames(10, 0.1);
        EXPECT_EQ(ActiveScene(), "Home");
        EXPECT_EQ(RootNames(), std::vector<std::string>{"home"});
    }

    // Mended, the next call builds the loader, once.
    Forget();
    WriteSos(R"({"_prefab": "Test/Loader"})");
    SceneLoaderHelper::Load(1);
    RunChange();
    SceneLoaderHelper::Reload();
    RunChange();
    EXPECT_EQ(ActiveScene(), "Game");
    // Two changes have run by now, and both must have used the same loader in the persistent area.
    int loaders = 0;
    for (GameObject* go : Engine::Runtime::Current().PersistentArea().RootGameObjects())
        loaders += go->GetComponent<SceneLoader>() != nullptr;
    EXPECT_EQ(loaders, 1);
    // TearDown removes only "Test/Loader", so this template has to be taken out here.
    Engine::TemplateRegistry::Remove("Test/Empty");
}

// Forget drops the fixture's cached settings, so the asset is read again from the source tree. The
// object's name then tells that the default template built the loader and not "Test/Loader".
TEST_F(Loader, TheShippedAssetBuildsTheDefaultLoader) {
    Engine::Resources::SetRoot(fs::path(KT_SOURCE_DIR) / "assets");
    Forget();
    SceneLoaderHelper::Load(1);
    SceneLoader* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetGameObject().Name(), SceneLoader::kDefaultTemplateName);
    RunChange();
    EXPECT_EQ(ActiveScene(), "Game");
}

}  // namespace

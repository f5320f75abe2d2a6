/*
 * Checks the order of events when SceneManager swaps scenes, using components that write their
 * hooks into a shared trace. The fixture registers two scenes, makes one persistent object, loads
 * the first scene and empties the trace. Each test then starts a load, runs frames by hand and
 * looks at the operation's state, and most compare the recorded lines. Activation comes at the end
 * of a frame, so Start of the new objects is seen one frame later.
 */
#include <gtest/gtest.h>

#include <Engine/Scenes/SceneManager.h>
#include <Trace.h>

using namespace Engine;
using TestSupport::Recorder;
using TestSupport::Trace;
using Lines = std::vector<std::string>;

namespace {

// A scene singleton in miniature: the first one registers, a duplicate destroys its object.
struct Single : Recorder {
    using Recorder::Recorder;
    static inline Single* instance = nullptr;
    // If the new scene woke while the old one was still there, its object would find the old
    // instance and destroy itself. The tests rely on this to notice a wrong order.
    void Awake() override {
        Recorder::Awake();
        if (instance && instance != this)
            Destroy(GetGameObject());
        else
            instance = this;
    }
    // Only the registered object clears the pointer, so a duplicate that goes away leaves the
    // first one registered.
    void OnDestroy() override {
        Recorder::OnDestroy();
        if (instance == this) instance = nullptr;
    }
};

struct Scenes : ::testing::Test {
    Trace trace;  // outlives the runtime, whose teardown still records hooks
    Runtime rt;
    SceneManager& scenes = SceneManager::Current();
    void SetUp() override {
        // The pointer is static and would otherwise carry over from one test to the next.
        Single::instance = nullptr;
        auto level = [this](const char* label) {
            return [this, label](Scene&) {
                GameObject& go = GameObject::Create(label);
                go.AddComponent<Single>(trace, label).recordPhases = false;
            };
        };
        scenes.SetBuildList({{"splash", level("S0")}, {"home", level("S1")}});
        rt.activeSceneChanged.Add(this, [this](Scene* prev, Scene* next) {
            trace.lines.push_back("changed " + prev->Name() + "->" + next->Name());
        });
        GameObject& keep = GameObject::Create("keeper");
        keep.AddComponent<Recorder>(trace, "Keep").recordPhases = false;
        DontDestroyOnLoad(keep);
        scenes.LoadSceneNow(0);
        rt.Frame(0.02);
        // Drops the lines recorded during setup, so a test sees just its own load.
        trace.Take();
    }
};

TEST_F(Scenes, OldSceneIsTornDownBeforeTheNewSceneWakesAndPersistentObjectsSurvive) {
    auto op = scenes.LoadSceneAsync("home");
    ASSERT_TRUE(op);
    std::vector<float> progress;
    // The limit of 10 makes a stuck load fail the checks below and not hang the test. Progress is
    // read before each frame, so the four values mean that the load is done after the fourth.
    for (int i = 0; i < 10 && !op->IsDone(); ++i) {
        progress.push_back(op->Progress());
        rt.Frame(0.02);
    }
    EXPECT_EQ(progress, (std::vector<float>{0, 0.3f, 0.6f, 0.9f}));
    rt.Frame(0.02);
    EXPECT_EQ(trace.Take(), (Lines{"S0.OnDisable", "S0.OnDestroy", "S1.Awake", "S1.OnEnable",
                                   "changed splash->home", "S1.Start"}));
    EXPECT_EQ(scenes.ActiveScene().Name(), "home");
    EXPECT_EQ(scenes.ActiveScene().BuildIndex(), 1);
    ASSERT_NE(Single::instance, nullptr);
    EXPECT_EQ(Single::instance->Name(), "S1");
    EXPECT_NE(FindFirstObjectByType<Recorder>(), nullptr);
    EXPECT_EQ(rt.PersistentArea().RootCount(), 1u);
}

TEST_F(Scenes, HeldActivationWaitsAndReloadRecreatesTheSingleton) {
    auto op = scenes.LoadSceneAsync(0);
    op->SetAllowSceneActivation(false);
    // More frames than the four that a load needs when nothing holds it.
    rt.RunFrames(10, 0.02);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_TRUE(trace.lines.empty());  // nothing of the new scene exists while held
    op->SetAllowSceneActivation(true);
    rt.Frame(0.02);  // activates at the end of this frame
    EXPECT_TRUE(op->IsDone());
    rt.Frame(0.02);
    // Loading the scene that is already active is a full reload: the old object clears the
    // instance in OnDestroy before the new one registers in Awake.
    EXPECT_EQ(trace.Take(), (Lines{"S0.OnDisable", "S0.OnDestroy", "S0.Awake", "S0.OnEnable",
                                   "changed splash->splash", "S0.Start"}));
    EXPECT_NE(Single::instance, nullptr);
}

TEST_F(Scenes, ALaterLoadAbandonsAPendingOneAndUnknownScenesAreRefused) {
    auto first = scenes.LoadSceneAsync(1);
    first->SetAllowSceneActivation(false);
    rt.RunFrames(5, 0.02);
    auto second = scenes.LoadSceneAsync(0);
    // An abandoned load also counts as done, so code that waits on IsDone does not wait forever.
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(first->IsAbandoned());
    rt.RunFrames(5, 0.02);
    // "splash" was active before as well, so this is the line that shows the second load ran.
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(scenes.ActiveScene().Name(), "splash");
    Log::Capture log;
    EXPECT_EQ(scenes.LoadSceneAsync(7), nullptr);
    EXPECT_EQ(scenes.LoadSceneAsync("nowhere"), nullptr);
    // Each refused load logs one error besides returning null.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace

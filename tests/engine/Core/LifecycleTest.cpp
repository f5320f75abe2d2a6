/*
 * Steps a real Runtime and checks the exact sequence of hooks that components receive. Each
 * Recorder writes lines such as "A.Awake" to one shared Trace; a test acts on objects, runs Frame
 * and compares the result of Take with a full expected list. Take also empties the trace, so a
 * comparison covers only what happened since the previous Take, and a bare call throws set-up
 * lines away. The time given to Frame matters: 0.02 brings a fixed step, 0.001 does not.
 */
#include <gtest/gtest.h>

#include <Trace.h>

using namespace Engine;
using TestSupport::Recorder;
using TestSupport::Trace;
using Lines = std::vector<std::string>;

namespace {

// Members are destroyed in reverse order of declaration, so trace must stay above rt.
struct Lifecycle : ::testing::Test {
    Trace trace;  // outlives the runtime, whose teardown still records hooks
    Runtime rt;
    // A lower order runs earlier: -100 goes ahead of -50, and both go ahead of the default 0.
    Recorder& Add(GameObject& go, const std::string& label, int order = 0) {
        return go.AddComponent<Recorder>(trace, label, order);
    }
};

TEST_F(Lifecycle, AddComponentWakesAndEnablesBeforeReturningAndStartsBeforeTheFirstPhase) {
    GameObject& go = GameObject::Create("a");
    Add(go, "A");
    EXPECT_EQ(trace.Take(), (Lines{"A.Awake", "A.OnEnable"}));
    // 0.02 s is enough for one fixed step, and Start has to come before that step, not merely
    // before Update.
    rt.Frame(0.02);
    EXPECT_EQ(trace.Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsAndDisabledComponentWakesWithoutEnable) {
    GameObject& go = GameObject::Create("a");
    go.SetActive(false);
    Recorder& a = Add(go, "A");
    Recorder& b = Add(go, "B");
    b.SetEnabled(false);
    rt.Frame(0.02);
    EXPECT_TRUE(trace.Take().empty());
    go.SetActive(true);
    // Awake needs only an active object, while OnEnable also needs an enabled component, so B
    // stops after Awake. Each component finishes its own pair before the next one wakes.
    EXPECT_EQ(trace.Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake"}));
    // Silences the per-frame phases but not Start, which leaves the one line of interest.
    a.recordPhases = false;
    rt.Frame(0.02);
    EXPECT_EQ(trace.Take(), (Lines{"A.Start"}));
    b.SetEnabled(true);
    // Start is not in this list because enabling only schedules it for a later frame.
    EXPECT_EQ(trace.Take(), (Lines{"B.OnEnable"}));
}

TEST_F(Lifecycle, ExecutionOrderThenEnableOrder) {
    GameObject& go = GameObject::Create("a");
    Add(go, "Plain1");
    Add(go, "Single", -50);
    Recorder& plain2 = Add(go, "Plain2");
    Add(go, "System", -100);
    trace.Take();
    rt.Frame(0.001);  // no fixed step
    // A phase runs over all components before the next phase begins. Within a phase the order
    // value decides first, then who was enabled earlier, so System leads although it was added
    // last.
    EXPECT_EQ(trace.Take(),
              (Lines{"System.Start", "Single.Start", "Plain1.Start", "Plain2.Start", "System.Update",
                     "Single.Update", "Plain1.Update", "Plain2.Update", "System.LateUpdate",
                     "Single.LateUpdate", "Plain1.LateUpdate", "Plain2.LateUpdate"}));
    // Re-enabling moves a behaviour to the end of its order group.
    GameObject& other = GameObject::Create("b");
    Recorder& plain3 = Add(other, "Plain3");
    plain3.recordPhases = false;
    plain2.SetEnabled(false);
    plain2.SetEnabled(true);
    trace.Take();
    rt.Frame(0.001);
    Lines updates;
    for (auto& l : trace.Take())
        if (l.ends_with(".Update")) updates.push_back(l);
    EXPECT_EQ(updates, (Lines{"System.Update", "Single.Update", "Plain1.Update", "Plain2.Update"}));
}

TEST_F(Lifecycle, EnabledAndDisabledBeforeItsFirstFrameWaitsForTheNextEnable) {
    GameObject& go = GameObject::Create("a");
    Recorder& a = Add(go, "A");
    a.recordPhases = false;
    // Disabling before the first frame cancels the pending Start; the later enable schedules it
    // again, and it then runs once.
    a.SetEnabled(false);
    trace.Take();
    rt.Frame(0.02);
    EXPECT_TRUE(trace.Take().empty());
    a.SetEnabled(true);
    rt.Frame(0.02);
    EXPECT_EQ(trace.Take(), (Lines{"A.OnEnable", "A.Start"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    GameObject& parent = GameObject::Create("p");
    GameObject& child = GameObject::Create("c", &parent.GetTransform());
    Add(parent, "P").recordPhases = false;
    Recorder& c = Add(child, "C");
    c.recordPhases = false;
    // A Ref does not keep its object alive. After destruction it tests false, Get returns null and
    // the arrow operator throws.
    Ref<Recorder> childRef(c);
    Ref<GameObject> parentRef(parent);
    rt.Frame(0.02);
    trace.Take();

    c.onUpdate = [&](Recorder&) {};
    Destroy(parent);
    EXPECT_TRUE(parentRef);  // alive until the end of the frame
    EXPECT_TRUE(parent.IsDestroyRequested());
    rt.Frame(0.02);
    // The whole hierarchy is disabled, parent first, before any of it gets OnDestroy, so no
    // OnDestroy here runs while a relative is still enabled.
    EXPECT_EQ(trace.Take(), (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(childRef.Get(), nullptr);
    EXPECT_THROW((void)childRef->Enabled(), MissingReferenceError);
    EXPECT_EQ(rt.ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyRequestedInsideAHookAndAPendingDestroyGetsNoStart) {
    GameObject& a = GameObject::Create("a");
    Recorder& ra = Add(a, "A");
    ra.recordPhases = false;
    GameObject& b = GameObject::Create("b");
    Recorder& rb = Add(b, "B");
    rb.recordPhases = false;
    ra.onStart = [&](Recorder&) { Destroy(b); };  // A starts first (created first), B is then doomed
    trace.Take();
    rt.Frame(0.02);
    // B was already enabled, so it still gets the closing pair of hooks at the end of this same
    // frame; only its Start is dropped.
    EXPECT_EQ(trace.Take(), (Lines{"A.Start", "B.OnDisable", "B.OnDestroy"}));

    // Destroying in Awake: the component still enables (it is alive) but never starts.
    GameObject& d = GameObject::Create("d");
    // Adding to an active object would run Awake before onAwake could be assigned, so the object
    // is built inactive and woken afterwards.
    d.SetActive(false);
    Recorder& rd = Add(d, "D");
    rd.onAwake = [](Recorder& self) { Destroy(self.GetGameObject()); };
    d.SetActive(true);
    rt.Frame(0.02);
    EXPECT_EQ(trace.Take(), (Lines{"D.Awake", "D.OnEnable", "D.OnDisable", "D.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyImmediateInsideUpdateKeepsTheLoopSound) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    Recorder& ra = Add(a, "A");
    Add(b, "B");
    // Removes B while the Update pass is running and has not reached it yet. Unlike Destroy, the
    // hooks fire inside this call, so they appear right after A.Update and B gets neither Update
    // nor LateUpdate.
    ra.onUpdate = [&](Recorder&) { DestroyImmediate(b); };
    rt.Frame(0.001);
    EXPECT_EQ(trace.Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start",
                                   "A.Update", "B.OnDisable", "B.OnDestroy", "A.LateUpdate"}));
}

TEST_F(Lifecycle, SetActiveCascadesAndDisableAlternatesWithEnable) {
    GameObject& root = GameObject::Create("r");
    GameObject& child = GameObject::Create("c", &root.GetTransform());
    Add(root, "R");
    Add(child, "C");
    trace.Take();
    root.SetActive(false);
    // ActiveSelf is the object's own flag; ActiveInHierarchy also depends on its ancestors.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    root.SetActive(false);  // idempotent
    EXPECT_EQ(trace.Take(), (Lines{"R.OnDisable", "C.OnDisable"}));
    // C is already disabled through its parent, so this records nothing, but it keeps C off when
    // the root comes back.
    child.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(trace.Take(), (Lines{"R.OnEnable"}));
    child.SetActive(true);
    EXPECT_EQ(trace.Take(), (Lines{"C.OnEnable"}));
}

TEST_F(Lifecycle, InstantiateRunsWakeAndEnableInExecutionOrderBeforeReturning) {
    // Hooks are held back until the builder returns. Execution order then applies across the whole
    // new hierarchy, so the child at -50 wakes before the root's component at 0, although it was
    // added later.
    Template tpl{"Thing", [&](GameObject& root) {
                     root.AddComponent<Recorder>(trace, "Late", 0);
                     GameObject& child = GameObject::Create("child", &root.GetTransform());
                     child.AddComponent<Recorder>(trace, "Early", -50);
                     EXPECT_TRUE(trace.lines.empty());  // nothing wakes half-built
                 }};
    GameObject& made = Instantiate(tpl, Vector3(1, 2, 3), Quaternion::Identity());
    EXPECT_EQ(made.Name(), "Thing");
    EXPECT_EQ(trace.Take(), (Lines{"Early.Awake", "Early.OnEnable", "Late.Awake", "Late.OnEnable"}));
    EXPECT_EQ(made.GetTransform().Position(), Vector3(1, 2, 3));

    Template inactive{"Off", [&](GameObject& root) {
                          root.AddComponent<Recorder>(trace, "Off");
                          // A root that the builder leaves inactive stays so, and its components
                          // do not wake.
                          root.SetActive(false);
                      }};
    GameObject& off = Instantiate(inactive);
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_TRUE(trace.Take().empty());
}

TEST_F(Lifecycle, ApplicationNoticesArriveAtTheNextFrameInOrder) {
    GameObject& go = GameObject::Create("a");
    Add(go, "A").recordPhases = false;
    rt.Frame(0.02);
    trace.Take();
    // Posting only queues the notice; the next Frame delivers the queue in posting order.
    rt.PostFocus(false);
    rt.PostPause(true);
    EXPECT_TRUE(trace.lines.empty());
    rt.Frame(0.02);
    EXPECT_EQ(trace.Take(), (Lines{"A.Focus(false)", "A.Pause(true)"}));
    rt.PostQuit();
    rt.Frame(0.02);
    // Quitting also tears the objects down within the same frame, after the Quit hook.
    EXPECT_EQ(trace.Take(), (Lines{"A.Quit", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_TRUE(rt.HasQuit());
}

TEST_F(Lifecycle, AFailingUpdateIsLoggedAndTheFrameGoesOn) {
    GameObject& go = GameObject::Create("bad");
    Recorder& a = Add(go, "A");
    Add(go, "B");
    // The exception must be caught per component: B sits on the same object and still has to get
    // its Update.
    a.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    trace.Take();
    Log::Capture log;
    rt.Frame(0.001);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Update of 'bad'"));
    EXPECT_NE(std::find(trace.lines.begin(), trace.lines.end(), "B.Update"), trace.lines.end());
}

TEST_F(Lifecycle, FirstActiveObjectOfATypeIsFoundBeforeItWakes) {
    // A type local to this test, so no other component can match the search.
    struct Marker : Behaviour {};
    GameObject& a = GameObject::Create("a");
    a.SetActive(false);
    a.AddComponent<Marker>();
    // Inactive objects are skipped unless the argument is true.
    EXPECT_EQ(FindFirstObjectByType<Marker>(), nullptr);
    EXPECT_NE(FindFirstObjectByType<Marker>(true), nullptr);
    Marker* seen = nullptr;
    GameObject& b = GameObject::Create("b");
    b.SetActive(false);
    // Order -10 wakes the probe before the Marker on the same object, so the search runs while
    // that Marker has not woken. The Marker on "a" is older but inactive and must not be returned.
    Recorder& probe = Add(b, "Probe", -10);
    b.AddComponent<Marker>();
    probe.onAwake = [&](Recorder&) { seen = FindFirstObjectByType<Marker>(); };
    b.SetActive(true);
    EXPECT_EQ(seen, b.GetComponent<Marker>());
}

}  // namespace

namespace {
// The builder throws after adding a child. The exception must reach the caller, and both the
// half-built root and its child must be gone from the runtime and the scene.
TEST(Template, AFailingBuilderLeavesNothingBehind) {
    Engine::Runtime rt;
    Engine::Template broken{"Broken", [](Engine::GameObject& root) {
                                Engine::GameObject::Create("part", &root.GetTransform());
                                throw std::runtime_error("bad content");
                            }};
    EXPECT_THROW(Engine::Instantiate(broken), std::runtime_error);
    EXPECT_EQ(rt.ObjectCount(), 0u);
    EXPECT_EQ(rt.ActiveScene().RootCount(), 0u);
}
}  // namespace

/*
 * Checks the shared prefab pool: which copy a take returns, what the counters say, how scene
 * changes and destruction affect idle copies, and when hooks run. The templates are built by
 * lambdas that attach components writing labelled lines to a trace, and the tests compare those
 * lines in order. Reading the trace also empties it, so a bare Take() discards what the
 * preparation produced. One fixture provides a runtime, a simple template and two scenes; a second
 * one adds a template with active and inactive children. Pools belong to the running runtime, so
 * each test starts without them.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Scenes/SceneManager.h>
#include <Ketterbol/Core/ArgumentNullError.h>
#include <Ketterbol/Pool/IPoolPrefab.h>
#include <Ketterbol/Pool/PoolPrefabShared.h>
#include <Ketterbol/Pool/PoolPrefabSharedAutoRelease.h>

#include "Trace.h"

namespace {

using namespace Ketterbol::Pool;
using Engine::GameObject;
using Engine::Ref;

// Writes its label and the hook's name to the shared trace, which turns the order of calls into a
// list of strings.
class Hook : public Engine::Behaviour, public IPoolPrefab {
public:
    Hook(TestSupport::Trace& trace, std::string label) : trace_(trace), label_(std::move(label)) {}
    std::function<void()> onGet;
    void OnGet() override {
        trace_.Add(label_, "OnGet");
        // The line is written before the callback runs, so whatever the callback takes from a pool
        // is logged after this hook's own entry.
        if (onGet) onGet();
    }
    void OnRelease() override { trace_.Add(label_, "OnRelease"); }

private:
    TestSupport::Trace& trace_;
    std::string label_;
};

struct Pools : ::testing::Test {
    Engine::Runtime rt;
    TestSupport::Trace trace;
    const Engine::Template* coin = nullptr;

    void SetUp() override {
        Engine::TemplateRegistry::Register(
            "Pool/Coin", [this](GameObject& root) { root.AddComponent<Hook>(trace, "coin"); });
        // The pools are keyed by this template, so the tests pass the pointer on instead of the
        // name.
        coin = Engine::TemplateRegistry::Find("Pool/Coin");
        // The second, empty scene exists so that a test can switch scenes and lose the objects of
        // the first.
        Engine::SceneManager::Current().SetBuildList({{"First", {}}, {"Second", {}}});
        Engine::SceneManager::Current().LoadSceneNow(0);
    }
    void TearDown() override { Engine::TemplateRegistry::Remove("Pool/Coin"); }

    // Needs an existing pool: GetPool returns null until the template's first take or prewarm.
    int Idle() const { return PoolPrefabShared::GetPool(coin)->CountInactive(); }
};

// A script of takes, hand-backs and prewarms. A take names its copy and says which earlier copy it
// must be ("" for a new one); every step checks the idle count after it.
struct Step {
    char op;  // 'T' take, 'R' hand back, 'P' prewarm
    std::string label;
    std::string sameAs;
    int idleAfter;
    int count = 0;
};
struct Script {
    const char* name;
    std::vector<Step> steps;
    // Copies the pool counts at the end, idle and out together. The first script makes a, b and e,
    // while c and d are b and a again, so it ends at 3.
    int countAll;
};

TEST_F(Pools, TakeReleasePrewarmScripts) {
    // Prewarm's count is a target for the idle copies and not a number to add: with three idle, a
    // prewarm of 5 makes two. The new ones go beneath the older idle copies, so the next take
    // still returns the one handed back last.
    const std::vector<Script> scripts = {
        {"last handed back comes out first",
         {{'T', "a", "", 0},
          {'T', "b", "", 0},
          {'R', "a", "", 1},
          {'R', "b", "", 2},
          {'T', "c", "b", 1},
          {'T', "d", "a", 0},
          {'T', "e", "", 0}},
         3},
        {"a second hand-back is ignored",
         {{'T', "a", "", 0}, {'R', "a", "", 1}, {'R', "a", "", 1}, {'T', "b", "a", 0}, {'T', "c", "", 0}},
         2},
        {"prewarm tops up and keeps the idle order",
         {{'T', "a", "", 0},
          {'T', "b", "", 0},
          {'T', "c", "", 0},
          {'R', "a", "", 1},
          {'R', "b", "", 2},
          {'R', "c", "", 3},
          {'P', "", "", 5, 5},
          {'T', "d", "c", 4},
          {'T', "e", "b", 3}},
         5},
        {"prewarm below the idle count makes nothing",
         {{'P', "", "", 2, 2}, {'P', "", "", 2, 1}, {'P', "", "", 2, 0}, {'P', "", "", 2, -4}},
         2},
        {"a copy handed back after a prewarm is on top",
         {{'T', "a", "", 0}, {'P', "", "", 3, 3}, {'R', "a", "", 4}, {'T', "b", "a", 3}},
         4},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // The scripts share one template, so the pool is emptied first and both counters start
        // from zero.
        PoolPrefabShared::ClearPool(coin);
        std::map<std::string, Ref<GameObject>> copies;
        for (const Step& step : script.steps) {
            SCOPED_TRACE(std::string(1, step.op) + step.label);
            if (step.op == 'T') {
                GameObject& copy = PoolPrefabShared::Get(coin);
                EXPECT_TRUE(copy.ActiveSelf());
                // Checks the new copy against all earlier labels: it must match the named one and
                // no other. A copy known under two labels would match both, so a script cannot
                // take the same copy a third time.
                for (const auto& [label, earlier] : copies)
                    EXPECT_EQ(earlier == &copy, label == step.sameAs) << "matches " << label;
                copies[step.label] = copy;
            } else if (step.op == 'R') {
                PoolPrefabShared::Release(copies.at(step.label).Get());
                EXPECT_FALSE(copies.at(step.label)->ActiveSelf());
            } else {
                PoolPrefabShared::Prewarm(coin, step.count);
            }
            EXPECT_EQ(Idle(), step.idleAfter);
        }
        EXPECT_EQ(PoolPrefabShared::GetPool(coin)->CountAll(), script.countAll);
    }
}

TEST_F(Pools, PoolsComeWithFirstUseAndClearingDropsIdleCopiesWithoutDestroyingThem) {
    EXPECT_EQ(PoolPrefabShared::GetPool(coin), nullptr);
    // A prewarm of zero creates the pool but no copies, which separates the pool's existence from
    // its contents.
    PoolPrefabShared::Prewarm(coin, 0);
    PoolPrefab* pool = PoolPrefabShared::GetPool(coin);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool, &PoolPrefabShared::GetOrCreatePool(coin));
    EXPECT_EQ(pool->CountAll(), 0);

    // Both takes come before both hand-backs. Handing the first copy back at once would let the
    // second take reuse it, and one copy would result instead of two.
    PoolPrefabShared::Prewarm(coin, 2);
    // Prewarming goes through the pool directly: hooks run, nothing is recorded as out.
    EXPECT_EQ(trace.Take(),
              (std::vector<std::string>{"coin.OnGet", "coin.OnGet", "coin.OnRelease", "coin.OnRelease"}));
    EXPECT_EQ(PoolPrefabShared::OutCount(), 0u);
    // Taking a copy and handing it back leaves a reference to one that is known to be idle, so its
    // fate can be followed through the clearing.
    Ref<GameObject> idle = PoolPrefabShared::Get(coin);
    PoolPrefabShared::Release(idle.Get());

    PoolPrefabShared::ClearPool(coin);
    EXPECT_EQ(PoolPrefabShared::GetPool(coin), pool);
    EXPECT_EQ(pool->CountInactive(), 0);
    EXPECT_EQ(pool->CountAll(), 0);
    // The cleared copy is still alive and inactive, but the pool has forgotten it, so the next
    // take has to return another object.
    ASSERT_TRUE(idle);
    EXPECT_FALSE(idle->ActiveSelf());
    EXPECT_FALSE(idle == &PoolPrefabShared::Get(coin));
}

TEST_F(Pools, NullArgumentsNameTheParameter) {
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"prefab", [] { PoolPrefabShared::Get(nullptr); }},
        {"prefab", [] { PoolPrefabShared::Get(nullptr, nullptr); }},
        {"prefab",
         [] { PoolPrefabShared::Get(nullptr, Engine::Vector3{}, Engine::Quaternion::Identity(), nullptr); }},
        {"prefab", [] { PoolPrefabShared::Get<Hook>(nullptr); }},
        {"prefab", [] { PoolPrefabShared::Prewarm(nullptr, 3); }},
        {"prefab", [] { PoolPrefabShared::GetOrCreatePool(nullptr); }},
        {"prefab", [] { PoolPrefabShared::GetPool(nullptr); }},
        {"prefab", [] { PoolPrefabShared::ClearPool(nullptr); }},
        {"instance", [] { PoolPrefabShared::Release(nullptr); }},
    };
    // Another type of exception is not caught here and fails the test, so both the type and the
    // parameter name are checked.
    for (const auto& [param, call] : calls) {
        try {
            call();
            ADD_FAILURE() << "no error for " << param;
        } catch (const Ketterbol::Core::ArgumentNullError& e) {
            EXPECT_EQ(e.ParamName(), param);
        }
    }
}

TEST_F(Pools, CopiesDestroyedWithTheirSceneAreSkipped) {
    Ref<GameObject> first = PoolPrefabShared::Get(coin);
    Ref<GameObject> second = PoolPrefabShared::Get(coin);
    PoolPrefabShared::Release(first.Get());
    PoolPrefabShared::Release(second.Get());
    ASSERT_EQ(Idle(), 2);

    Engine::SceneManager::Current().LoadSceneNow(1);
    ASSERT_FALSE(first);
    ASSERT_FALSE(second);
    // The two idle entries now refer to destroyed objects. The take passes over both and creates a
    // copy in the active scene, and the dead ones leave the total, which ends at 1 and not 3.
    GameObject& fresh = PoolPrefabShared::Get(coin);
    EXPECT_EQ(&fresh.GetScene(), &Engine::SceneManager::Current().ActiveScene());
    EXPECT_TRUE(fresh.ActiveInHierarchy());
    EXPECT_EQ(Idle(), 0);
    EXPECT_EQ(PoolPrefabShared::GetPool(coin)->CountAll(), 1);

    // A copy whose destruction is pending is not handed out again either.
    PoolPrefabShared::Release(&fresh);
    Engine::Destroy(fresh);
    EXPECT_NE(&PoolPrefabShared::Get(coin), &fresh);
}

TEST_F(Pools, OnlyRecordedCopiesAreTakenBackAndDeadOnesNeverMatch) {
    GameObject& gone = PoolPrefabShared::Get(coin);
    // Destroyed while still recorded as out, so a record that went by address alone could mistake
    // a later object for it.
    Engine::DestroyImmediate(gone);
    // Likely at the address of the dead copy; it was never taken from a pool.
    GameObject& stranger = GameObject::Create("stranger");
    // Comes from the pool's own template but was not taken from the pool, so sharing the template
    // must not be enough to be accepted.
    GameObject& lookalike = Engine::Instantiate(*coin);
    trace.Take();
    PoolPrefabShared::Release(&stranger);
    PoolPrefabShared::Release(&lookalike);
    // A refused hand-back has no effect at all: the objects stay active, no hook runs and nothing
    // becomes idle.
    EXPECT_TRUE(stranger.ActiveSelf());
    EXPECT_TRUE(lookalike.ActiveSelf());
    EXPECT_TRUE(trace.Take().empty());
    EXPECT_EQ(Idle(), 0);
}

// The parent is moved and turned so that world and local poses differ. Had the copy kept its local
// pose, it would show up at the parent's position (5, 0, 0) and not at the origin.
TEST_F(Pools, PlacementOverloadsKeepOrSetTheWorldPose) {
    GameObject& parent = GameObject::Create("parent");
    parent.GetTransform().SetPosition({5, 0, 0});
    parent.GetTransform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));

    GameObject& kept = PoolPrefabShared::Get(coin, &parent.GetTransform());
    EXPECT_EQ(kept.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_TRUE(ApproxEqual(kept.GetTransform().Position(), Engine::Vector3{0, 0, 0}));

    const Engine::Quaternion rotation = Engine::Quaternion::Euler(0, 0, 30);
    GameObject& placed = PoolPrefabShared::Get(coin, {1, 2, 3}, rotation, &parent.GetTransform());
    EXPECT_EQ(placed.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_TRUE(ApproxEqual(placed.GetTransform().Position(), Engine::Vector3{1, 2, 3}));
    EXPECT_NEAR(Engine::Quaternion::Angle(placed.GetTransform().Rotation(), rotation), 0.0f, 1e-3f);

    // Taken again after a hand-back it is re-parented from where it was.
    PoolPrefabShared::Release(&placed);
    GameObject& again = PoolPrefabShared::Get(coin, nullptr);
    EXPECT_EQ(&again, &placed);
    EXPECT_EQ(again.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(ApproxEqual(again.GetTransform().Position(), Engine::Vector3{1, 2, 3}));
}

// Is not attached by any template here, so looking it up on a copy finds nothing.
struct Missing : Engine::Behaviour {};

TEST_F(Pools, TypedTakeHandsBackACopyWithoutTheComponent) {
    Hook* hook = PoolPrefabShared::Get<Hook>(coin);
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(hook->GetGameObject().ActiveSelf());
    EXPECT_EQ(PoolPrefabShared::OutCount(), 1u);
    trace.Take();

    // The copy is taken before the component is looked up, so its hooks run for both the take and
    // the hand-back. The count of 1 still out is the copy taken above.
    EXPECT_EQ(PoolPrefabShared::Get<Missing>(coin), nullptr);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"coin.OnGet", "coin.OnRelease"}));
    EXPECT_EQ(PoolPrefabShared::OutCount(), 1u);
    EXPECT_EQ(Idle(), 1);
}

struct Hooks : Pools {
    const Engine::Template* tree = nullptr;
    void SetUp() override {
        Pools::SetUp();
        // root; a (active) with a1 (inactive); b (inactive) with b1 (active); c (active), then root's
        // second hook and the auto-release component.
        Engine::TemplateRegistry::Register("Pool/Tree", [this](GameObject& root) {
            root.AddComponent<Hook>(trace, "root");
            auto child = [&](const char* name, GameObject& parent, bool active) -> GameObject& {
                GameObject& go = GameObject::Create(name, &parent.GetTransform());
                go.AddComponent<Hook>(trace, name);
                go.SetActive(active);
                return go;
            };
            // The inner call creates the parent first, then the outer one hangs the inactive child
            // beneath it.
            child("a1", child("a", root, true), false);
            child("b1", child("b", root, false), true);
            child("c", root, true);
            root.AddComponent<Hook>(trace, "root2");
            root.AddComponent<PoolPrefabSharedAutoRelease>();
        });
        tree = Engine::TemplateRegistry::Find("Pool/Tree");
    }
    void TearDown() override {
        Engine::TemplateRegistry::Remove("Pool/Tree");
        Pools::TearDown();
    }
};

TEST_F(Hooks, WalkTheObjectThenItsActiveChildrenEvenWhenDeactivated) {
    // Both hooks on the root come before any child. The inactive b is not entered, so b1 is left
    // out although its own flag is set.
    const std::vector<std::string> walked = {"root", "root2", "a", "c"};
    auto expect = [&](const char* hook) {
        std::vector<std::string> lines;
        for (const std::string& label : walked) lines.push_back(label + "." + hook);
        EXPECT_EQ(trace.Take(), lines);
    };

    GameObject& copy = PoolPrefabShared::Get(tree);
    expect("OnGet");
    // Deactivating hands it back through the auto-release component, once.
    copy.SetActive(false);
    // With the root inactive no child is active in the hierarchy, yet a and c still get their
    // hook, so the walk has to go by the children's own flags. A single set of lines shows that
    // the hand-back ran once.
    expect("OnRelease");
    EXPECT_EQ(PoolPrefabShared::OutCount(), 0u);
    EXPECT_EQ(PoolPrefabShared::GetPool(tree)->CountInactive(), 1);

    // An explicit hand-back deactivates it; the auto-release that this starts is ignored.
    EXPECT_EQ(&PoolPrefabShared::Get(tree), &copy);
    expect("OnGet");
    PoolPrefabShared::Release(&copy);
    expect("OnRelease");
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(PoolPrefabShared::GetPool(tree)->CountInactive(), 1);

    // Deactivated with its parent: the copy's own flag stays set, it is handed back all the same.
    GameObject& parent = GameObject::Create("parent");
    GameObject& under = PoolPrefabShared::Get(tree, &parent.GetTransform());
    trace.Take();
    parent.SetActive(false);
    expect("OnRelease");
    EXPECT_EQ(PoolPrefabShared::OutCount(), 0u);
    EXPECT_EQ(&PoolPrefabShared::Get(tree), &under);
}

// The inner take happens while the outer copy's hooks are still being walked. Its whole walk is
// finished before the outer one goes on to spawner2, and neither may disturb the other's list.
// Both copies count as out afterwards.
TEST_F(Hooks, AHookMayTakeAnotherPooledObject) {
    Engine::TemplateRegistry::Register("Pool/Spawner", [this](GameObject& root) {
        Hook& first = root.AddComponent<Hook>(trace, "spawner");
        first.onGet = [this] { PoolPrefabShared::Get(tree); };
        root.AddComponent<Hook>(trace, "spawner2");
    });
    PoolPrefabShared::Get(Engine::TemplateRegistry::Find("Pool/Spawner"));
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"spawner.OnGet", "root.OnGet", "root2.OnGet", "a.OnGet",
                                                      "c.OnGet", "spawner2.OnGet"}));
    EXPECT_EQ(PoolPrefabShared::OutCount(), 2u);
    Engine::TemplateRegistry::Remove("Pool/Spawner");
}

TEST(PoolState, EachRuntimeStartsWithoutPoolsOrTemplates) {
    {
        // The inner scope ends the first runtime before the second starts, as the test is about
        // what survives that change.
        Engine::Runtime rt;
        Engine::TemplateRegistry::Register("Pool/Plain", [](GameObject&) {});
        const Engine::Template* plain = Engine::TemplateRegistry::Find("Pool/Plain");
        PoolPrefabShared::Prewarm(plain, 1);
        EXPECT_NE(PoolPrefabShared::GetPool(plain), nullptr);
    }
    Engine::Runtime rt;
    EXPECT_FALSE(Engine::TemplateRegistry::Contains("Pool/Plain"));
    // The name is registered again because GetPool needs a template to ask about; the pool made
    // under the earlier registration must not turn up.
    Engine::TemplateRegistry::Register("Pool/Plain", [](GameObject&) {});
    EXPECT_EQ(PoolPrefabShared::GetPool(Engine::TemplateRegistry::Find("Pool/Plain")), nullptr);
}

}  // namespace

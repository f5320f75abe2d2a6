// Trace tests of the behaviour base, the dispatcher and the singletons across frames and scene changes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Scenes/SceneManager.h>
#include <Ketterbol/Core/MonoCallback.h>
#include <Ketterbol/Core/MonoSingleton.h>

#include "Trace.h"

namespace {

using namespace Ketterbol::Core;
using TestSupport::Trace;

// Records its ticks under its name in a trace owned by the test, held by reference, so the trace
// has to outlive the calls. The entry is written before onTick runs; a tick whose hook throws is
// therefore still recorded.
class Ticker : public MonoBase {
public:
    Ticker(Trace& t, std::string name) : trace_(t), name_(std::move(name)) {}
    std::function<void()> onTick;

protected:
    void Tick() override {
        trace_.Add(name_, "Tick");
        if (onTick) onTick();
    }
    void LateTick() override { trace_.Add(name_, "LateTick"); }
    void FixedTick() override { trace_.Add(name_, "FixedTick"); }

private:
    Trace& trace_;
    std::string name_;
};

// A plain engine behaviour at order 0, to show the ticks come first.
class Plain : public Engine::Behaviour {
public:
    explicit Plain(Trace& t) : trace_(t) {}

protected:
    void Update() override { trace_.Add("plain", "Update"); }

private:
    Trace& trace_;
};

// Goes away with the scene it was created in. The short name is what appears in the name of the
// object that SafeInstance creates.
class SceneSingleton final : public MonoSingleton<SceneSingleton> {
public:
    static constexpr std::string_view kShortName = "SceneSingleton";
    static constexpr std::string_view kQualifiedName = "Tests.SceneSingleton";
    bool PersistAcrossScenes() const override { return false; }
};

// The counterpart that survives scene loads, since PersistAcrossScenes returns true.
class KeptSingleton final : public MonoSingleton<KeptSingleton> {
public:
    static constexpr std::string_view kShortName = "KeptSingleton";
    static constexpr std::string_view kQualifiedName = "Tests.KeptSingleton";
    bool PersistAcrossScenes() const override { return true; }
};

// Common ground for the dispatcher and the singleton tests; the two aliases below just give them
// separate suite names. Each test gets its own runtime and trace.
struct Fixture : ::testing::Test {
    Engine::Runtime rt;
    Trace trace;
    void Frame() { rt.Frame(0.02); }
    Ticker& Make(const std::string& name) {
        return Engine::GameObject::Create(name).AddComponent<Ticker>(trace, name);
    }
    // Takes everything out of the trace and keeps the entries ending in ".Tick". Late and fixed
    // ticks end in "LateTick" and "FixedTick", so they are dropped for good. Calling this and
    // ignoring the result is how tests clear what earlier frames wrote. The size check comes first
    // because size() - 5 would wrap round for shorter strings.
    std::vector<std::string> Ticks() {
        std::vector<std::string> out;
        for (auto& l : trace.Take())
            if (l.size() > 5 && l.compare(l.size() - 5, 5, ".Tick") == 0) out.push_back(l);
        return out;
    }
};

using Dispatcher = Fixture;

TEST_F(Dispatcher, TicksOnlyFromTheFirstFrameWhileEnabled) {
    Ticker& early = Make("early");
    // Switching on and off before the first frame must neither register the ticker nor create the
    // dispatcher. The component is off when the frame comes, so the frame passes without a tick.
    early.SetEnabled(false);
    early.SetEnabled(true);
    early.SetEnabled(false);
    Frame();
    EXPECT_TRUE(Ticks().empty());
    EXPECT_FALSE(MonoCallback::HasInstance());  // nothing asked for it yet

    early.SetEnabled(true);
    Frame();
    // The tick arrives in the very frame in which the behaviour starts, so registration happens
    // before that frame's update phase is sent out.
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"early.Tick"}));
    ASSERT_TRUE(MonoCallback::HasInstance());
    EXPECT_EQ(MonoCallback::Instance()->GetGameObject().Name(), "[Singleton] MonoCallback");
    Frame();
    // A second registration, one from enabling and one from starting, would show up here as two
    // entries.
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"early.Tick"}));  // registered once
}

TEST_F(Dispatcher, PhasesRunTheTicksBeforeOrdinaryBehaviours) {
    // Created ahead of t, so creation order alone would let its Update run first; the expected
    // trace shows the dispatcher going before it.
    Engine::GameObject::Create("plain").AddComponent<Plain>(trace);
    Make("t");
    Frame();
    // Discards the first frame, in which the objects start up, so the comparison covers one
    // complete frame of normal running.
    trace.Take();
    Frame();
    EXPECT_EQ(trace.Take(),
              (std::vector<std::string>{"t.FixedTick", "t.Tick", "plain.Update", "t.LateTick"}));
}

TEST_F(Dispatcher, DisableDuringATickAndReEnableOrder) {
    Ticker& a = Make("a");
    Ticker& b = Make("b");
    Make("c");
    Frame();
    // Ticks follow the order in which the behaviours registered.
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"a.Tick", "b.Tick", "c.Tick"}));

    // b, disabled by a in this frame, still gets this frame's Tick; none afterwards.
    a.onTick = [&] { b.SetEnabled(false); };
    Frame();
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"a.Tick", "b.Tick", "c.Tick"}));
    a.onTick = nullptr;
    Frame();
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"a.Tick", "c.Tick"}));

    // Re-enabled it goes to the end; so does a after its own disable and enable.
    b.SetEnabled(true);
    a.SetEnabled(false);
    a.SetEnabled(true);
    Frame();
    // b joined behind c, then a gave up its place at the front and joined behind b.
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"c.Tick", "b.Tick", "a.Tick"}));
}

TEST_F(Dispatcher, AFailingTickStopsOnlyThatFrame) {
    Ticker& a = Make("a");
    Make("b");
    Frame();
    Ticks();
    // The exception leaves the dispatcher's round at a, so b misses this frame. It is caught and
    // logged as an error, and both handlers stay registered, as the frame after shows.
    a.onTick = [] { throw std::runtime_error("tick failed"); };
    Engine::Log::Capture log;
    Frame();
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"a.Tick"}));
    EXPECT_TRUE(log.Contains("tick failed", Engine::LogLevel::Error));
    a.onTick = nullptr;
    Frame();
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"a.Tick", "b.Tick"}));
}

TEST_F(Dispatcher, RepublishesPauseFocusAndQuit) {
    // Asking for the safe instance creates the dispatcher, which would otherwise not exist here
    // because no ticker has asked for it. The address of seen serves as the key under which the
    // handlers are added.
    MonoCallback& cb = *MonoCallback::SafeInstance();
    std::vector<std::string> seen;
    cb.EventApplicationFocus.Add(&seen, [&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    cb.EventApplicationPause.Add(&seen, [&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    cb.EventApplicationQuit.Add(&seen, [&] { seen.push_back("quit"); });
    rt.PostFocus(false);
    rt.PostPause(true);
    rt.PostPause(false);
    rt.PostFocus(true);
    rt.PostQuit();
    Frame();
    // All five notifications are posted ahead of a single frame and must come out in posting
    // order, without being merged: the pause and the resume both arrive.
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
}

TEST_F(Dispatcher, AfterItsDestructionRegistrationAddsNothing) {
    MonoCallback* cb = MonoCallback::SafeInstance();
    Engine::DestroyImmediate(cb->GetGameObject());
    EXPECT_TRUE(MonoCallback::IsDestroyed());
    // Once destroyed, the dispatcher isn't created again within this runtime, so SafeInstance can
    // return null and callers have to check it.
    EXPECT_EQ(MonoCallback::SafeInstance(), nullptr);
    Ticker& late = Make("late");
    Frame();  // its Start finds no dispatcher and must not fail
    // Switching off goes the other way, removing a registration that was never made, and has to be
    // just as harmless without a dispatcher.
    late.SetEnabled(false);
    EXPECT_TRUE(Ticks().empty());
    EXPECT_EQ(Engine::FindFirstObjectByType<MonoCallback>(), nullptr);
}

// Only LateTick overridden: the other two phases are not registered at all.
class LateOnly : public MonoBase {
public:
    int late = 0;

protected:
    void LateTick() override { ++late; }
};

TEST_F(Dispatcher, RegistersOnlyThePhasesItsClassOverrides) {
    Frame();
    MonoCallback& cb = *MonoCallback::SafeInstance();
    // Reads the handler counts in the order fixed, normal, late. The checks compare with the
    // counts taken beforehand, so handlers that are already there don't matter.
    auto counts = [&] {
        return std::vector<std::size_t>{cb.EventFixedUpdate.Count(), cb.EventUpdate.Count(),
                                        cb.EventLateUpdate.Count()};
    };
    const auto before = counts();
    auto& only = Engine::GameObject::Create("only").AddComponent<LateOnly>();
    Frame();
    // Only the last count grows, since LateTick is the one phase the class overrides.
    EXPECT_EQ(counts(), (std::vector<std::size_t>{before[0], before[1], before[2] + 1}));
    EXPECT_EQ(only.late, 1);
    only.SetEnabled(false);
    // Disabling takes the handler out again, and enabling puts back one, not two.
    EXPECT_EQ(counts(), before);
    only.SetEnabled(true);
    Frame();
    EXPECT_EQ(only.late, 2);
    Make("all");
    Frame();
    // A Ticker overrides all three phases, so each count rises by one; the late count is two above
    // the start because the LateOnly object is still registered.
    EXPECT_EQ(counts(), (std::vector<std::size_t>{before[0] + 1, before[1] + 1, before[2] + 2}));
}

TEST_F(Dispatcher, ABehaviourDestroyedAtOnceDuringATickIsNotCalled) {
    Ticker& a = Make("a");
    Ticker& b = Make("b");
    Make("c");
    Frame();
    Ticks();
    // b goes in the middle of the round, before its turn. A behaviour that was only disabled still
    // gets that frame's tick, but a destroyed one must be skipped, as the call would reach a dead
    // object, and c must still run. One frame is run with this hook, since b can't be used
    // afterwards.
    a.onTick = [&] { Engine::DestroyImmediate(b.GetGameObject()); };
    Frame();
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"a.Tick", "c.Tick"}));
}

using Singletons = Fixture;

TEST_F(Singletons, SafeInstanceCreatesOneNamedObject) {
    SceneSingleton* s = SceneSingleton::SafeInstance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetGameObject().Name(), "[Singleton] SceneSingleton");
    EXPECT_EQ(SceneSingleton::SafeInstance(), s);
    // Instance finds the same object but, unlike SafeInstance, doesn't create one when there is
    // none.
    EXPECT_EQ(SceneSingleton::Instance(), s);
    EXPECT_TRUE(SceneSingleton::HasInstance());
    EXPECT_EQ(Engine::FindObjectsByType<SceneSingleton>().size(), 1u);
}

TEST_F(Singletons, ASecondOneDestroysItsWholeObject) {
    auto& first = Engine::GameObject::Create("first").AddComponent<SceneSingleton>();
    auto& dupObject = Engine::GameObject::Create("dup");
    Engine::Ref<Engine::GameObject> dup(&dupObject);
    // An unrelated component on the duplicate's object, there to show that the whole game object
    // goes and not just the second singleton. The Refs are needed because plain references would
    // dangle after the frame.
    auto& other = dupObject.AddComponent<Ticker>(trace, "other");
    dupObject.AddComponent<SceneSingleton>();
    Engine::Ref<Ticker> otherRef(&other);
    Frame();
    EXPECT_FALSE(dup);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(SceneSingleton::Instance(), &first);
}

TEST_F(Singletons, AcrossASceneChange) {
    std::vector<std::string> changes;
    auto& scenes = Engine::SceneManager::Current();
    // Scenes are loaded by their position in this list: 0 is home and 1 is game. Both build a
    // KeptSingleton, so later loads bring a duplicate of the one that survived.
    scenes.SetBuildList({
        {"home", [](Engine::Scene&) { Engine::GameObject::Create("kept").AddComponent<KeptSingleton>(); }},
        {"game",
         [](Engine::Scene&) {
             Engine::GameObject::Create("manager").AddComponent<SceneSingleton>();
             Engine::GameObject::Create("kept copy").AddComponent<KeptSingleton>();
         }},
    });
    // LoadSceneNow takes effect at once, so the ticker below is made after home is in place. The
    // later LoadScene calls are each followed by a frame that completes them.
    scenes.LoadSceneNow(0);
    Ticker& persistentTicker = Make("p");
    Engine::DontDestroyOnLoad(persistentTicker.GetGameObject());
    // The ticker starts in this frame and so brings the dispatcher into being, which the next line
    // needs.
    Frame();
    MonoCallback* cb = MonoCallback::Instance();
    ASSERT_NE(cb, nullptr);
    // Subscribed after home was loaded, so the first change recorded is the one from home to game.
    cb->EventActiveSceneChanged.Add(&changes, [&](Engine::Scene* prev, Engine::Scene* cur) {
        changes.push_back(prev->Name() + ">" + cur->Name());
    });
    KeptSingleton* kept = KeptSingleton::Instance();

    scenes.LoadScene(1);
    Frame();
    SceneSingleton* first = SceneSingleton::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Engine::FindObjectsByType<KeptSingleton>().size(), 1u);  // the scene's copy went
    EXPECT_EQ(KeptSingleton::Instance(), kept);

    // Leaving the game scene destroys its singleton; nothing re-creates it while it is gone.
    scenes.LoadScene(0);
    Frame();
    EXPECT_TRUE(SceneSingleton::IsDestroyed());
    EXPECT_EQ(SceneSingleton::Instance(), nullptr);
    // SafeInstance refuses as well: a destroyed singleton isn't replaced on request, and only a
    // component placed by a scene takes over again.
    EXPECT_EQ(SceneSingleton::SafeInstance(), nullptr);

    // Reloading the game scene brings a new one; the dispatcher and its handlers stay.
    scenes.LoadScene(1);
    Frame();
    SceneSingleton* second = SceneSingleton::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(SceneSingleton::IsDestroyed());
    EXPECT_EQ(MonoCallback::Instance(), cb);
    EXPECT_EQ(changes, (std::vector<std::string>{"home>game", "game>home", "home>game"}));
    // The persistent behaviour ticked in each of the four frames.
    EXPECT_EQ(Ticks(), (std::vector<std::string>(4, "p.Tick")));
}

TEST_F(Singletons, AdoptedBeforeItsWakeUpStillSurvivesSceneLoads) {
    auto& scenes = Engine::SceneManager::Current();
    scenes.SetBuildList({{"a", nullptr}, {"b", nullptr}});
    scenes.LoadSceneNow(0);
    // Inside an activation batch the component exists but has not woken when Instance adopts it.
    rt.BeginActivationBatch();
    // The component becomes the instance through the search in Instance, not through its own
    // wake-up. When it wakes at the end of the batch it must recognise itself, not treat itself as
    // a duplicate, and still arrange to survive scene loads.
    auto& placed = Engine::GameObject::Create("placed").AddComponent<KeptSingleton>();
    EXPECT_EQ(KeptSingleton::Instance(), &placed);
    rt.EndActivationBatch();
    Engine::Ref<KeptSingleton> ref(&placed);
    scenes.LoadScene(1);
    Frame();
    EXPECT_TRUE(ref);
    EXPECT_EQ(KeptSingleton::Instance(), &placed);
}

TEST_F(Singletons, TheDispatcherCreatedInsideASceneBuildIsKept) {
    auto& scenes = Engine::SceneManager::Current();
    scenes.SetBuildList({{"a",
                          [this](Engine::Scene&) {
                              Make("early");
                              // Created while scene a is being built, the dispatcher would
                              // ordinarily belong to that scene and disappear with it. The check
                              // for the persistent area shows that it was moved out.
                              MonoCallback::SafeInstance();
                          }},
                         {"b", nullptr}});
    scenes.LoadSceneNow(0);
    Frame();
    MonoCallback* cb = MonoCallback::Instance();
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->GetGameObject().GetScene().IsPersistentArea());
    scenes.LoadScene(1);
    Frame();
    EXPECT_EQ(MonoCallback::Instance(), cb);
}

// Uses no fixture because it needs two runtimes, one after the other. The first ends with its
// singleton still alive; if that end were remembered as a destruction, SafeInstance would return
// null in the second.
TEST(SingletonRuntime, EachRuntimeStartsAfresh) {
    {
        Engine::Runtime rt;
        ASSERT_NE(KeptSingleton::SafeInstance(), nullptr);
    }
    Engine::Runtime rt;
    EXPECT_FALSE(KeptSingleton::IsDestroyed());
    EXPECT_NE(KeptSingleton::SafeInstance(), nullptr);
}

}  // namespace

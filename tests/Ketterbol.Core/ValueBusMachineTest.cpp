/*
 * Pins down the order in which value cells, the typed event bus and the state machine call back,
 * and what they leave behind when a callback throws or re-enters. Callbacks run inside the call
 * that triggers them, so the tests record them in a local list or counter and compare the whole
 * sequence. The state machine tests share a fixture whose trace mixes state actions with change
 * notifications, which makes their relative order visible. Tests that need a further state add it
 * themselves.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Core/KtValue.h>
#include <Ketterbol/Core/StateMachine.h>

namespace {

using namespace Ketterbol::Core;

// NaN set over NaN counts as unchanged, although NaN == NaN is false in C++. The one counted call
// is the step from NaN to +0. Both cells share the counter, so it must still read 1 after the bool
// part.
TEST(KtValue, EqualValuesRaiseNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto f = KtValue<float>::Make(nan);
    int calls = 0;
    f->EventValueChanged.Add(&calls, [&](float, float) { ++calls; });
    f->SetValue(nan);
    EXPECT_EQ(calls, 0);
    f->SetValue(0.0f);
    f->SetValue(-0.0f);  // 0 equals -0: the stored +0 stays
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(std::signbit(f->Value()));

    auto b = KtValue<bool>::Make(true);
    b->EventValueChanged.Add(&calls, [&](bool, bool) { ++calls; });
    b->SetValue(true);
    EXPECT_EQ(calls, 1);
}

// The inner SetValue reaches both listeners before the outer delivery resumes. Setting 1 calls the
// first with 0>1, which sets 2; both then hear 1>2, and only afterwards does the second hear 0>1.
// A listener's last notification can thus be older than the stored value.
TEST(KtValue, NestedSetNotifiesBeforeTheRemainingListeners) {
    auto v = KtValue<int32_t>::Make(0);
    std::vector<std::string> seen;
    const char first = 0, second = 0;
    v->EventValueChanged.Add(&first, [&](int32_t o, int32_t n) {
        seen.push_back("1:" + std::to_string(o) + ">" + std::to_string(n));
        // The condition ends the recursion: the nested call arrives with n == 2 and sets nothing.
        if (n == 1) v->SetValue(2);
    });
    v->EventValueChanged.Add(&second, [&](int32_t o, int32_t n) {
        seen.push_back("2:" + std::to_string(o) + ">" + std::to_string(n));
    });
    v->SetValue(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:0>1", "1:1>2", "2:1>2", "2:0>1"}));
    EXPECT_EQ(v->Value(), 2);
}

// The new value is stored before the listeners run and is not rolled back. The exception leaves
// SetValue at once, so listeners after the throwing one are skipped.
TEST(KtValue, AFailingListenerLeavesTheValueStored) {
    auto v = KtValue<double>::Make(1.0);
    bool laterCalled = false;
    v->EventValueChanged.Add(&v, [](double, double) { throw std::runtime_error("listener failed"); });
    v->EventValueChanged.Add(&laterCalled, [&](double, double) { laterCalled = true; });
    EXPECT_THROW(v->SetValue(2.0), std::runtime_error);
    EXPECT_EQ(v->Value(), 2.0);
    EXPECT_FALSE(laterCalled);
}

struct Ping : IEvent {
    int n = 0;
};
struct PingListener {
    std::vector<int> got;
    void OnPing(const Ping& p) { got.push_back(p.n); }
};

// Subscribing the same member twice gives two deliveries per post, and each Unsubscribe takes away
// one. The three posts after subscribing deliver 2, 1 and 0 times, which makes the three entries.
TEST(EventBus, MemberListenersAndPostingWithoutListeners) {
    Engine::Runtime rt;
    Ping p;
    p.n = 3;
    EXPECT_NO_THROW(EventBus<Ping>::Post(p));
    PingListener l;
    EventBus<Ping>::Subscribe<&PingListener::OnPing>(&l);
    EventBus<Ping>::Subscribe<&PingListener::OnPing>(&l);
    EventBus<Ping>::Post(p);
    EventBus<Ping>::Unsubscribe<&PingListener::OnPing>(&l);
    EventBus<Ping>::Post(p);
    EventBus<Ping>::Unsubscribe<&PingListener::OnPing>(&l);
    EventBus<Ping>::Post(p);
    EXPECT_EQ(l.got, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(EventBus<Ping>::ListenerCount(), 0u);
}

enum class Mode { Idle, Run, Jump, Unused };
std::string_view ToString(Mode m) {
    switch (m) {
        case Mode::Idle:
            return "Idle";
        case Mode::Run:
            return "Run";
        case Mode::Jump:
            return "Jump";
        default:
            return "Unused";
    }
}
enum class Sub { A, B };

// Registers Idle and Run only. Jump is left for tests to add with their own actions, and Unused
// stays unregistered so that it can serve as the unknown label.
struct Machine : ::testing::Test {
    StateMachine<Mode> m;
    std::vector<std::string> trace;
    void Add(Mode label) {
        const std::string n(ToString(label));
        m.AddState(
            label, [this, n] { trace.push_back(n + ".start"); },
            [this, n] { trace.push_back(n + ".update"); }, [this, n] { trace.push_back(n + ".stop"); });
    }
    void SetUp() override {
        Add(Mode::Idle);
        Add(Mode::Run);
        // The label is read from the machine when the listener runs, not when the change was
        // requested, so a nested change shows up in the text.
        m.EventStateChanged.Add(this,
                                [this](StateMachine<Mode>& sm) { trace.push_back("told:" + sm.ToString()); });
    }
};

TEST_F(Machine, ReadingBeforeTheFirstChangeIsAnError) {
    EXPECT_FALSE(m.HasCurrentState());
    EXPECT_THROW(m.CurrentState(), std::logic_error);
    EXPECT_THROW(m.PreviousState(), std::logic_error);
    EXPECT_THROW(m.ToString(), std::logic_error);
    EXPECT_NO_THROW(m.Update());
}

// The first change has nothing to stop, so the trace opens with a start. Setting Run while in Run
// is a full change: it stops, starts and notifies again.
TEST_F(Machine, ChangesRunStopStartThenListeners) {
    m.SetCurrentState(Mode::Idle);
    EXPECT_EQ(m.PreviousState(), Mode::Idle);  // no previous yet: the current label
    m.SetCurrentState(Mode::Run);
    m.Update();
    m.SetCurrentState(Mode::Run);  // no same-state guard
    EXPECT_EQ(trace,
              (std::vector<std::string>{"Idle.start", "told:Idle", "Idle.stop", "Run.start", "told:Run",
                                        "Run.update", "Run.stop", "Run.start", "told:Run"}));
    EXPECT_EQ(m.CurrentState(), Mode::Run);
    EXPECT_EQ(m.ToString(), "Run");
}

TEST_F(Machine, PreviousAfterAChange) {
    m.SetCurrentState(Mode::Idle);
    m.SetCurrentState(Mode::Run);
    EXPECT_EQ(m.PreviousState(), Mode::Idle);
    EXPECT_EQ(m.CurrentState(), Mode::Run);
}

// The old state's stop action has already run when the lookup throws, but the label stays Idle and
// no listener is told. A caller that catches the error is left in a state that was stopped and not
// restarted.
TEST_F(Machine, UnknownLabelFailsAfterTheStop) {
    m.SetCurrentState(Mode::Idle);
    trace.clear();
    EXPECT_THROW(m.SetCurrentState(Mode::Unused), std::out_of_range);
    EXPECT_EQ(trace, (std::vector<std::string>{"Idle.stop"}));
    EXPECT_EQ(m.CurrentState(), Mode::Idle);
    EXPECT_EQ(m.PreviousState(), Mode::Idle);
}

// Jump is already current when its start action runs, which is why it ends up as the previous
// state. Null actions are accepted and simply skipped.
TEST_F(Machine, AStartActionMayChangeAgainInside) {
    m.AddState(
        Mode::Jump, [this] { m.SetCurrentState(Mode::Idle); }, nullptr, nullptr);
    m.SetCurrentState(Mode::Run);
    trace.clear();
    m.SetCurrentState(Mode::Jump);
    // The inner change (Jump to Idle) runs whole; the outer listeners hear it afterwards.
    EXPECT_EQ(trace, (std::vector<std::string>{"Run.stop", "Idle.start", "told:Idle", "told:Idle"}));
    EXPECT_EQ(m.CurrentState(), Mode::Idle);
    EXPECT_EQ(m.PreviousState(), Mode::Jump);
}

TEST_F(Machine, AStopActionMayNotChangeStateInDevelopmentBuilds) {
    if (!Engine::kDevelopmentBuild) GTEST_SKIP();
    m.AddState(Mode::Jump, nullptr, nullptr, [this] { m.SetCurrentState(Mode::Idle); });
    m.SetCurrentState(Mode::Jump);
    EXPECT_THROW(m.SetCurrentState(Mode::Run), std::logic_error);
}

// Entering Jump sets the sub machine to A, whatever it was doing before. The outer machine works
// on this same object, so moving it to B directly makes the next outer update run B.update.
TEST_F(Machine, SubMachineRestartsOnEveryEntry) {
    StateMachine<Sub> sub;
    std::vector<std::string> subTrace;
    for (Sub s : {Sub::A, Sub::B}) {
        const std::string n = s == Sub::A ? "A" : "B";
        sub.AddState(
            s, [&, n] { subTrace.push_back(n + ".start"); }, [&, n] { subTrace.push_back(n + ".update"); },
            [&, n] { subTrace.push_back(n + ".stop"); });
    }
    m.AddState(Mode::Jump, sub, Sub::A);
    m.SetCurrentState(Mode::Jump);
    sub.SetCurrentState(Sub::B);
    m.Update();
    m.SetCurrentState(Mode::Idle);  // leaving does not stop B
    // B is still current from the last visit, so its stop runs only now, just before A starts.
    m.SetCurrentState(Mode::Jump);
    EXPECT_EQ(subTrace,
              (std::vector<std::string>{"A.start", "A.stop", "B.start", "B.update", "B.stop", "A.start"}));
}

struct ObjectState : IStateMachine {
    std::vector<std::string> calls;
    void Init() override { calls.push_back("Init"); }
    void OnStart() override { calls.push_back("OnStart"); }
    void OnUpdate() override { calls.push_back("OnUpdate"); }
    void OnStop() override { calls.push_back("OnStop"); }
};

// Init runs once, inside AddState, and not again on entry; the later calls follow the change,
// update and leave steps.
TEST_F(Machine, ObjectStatesAreInitialisedWhenAdded) {
    ObjectState s;
    m.AddState(Mode::Jump, s);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"Init"}));
    m.SetCurrentState(Mode::Jump);
    m.Update();
    m.SetCurrentState(Mode::Idle);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"Init", "OnStart", "OnUpdate", "OnStop"}));
}

}  // namespace

// One script of handler-list operations run against every list the framework exposes.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Core/KtValue.h>
#include <Ketterbol/Core/MonoCallback.h>
#include <Ketterbol/Core/StateMachine.h>

namespace {

using namespace Ketterbol::Core;

// A handler list as the script sees it: add or remove a named handler, and raise.
struct ListUnderTest {
    virtual ~ListUnderTest() = default;
    virtual void Add(const void* token, std::function<void()> fn) = 0;
    virtual void Remove(const void* token) = 0;
    virtual void Raise() = 0;
    // The dispatcher's raise comes from the engine, which logs a failure and goes on with the frame.
    virtual bool FailureReachesRaiser() const { return true; }
};

struct DispatcherList : ListUnderTest {
    Engine::Runtime rt;
    MonoCallback* cb = MonoCallback::SafeInstance();
    void Add(const void* t, std::function<void()> fn) override { cb->EventUpdate.Add(t, std::move(fn)); }
    void Remove(const void* t) override { cb->EventUpdate.Remove(t); }
    void Raise() override { rt.Frame(0.02); }
    bool FailureReachesRaiser() const override { return false; }
};

struct ValueList : ListUnderTest {
    std::shared_ptr<KtValue<int32_t>> cell = KtValue<int32_t>::Make(0);
    void Add(const void* t, std::function<void()> fn) override {
        cell->EventValueChanged.Add(t, [fn](int32_t, int32_t) { fn(); });
    }
    void Remove(const void* t) override { cell->EventValueChanged.Remove(t); }
    void Raise() override { cell->SetValue(cell->Value() + 1); }
};

struct ScriptEvent : IEvent {
    int n = 0;
};
struct BusList : ListUnderTest {
    void Add(const void* t, std::function<void()> fn) override {
        EventBus<ScriptEvent>::Subscribe(t, [fn](const ScriptEvent&) { fn(); });
    }
    void Remove(const void* t) override { EventBus<ScriptEvent>::Unsubscribe(t); }
    void Raise() override { EventBus<ScriptEvent>::Post(ScriptEvent{}); }
};

enum class Phase { Idle };
struct MachineList : ListUnderTest {
    StateMachine<Phase> machine;
    MachineList() { machine.AddState(Phase::Idle); }
    void Add(const void* t, std::function<void()> fn) override {
        machine.EventStateChanged.Add(t, [fn](StateMachine<Phase>&) { fn(); });
    }
    void Remove(const void* t) override { machine.EventStateChanged.Remove(t); }
    void Raise() override { machine.SetCurrentState(Phase::Idle); }
};

class HandlerListScript : public ::testing::TestWithParam<std::function<std::unique_ptr<ListUnderTest>()>> {};

TEST_P(HandlerListScript, FollowsTheSharedRules) {
    Engine::Runtime rt;  // the bus's lists belong to a run
    std::unique_ptr<ListUnderTest> list = GetParam()();
    std::string trace;
    const char a = 'A', b = 'B', c = 'C', x = 'X';
    auto rec = [&](char name) { return [&trace, name] { trace += name; }; };
    auto raise = [&] {
        trace.clear();
        list->Raise();
        return trace;
    };

    // Order of subscription, duplicates called each time.
    list->Add(&a, rec('A'));
    list->Add(&b, rec('B'));
    list->Add(&a, rec('a'));
    EXPECT_EQ(raise(), "ABa");

    // Removal takes out the last occurrence; an absent handler changes nothing.
    list->Remove(&a);
    list->Remove(&x);
    EXPECT_EQ(raise(), "AB");

    // Changes during a raise take effect from the next one: B still runs, C not yet.
    list->Remove(&a);
    list->Remove(&b);
    list->Add(&a, [&] {
        trace += 'A';
        list->Remove(&b);
        list->Add(&c, rec('C'));
    });
    list->Add(&b, rec('B'));
    EXPECT_EQ(raise(), "AB");
    list->Remove(&a);
    EXPECT_EQ(raise(), "C");

    // A failing handler ends that raise; the next raise walks the whole list again.
    list->Remove(&c);
    list->Add(&x, [&] {
        trace += 'X';
        throw std::runtime_error("handler failed");
    });
    list->Add(&c, rec('C'));
    Engine::Log::Capture log;
    trace.clear();
    if (list->FailureReachesRaiser()) {
        EXPECT_THROW(list->Raise(), std::runtime_error);
    } else {
        EXPECT_NO_THROW(list->Raise());
        EXPECT_TRUE(log.Contains("handler failed", Engine::LogLevel::Error));
    }
    EXPECT_EQ(trace, "X");
    list->Remove(&x);
    EXPECT_EQ(raise(), "C");
    list->Remove(&c);
    EXPECT_EQ(raise(), "");
}

template <class L>
std::unique_ptr<ListUnderTest> MakeList() {
    return std::make_unique<L>();
}

std::string ListName(const ::testing::TestParamInfo<HandlerListScript::ParamType>& info) {
    static const char* const kNames[] = {"MonoCallback", "KtValue", "EventBus", "StateMachine"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Lists, HandlerListScript,
                         ::testing::Values(MakeList<DispatcherList>, MakeList<ValueList>, MakeList<BusList>,
                                           MakeList<MachineList>),
                         ListName);

}  // namespace

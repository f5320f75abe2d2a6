#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Engine/Events/Event.h>

using Engine::Event;

namespace {

struct Listener {
    std::string name;
    std::vector<std::string>* log;
    void On(int v) { log->push_back(name + std::to_string(v)); }
};

// A script of handler-list operations and the calls the raise must make; the same rules hold for every
// handler list built on Event (dispatcher events, observable values, the bus, the state machine).
struct Step {
    char op;  // '+' add, '-' remove, 'r' raise
    int who;  // listener index
};

TEST(Event, DuplicatesLastOccurrenceRemovalAndAbsentRemoval) {
    struct Case {
        std::vector<Step> script;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{{'+', 0}, {'+', 1}, {'r', 1}}, {"a1", "b1"}},
        {{{'+', 0}, {'+', 0}, {'r', 1}}, {"a1", "a1"}},
        {{{'+', 0}, {'+', 1}, {'+', 0}, {'-', 0}, {'r', 1}}, {"a1", "b1"}},
        {{{'+', 1}, {'+', 0}, {'+', 1}, {'-', 1}, {'r', 1}}, {"b1", "a1"}},
        {{{'-', 0}, {'+', 1}, {'-', 0}, {'r', 1}}, {"b1"}},
        {{{'+', 0}, {'-', 0}, {'r', 1}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        Listener ls[2] = {{"a", &log}, {"b", &log}};
        Event<int> ev;
        for (const Step& s : c.script) {
            if (s.op == '+') ev.Add<&Listener::On>(&ls[s.who]);
            if (s.op == '-') ev.Remove<&Listener::On>(&ls[s.who]);
            if (s.op == 'r') ev.Raise(s.who);
        }
        EXPECT_EQ(log, c.calls);
    }
}

TEST(Event, ARaiseWalksTheListAsItStoodWhenItBegan) {
    std::vector<std::string> log;
    Event<> ev;
    int token = 0;
    Listener late{"late", &log};
    ev.Add(&token, [&] {
        log.push_back("first");
        ev.Remove(&token);  // removes itself and adds a handler; both take effect from the next raise
        ev.Add(&late, [&] { log.push_back("added"); });
    });
    ev.Add(&log, [&] {
        log.push_back("second");
        ev.Remove(&log);  // removal during the raise takes effect from the next raise
    });
    ev.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    ev.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST(Event, AFailureEndsTheRaiseAndReachesTheRaiser) {
    std::vector<std::string> log;
    Event<> ev;
    int a = 0, b = 0;
    ev.Add(&a, [] { throw std::runtime_error("stop"); });
    ev.Add(&b, [&] { log.push_back("never"); });
    EXPECT_THROW(ev.Raise(), std::runtime_error);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ev.Count(), 2u);
    EXPECT_FALSE(ev.Empty());
}

// A weak handle in the shape of Engine::Ref: reads null once its target is gone.
struct Weak {
    Listener* target;
    const bool* alive;
    Listener* Get() const { return *alive ? target : nullptr; }
};

TEST(Event, AWeakHandlerWhoseTargetIsGoneIsSkippedAndKeepsItsPlace) {
    std::vector<std::string> log;
    Listener a{"a", &log}, b{"b", &log};
    bool aAlive = true;
    Event<int> ev;
    ev.AddWeak<&Listener::On>({&a, nullptr}, Weak{&a, &aAlive});
    ev.Add<&Listener::On>(&b);
    ev.AddWeak<&Listener::On>({&a, nullptr}, Weak{&a, &aAlive});
    ev.Raise(1);
    aAlive = false;
    ev.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1", "b2"}));
    ev.Remove(Engine::HandlerKey{&a, nullptr});  // the last occurrence
    EXPECT_EQ(ev.Count(), 2u);
}

}  // namespace

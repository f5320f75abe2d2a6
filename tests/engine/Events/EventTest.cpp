#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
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
        {{{'+', 0}, {'+', 1}, {'-', 0}, {'+', 0}, {'r', 1}}, {"b1", "a1"}},  // re-added: at the end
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

// Lists growing long (indexed, with blanks) and shrinking (compacted) against a plain vector doing the same:
// random adds with duplicates, removals of present and absent handlers, raises, and raises during which a
// handler removes one handler and adds another.
TEST(Event, LongListsBehaveAsAPlainListWould) {
    constexpr int kListeners = 48;
    std::vector<int> calls, model;
    struct Mutation {
        int remove = -1, add = -1;
    } pending;
    Event<> ev;
    std::vector<int> ids(kListeners);
    const auto removeFromModel = [&](int who) {
        const auto it = std::find(model.rbegin(), model.rend(), who);
        if (it != model.rend()) model.erase(std::next(it).base());
    };
    std::function<void(int)> add = [&](int who) {
        ev.Add(&ids[who], [&, who] {
            calls.push_back(who);
            if (pending.remove < 0) return;
            const Mutation m = std::exchange(pending, {});
            ev.Remove(&ids[m.remove]);
            removeFromModel(m.remove);
            add(m.add);
        });
        model.push_back(who);
    };
    std::mt19937 random(7);
    for (int op = 0; op < 6000; ++op) {
        const int who = static_cast<int>(random() % kListeners);
        // Phases that grow the list long (raises changing it as they go), then shrink it through compaction.
        const bool growing = (op / 1000) % 2 == 0;
        const unsigned kind = random() % 20;
        if (kind < (growing ? 12u : 3u)) {
            add(who);
        } else if (kind < 19) {
            ev.Remove(&ids[who]);
            removeFromModel(who);
        } else {
            if (growing && random() % 4 == 0) pending = {static_cast<int>(random() % kListeners), who};
            const std::vector<int> expected = model;  // the list as it stood when the raise began
            calls.clear();
            ev.Raise();
            pending = {};
            ASSERT_EQ(calls, expected) << "op " << op;
        }
        ASSERT_EQ(ev.Count(), model.size()) << "op " << op;
        ASSERT_EQ(ev.Contains(Engine::HandlerKey{&ids[who], nullptr}),
                  std::find(model.begin(), model.end(), who) != model.end());
    }
}

TEST(Event, ARemovedHandlerIsReleasedAtOnce) {
    auto held = std::make_shared<int>(0);
    Event<> ev;
    int others[20];
    for (int& o : others) ev.Add(&o, [] {});
    ev.Add(held.get(), [held] {});
    EXPECT_EQ(held.use_count(), 2);
    ev.Remove(held.get());
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace

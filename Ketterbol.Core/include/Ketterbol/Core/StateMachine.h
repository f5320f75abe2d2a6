#pragma once
// A state machine keyed by an enumeration label; each state has optional start, update and stop actions.
//
// A change: the current state becomes the previous one, its stop action runs, the new label is looked up
// (an unknown label fails here, leaving the stopped state current), the new state becomes current and
// its start action runs, then EventStateChanged is told. There is no same-state guard. A start action
// may change the state again (the inner change runs whole inside the outer one); a stop action may not.
//
// The label's text form comes from a ToString(TLabel) found next to the enumeration, else its number.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <Engine/Core/Log.h>
#include <Engine/Events/Event.h>

namespace Ketterbol::Core {

// A state given as an object: Init runs when the state is added.
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    virtual void Init() = 0;
    virtual void OnStart() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnStop() = 0;
};

template <class L>
std::string LabelText(L label) {
    if constexpr (requires { ToString(label); })
        return std::string(ToString(label));
    else
        return std::to_string(static_cast<std::underlying_type_t<L>>(label));
}

template <class TLabel>
requires std::is_enum_v<TLabel>
class StateMachine {
public:
    using Action = std::function<void()>;

    struct State {
        State(TLabel label, Action onStart, Action onUpdate, Action onStop)
            : Label(label),
              OnStart(std::move(onStart)),
              OnStop(std::move(onStop)),
              OnUpdate(std::move(onUpdate)) {}
        TLabel Label;
        Action OnStart;
        Action OnStop;
        Action OnUpdate;
    };

    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine() = default;

    // A label added again replaces its state.
    void AddState(TLabel label) { Put(label, nullptr, nullptr, nullptr); }
    // The object must outlive the machine.
    void AddState(TLabel label, IStateMachine& state) {
        state.Init();
        IStateMachine* s = &state;
        Put(
            label, [s] { s->OnStart(); }, [s] { s->OnUpdate(); }, [s] { s->OnStop(); });
    }
    void AddState(TLabel label, Action onStart, Action onUpdate, Action onStop) {
        Put(label, std::move(onStart), std::move(onUpdate), std::move(onStop));
    }
    // Entering restarts the sub-machine at its start label; leaving does not stop it. The sub-machine
    // must outlive this one.
    template <class TSub>
    void AddState(TLabel label, StateMachine<TSub>& subMachine, TSub startLabel) {
        StateMachine<TSub>* sub = &subMachine;
        Put(
            label, [sub, startLabel] { sub->SetCurrentState(startLabel); }, [sub] { sub->Update(); },
            nullptr);
    }

    bool HasCurrentState() const { return current_ != nullptr; }
    // Reading before the first change is an error.
    TLabel CurrentState() const { return Current().Label; }
    void SetCurrentState(TLabel label) { Change(label); }
    // The previous label, or the current one before there is a previous state.
    TLabel PreviousState() const { return previous_ ? previous_->Label : Current().Label; }

    void Update() {
        if (current_ && current_->OnUpdate) current_->OnUpdate();
    }

    Engine::Event<StateMachine&> EventStateChanged;

    virtual std::string ToString() const { return LabelText(Current().Label); }

private:
    void Put(TLabel label, Action onStart, Action onUpdate, Action onStop) {
        states_.insert_or_assign(label, std::make_shared<State>(label, std::move(onStart),
                                                                std::move(onUpdate), std::move(onStop)));
    }

    const State& Current() const {
        if (!current_)
            throw std::logic_error("StateMachine: there is no current state before the first change");
        return *current_;
    }

    void Change(TLabel label) {
        if constexpr (Engine::kDevelopmentBuild) {
            // A stop action that changes state re-enters the stop of the same state and leaves the inner
            // target started for good.
            if (stopping_) throw std::logic_error("StateMachine: a stop action may not change the state");
        }
        // Held here so a state replaced during the change stays alive until its actions return.
        std::shared_ptr<State> old = current_;
        previous_ = old;
        if (old && old->OnStop) {
            StopScope scope(stopping_);
            old->OnStop();
        }
        auto it = states_.find(label);
        if (it == states_.end()) {
            if constexpr (Engine::kDevelopmentBuild) {
                if (old)
                    Engine::Log::Error("StateMachine: no state {}; {} was stopped and stays current",
                                       LabelText(label), LabelText(old->Label));
            }
            throw std::out_of_range("StateMachine: no state for the label " + LabelText(label));
        }
        std::shared_ptr<State> next = it->second;
        current_ = next;
        if (next->OnStart) next->OnStart();
        EventStateChanged.Raise(*this);
    }

    struct StopScope {
        explicit StopScope(bool& f) : flag(f), was(f) { flag = true; }
        ~StopScope() { flag = was; }
        bool& flag;
        bool was;
    };

    std::map<TLabel, std::shared_ptr<State>> states_;
    std::shared_ptr<State> current_;
    std::shared_ptr<State> previous_;
    bool stopping_ = false;
};

}  // namespace Ketterbol::Core

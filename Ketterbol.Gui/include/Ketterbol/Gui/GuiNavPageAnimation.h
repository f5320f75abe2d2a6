#pragma once
// The animation one page step plays: a tween sequence run so that it lasts `duration_` real seconds,
// forwards from its start or backwards from its end. The step ends when that wait ends, whatever the
// sequence's own clock does (a sequence in scaled time stands still at time scale 0).
//
// The sequence comes from a component with `Engine::Sequence Sequence()` (build when none is alive)
// and `void Stop()` (kill and forget), an AnimationSequence in the game.
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include <Engine/Core/Object.h>
#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/Task.h>
#include <Engine/Tween/Tween.h>

namespace Ketterbol::Gui {

class GuiNavPageAnimation {
public:
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool IsBackward() const { return isBackward_; }
    void SetBackward(bool backward) { isBackward_ = backward; }

    template <class S>
    void SetAnimationSequence(S* sequence) {
        if (sequence)
            source_ = std::make_shared<SourceOf<S>>(*sequence);
        else
            source_.reset();
    }
    // A sequence is set and still alive.
    bool HasSequence() const { return source_ && source_->Alive(); }

    // Completes at once (within the call) without a sequence or with a duration of 0 or less; otherwise
    // after the duration in real time. Cancelling the token ends the task as cancelled.
    Engine::Task<> Play(Engine::CancellationToken token);
    // Jumps the sequence to where this animation would end, then kills and forgets it.
    void Stop();

    // "_duration" and "_isBackward"; the sequence is bound in code.
    friend void from_json(const nlohmann::json& j, GuiNavPageAnimation& a) {
        a.duration_ = j.value("_duration", a.duration_);
        a.isBackward_ = j.value("_isBackward", a.isBackward_);
    }

private:
    struct Source {
        virtual ~Source() = default;
        virtual bool Alive() const = 0;
        virtual Engine::Sequence Get() = 0;
        virtual void Stop() = 0;
    };
    template <class S>
    struct SourceOf final : Source {
        explicit SourceOf(S& s) : ref(&s) {}
        bool Alive() const override { return ref.Get() != nullptr; }
        Engine::Sequence Get() override { return ref->Sequence(); }
        void Stop() override { ref->Stop(); }
        Engine::Ref<S> ref;
    };
    // The sequence to drive now, or null when this animation plays nothing.
    Source* Active() const;

    float duration_ = 0.0f;
    std::shared_ptr<Source> source_;
    bool isBackward_ = false;
};

}  // namespace Ketterbol::Gui

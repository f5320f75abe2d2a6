#pragma once
// The animation one page step plays: a tween sequence run so that it lasts `duration_` real seconds,
// forwards from its start or backwards from its end. The step ends when that wait ends, whatever the
// sequence's own clock does (a sequence in scaled time stands still at time scale 0).
//
// The sequence is an AnimationSequence component: built when none is alive, killed and forgotten on Stop.
#include <nlohmann/json.hpp>

#include <Engine/Core/Object.h>
#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/Task.h>
#include <Engine/Tween/Tween.h>
#include <Ketterbol/AnimationSequencer/AnimationSequence.h>

namespace Ketterbol::Gui {

class GuiNavPageAnimation {
public:
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool IsBackward() const { return isBackward_; }
    void SetBackward(bool backward) { isBackward_ = backward; }

    // Held as a reference that reads null once the component is destroyed; null unbinds.
    void SetAnimationSequence(AnimationSequencer::AnimationSequence* sequence) { sequence_ = sequence; }
    AnimationSequencer::AnimationSequence* AnimationSequence() const { return sequence_.Get(); }
    // A sequence is set and still alive.
    bool HasSequence() const { return sequence_.Get() != nullptr; }

    // Completes at once (within the call) without a sequence or with a duration of 0 or less; otherwise
    // after the duration in real time. Cancelling the token ends the task as cancelled.
    Engine::Task<> Play(Engine::CancellationToken token);
    // Jumps the sequence to where this animation would end, then kills and forgets it.
    void Stop();

    // "_duration" and "_isBackward"; the sequence is bound in code.
    friend void from_json(const nlohmann::json& j, GuiNavPageAnimation& a);

private:
    // The sequence to drive now, or null when this animation plays nothing.
    AnimationSequencer::AnimationSequence* Active() const;

    float duration_ = 0.0f;
    Engine::Ref<AnimationSequencer::AnimationSequence> sequence_;
    bool isBackward_ = false;
};

}  // namespace Ketterbol::Gui

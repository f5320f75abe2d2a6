/*
 * Runs a navigation page through its life: open, block when another page covers it, reveal when
 * that one goes, and close. Each of these goes through RunStep, which sets a start state, plays
 * the matching animation and then sets the end state. A newer step cancels the wait of the one
 * before, so the replaced step never reports its end. Each state change sets whether the page
 * takes input and is passed to the listeners that Construct collected. A finished close hands the
 * page to its container for removal.
 */
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavPageBackground.h>

#include <cmath>
#include <utility>

#include <Engine/Core/GameObject.h>
#include <Engine/Tasks/Awaitables.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>
#include <Ketterbol/Gui/GuiNavPagePressBackHandler.h>

#include "GuiFields.h"
#include "RequiredComponent.h"

namespace Ketterbol::Gui {

const char* GuiNavPageStateName(GuiNavPageState state) {
    switch (state) {
        case GuiNavPageState::Opening:
            return "Opening";
        case GuiNavPageState::Opened:
            return "Opened";
        case GuiNavPageState::Closing:
            return "Closing";
        case GuiNavPageState::Closed:
            return "Closed";
        case GuiNavPageState::Revealing:
            return "Revealing";
        case GuiNavPageState::Revealed:
            return "Revealed";
        case GuiNavPageState::Blocking:
            return "Blocking";
        case GuiNavPageState::Blocked:
            return "Blocked";
    }
    return "?";
}

// ---- animation

AnimationSequencer::AnimationSequence* GuiNavPageAnimation::Active() const {
    // A zero duration switches the animation off even when a sequence is set; the step then goes
    // straight to its end state.
    return duration_ > 0.0f ? sequence_.Get() : nullptr;
}

Engine::Task<> GuiNavPageAnimation::Play(Engine::CancellationToken token) {
    AnimationSequencer::AnimationSequence* source = Active();
    if (!source) co_return;
    const float duration = duration_;
    Engine::Sequence sequence = source->Sequence();
    // An endless or empty sequence has no length to fit into the duration: it keeps its own pace.
    const float full = sequence.Duration(true);
    // Fits the whole sequence into the duration: 2 seconds of sequence in a duration of 0.5 run at
    // time scale 4. Active has already ruled out a zero duration.
    if (std::isfinite(full) && full > 0.0f) sequence.SetTimeScale(full / duration);
    if (isBackward_) {
        // Playing backward needs the sequence at its end first.
        sequence.Complete();
        sequence.PlayBackwards();
    } else {
        sequence.Restart(true);
    }
    // The wait is on real time, not on the sequence, so an endless sequence cannot hold the step
    // open.
    co_await Engine::Delay(duration, Engine::TimeKind::Real, token);
}

// Jumps to the pose the animation would have ended in, which for a backward one is the start of
// the sequence.
void GuiNavPageAnimation::Stop() {
    AnimationSequencer::AnimationSequence* source = Active();
    if (!source) return;
    Engine::Sequence sequence = source->Sequence();
    if (isBackward_)
        sequence.Rewind();
    else
        sequence.Complete();
    source->Stop();
}

// ---- page

void from_json(const nlohmann::json& j, GuiNavPageAnimation& a) {
    float duration = a.duration_;
    bool isBackward = a.isBackward_;
    Engine::Json::Fields read = Detail::DesignerFields(j);
    read.Read("_duration", duration);
    read.Read("_isBackward", isBackward);
    read.WarnUnread();
    a.duration_ = duration;
    a.isBackward_ = isBackward;
}

GuiNavPage::GuiNavPage(const nlohmann::json& data) {
    // Read whole into copies first: a field that does not convert leaves the page as it was.
    GuiNavPageAnimation open = animationOpen_, close = animationClose_, reveal = animationReveal_,
                        block = animationBlock_;
    bool closeOnBack = closeWhenBackButtonPressed_;
    Engine::Json::Fields read = Detail::DesignerFields(data);
    read.Read("_animationOpen", open);
    read.Read("_animationClose", close);
    read.Read("_animationReveal", reveal);
    read.Read("_animationBlock", block);
    read.Read("_closeWhenBackButtonPressed", closeOnBack);
    read.WarnUnread();
    animationOpen_ = open;
    animationClose_ = close;
    animationReveal_ = reveal;
    animationBlock_ = block;
    closeWhenBackButtonPressed_ = closeOnBack;
}

Engine::CanvasGroup& GuiNavPage::CanvasGroup() {
    return Detail::RequiredComponent(canvasGroup_, GameObjectCached());
}

void GuiNavPage::Awake() {
    CanvasGroup();
    // The flag is read once, here; changing it after Awake neither adds nor removes the handler.
    if (closeWhenBackButtonPressed_) GameObjectCached().AddComponent<GuiNavPagePressBackHandler>();
}

void GuiNavPage::OnDestroy() {
    // Ends whichever step still waits; it never reaches its end state.
    cancelToken_.Cancel();
}

void GuiNavPage::Construct(GuiNavPageContainer* container, std::shared_ptr<GuiNavContext> context) {
    container_ = container;
    std::vector<IGuiNavPage*> found;
    GameObjectCached().GetComponentsInChildren(found, false);
    listeners_.clear();
    listeners_.reserve(found.size());
    // The owner reference goes empty when the listener's object is destroyed, and the raw pointer
    // is used only while it is set. A listener that is not an Engine::Object gets a null owner and
    // is skipped.
    for (IGuiNavPage* l : found) listeners_.push_back(Listener{dynamic_cast<Engine::Object*>(l), l});
    // Iterates over a copy, because a callback may lead to another Construct that rebuilds
    // listeners_.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners)
        if (l.owner) l.listener->OnConstruct(*this, context);
}

void GuiNavPage::SwitchState(State newState) {
    currentState_ = newState;
    // Input is off during every transition and while blocked. This also overrides whatever
    // SetEnabled set before.
    CanvasGroup().SetInteractable(newState == State::Opened || newState == State::Revealed);
    const std::vector<Listener> listeners = listeners_;
    // Passes currentState_ rather than newState: if a listener switches the state again, those
    // after it in this loop are told the latest one.
    for (const Listener& l : listeners)
        if (l.owner) l.listener->OnStateChanged(currentState_);
}

Engine::Task<> GuiNavPage::OpenAsync() {
    return RunStep(Step::Open);
}
Engine::Task<> GuiNavPage::CloseAsync() {
    return RunStep(Step::Close);
}
Engine::Task<> GuiNavPage::RevealAsync() {
    return RunStep(Step::Reveal);
}
Engine::Task<> GuiNavPage::BlockAsync() {
    return RunStep(Step::Block);
}
void GuiNavPage::Close() {
    Engine::Forget(CloseAsync());
}

void GuiNavPage::SetEnabled(bool isEnabled) {
    CanvasGroup().SetInteractable(isEnabled);
}

Engine::Task<> GuiNavPage::RunStep(Step step) {
    // A close is accepted only from a settled, uncovered page. A second Close during Closing is
    // therefore dropped, and the container is not asked twice to remove the page.
    if (step == Step::Close && currentState_ != State::Opened && currentState_ != State::Revealed) co_return;

    struct Plan {
        State start, end;
        GuiNavPageAnimation* animation;
    };
    const Plan plan = [&]() -> Plan {
        switch (step) {
            case Step::Open:
                return {State::Opening, State::Opened, &animationOpen_};
            case Step::Close:
                return {State::Closing, State::Closed, &animationClose_};
            case Step::Reveal:
                return {State::Revealing, State::Revealed, &animationReveal_};
            case Step::Block:
                break;
        }
        return {State::Blocking, State::Blocked, &animationBlock_};
    }();

    SwitchState(plan.start);
    // A reveal can arrive while the block animation is still running; this brings it to its final
    // pose so the two do not play against each other.
    if (step == Step::Reveal) animationBlock_.Stop();
    // Ends the wait of the step this one replaces, right here.
    cancelToken_.Cancel();
    // Taken after the cancel, so it belongs to this step and not to the one just ended.
    Engine::CancellationToken token = cancelToken_.Token();
    co_await plan.animation->Play(token);
    SwitchState(plan.end);

    if (step != Step::Close) co_return;
    // This has to stay the last act: the page's object is released or destroyed by it, so no
    // member may be used afterwards.
    if (GuiNavPageContainer* container = container_.Get())
        container->ClosePage(*this);
    else
        Engine::Destroy(GameObjectCached());  // a page opened without a container: nothing else will
}

void GuiNavPage::AddBackground() {
    GuiNavPageBackground::Spawn(*this);
}

}  // namespace Ketterbol::Gui

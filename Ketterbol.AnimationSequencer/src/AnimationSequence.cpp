/*
 * Builds one engine sequence from a list of steps and drives it through the play calls and the
 * enable, disable and destroy hooks. The build is lazy: Sequence, Play, Restart and an enable
 * action all go through InitSequence, which validates the whole step tree and then lets each step
 * add itself to the sequence held in sequence_. That handle is reused while it is active, so a
 * changed step list shows only after the next build. Loading designer data replaces config and
 * steps together and leaves a sequence that is already built alone.
 */
#include <Ketterbol/AnimationSequencer/AnimationSequence.h>

#include <fmt/format.h>

#include <Engine/Tween/Tweens.h>

#include <Ketterbol/AnimationSequencer/StepFactory.h>

namespace Ketterbol::AnimationSequencer {

AnimationSequence::~AnimationSequence() = default;

// ---- playing

Engine::Sequence AnimationSequence::Sequence() {
    InitSequence();
    return sequence_;
}

void AnimationSequence::Play() {
    InitSequence();
    sequence_.Play();
}

void AnimationSequence::Restart() {
    InitSequence();
    sequence_.Restart(true);
}

void AnimationSequence::Pause() {
    if (sequence_.IsActive()) sequence_.Pause();
}

void AnimationSequence::Stop() {
    // A sequence nested in another one is not killed on its own, only let go of. Either way the
    // handle is cleared, so the next play call builds afresh.
    if (sequence_.IsActive() && !sequence_.IsNested()) sequence_.Kill();
    sequence_ = {};
}

void AnimationSequence::InitSequence() {
    // This also ends the recursion during a build: steps call Sequence() from AddToSequence, and
    // by then sequence_ is already set and active.
    if (sequence_.IsActive()) return;
    BuildChain chain;
    // Validation comes before anything is created, so a bad step throws while no sequence exists
    // yet.
    ValidateSteps(chain);

    sequence_ = Engine::Tweens::NewSequence();
    try {
        for (const auto& step : steps_) step->AddToSequence(*this);
    } catch (...) {
        // Without this the half-filled sequence would stay active, and the next call would take it
        // for a finished one.
        Stop();
        throw;
    }
    sequence_.SetAutoKill(config_.isAutoKill)
        .SetLoops(config_.loopCount, config_.loopType)
        .SetDelay(config_.delay)
        .SetUpdate(config_.updateType, config_.isIndependentUpdate);
}

void AnimationSequence::ValidateSteps(BuildChain& chain) {
    // The chain holds the sequences being validated, outermost first. Taking this one off again
    // afterwards lets it appear twice side by side, while nesting it inside itself is still
    // caught. A throw skips the pop, which does no harm because the chain is local to
    // InitSequence.
    chain.push_back(this);
    for (const auto& step : steps_) step->Validate(*this, chain);
    chain.pop_back();
}

// ---- steps and designer data

AnimationSequenceStep& AnimationSequence::AddStep(std::unique_ptr<AnimationSequenceStep> step) {
    if (!step) throw std::invalid_argument("AnimationSequence::AddStep: step is null");
    // The returned reference survives later additions, as the vector moves only the pointers. It
    // ends when LoadFromJson replaces the steps.
    steps_.push_back(std::move(step));
    return *steps_.back();
}

void AnimationSequence::ReadConfig(JsonFields& fields, Config& c) {
    using E = ActionOnEnable;
    using D = ActionOnDisable;
    fields.Read("_isAutoKill", c.isAutoKill);
    fields.ReadFlags("_actionOnEnable", c.actionOnEnable,
                     {{"Restart", E::Restart},
                      {"Complete", E::Complete},
                      {"PlayForward", E::PlayForward},
                      {"PlayBackwards", E::PlayBackwards}});
    fields.ReadFlags("_actionOnDisable", c.actionOnDisable, {{"Kill", D::Kill}, {"Pause", D::Pause}});
    fields.Read("_loopCount", c.loopCount);
    fields.Read("_loopType", c.loopType);
    fields.Read("_updateType", c.updateType);
    fields.Read("_isIndependentUpdate", c.isIndependentUpdate);
    fields.Read("_delay", c.delay);
    if (c.loopCount < -1) fields.Fail("_loopCount", "must be -1 (endless) or more");
    // The negated test refuses NaN as well as negative delays.
    if (!(c.delay >= 0)) fields.Fail("_delay", "must be 0 or more seconds");
}

void AnimationSequence::LoadFromJson(const nlohmann::json& data) {
    try {
        // Everything is read into copies first, so bad data changes nothing.
        JsonFields fields(data, "");
        Config config = config_;
        ReadConfig(fields, config);
        std::vector<std::unique_ptr<AnimationSequenceStep>> steps;
        if (const nlohmann::json* list = fields.Find("_steps")) {
            if (!list->is_array()) fields.Fail("_steps", "expected a list of steps");
            for (std::size_t i = 0; i < list->size(); ++i) {
                JsonFields stepFields((*list)[i], fmt::format("_steps[{}]", i));
                std::string type;
                stepFields.Read("type", type);
                if (type.empty()) stepFields.Fail("type", "every step needs its type name");
                std::unique_ptr<AnimationSequenceStep> step = StepFactory::Create(type);
                if (!step) stepFields.Fail("type", "unknown step type \"" + type + "\"");
                step->Read(stepFields);
                stepFields.WarnUnread();
                steps.push_back(std::move(step));
            }
        }
        fields.WarnUnread();
        // Without a `_steps` list the new list is empty, so loading still drops the old steps.
        config_ = config;
        steps_ = std::move(steps);
    } catch (const Engine::Json::FieldError& e) {
        throw AnimationSequenceError(e.what());
    }
}

// ---- the own object's parts

IRectTransform* AnimationSequence::RectTransformCached() {
    if (!rectTransform_) rectTransform_ = GetComponent<IRectTransform>();
    return rectTransform_.Get();
}

IGraphic* AnimationSequence::GraphicCached() {
    if (!graphic_) graphic_ = GetComponent<IGraphic>();
    return graphic_.Get();
}

// ---- engine hooks

void AnimationSequence::OnEnable() {
    for (const auto& step : steps_) step->Setup(*this);
    if (config_.actionOnEnable == ActionOnEnable::None) return;
    InitSequence();
    // The flags can be combined and run in this order: with PlayForward and PlayBackwards both
    // set, the backwards call comes last.
    if (HasFlag(config_.actionOnEnable, ActionOnEnable::Complete)) sequence_.Complete();
    if (HasFlag(config_.actionOnEnable, ActionOnEnable::Restart)) sequence_.Restart(true);
    if (HasFlag(config_.actionOnEnable, ActionOnEnable::PlayForward)) sequence_.PlayForward();
    if (HasFlag(config_.actionOnEnable, ActionOnEnable::PlayBackwards)) sequence_.PlayBackwards();
}

void AnimationSequence::OnDisable() {
    if (HasFlag(config_.actionOnDisable, ActionOnDisable::Pause)) Pause();
    if (HasFlag(config_.actionOnDisable, ActionOnDisable::Kill)) Stop();
}

void AnimationSequence::OnDestroy() {
    Stop();
}

}  // namespace Ketterbol::AnimationSequencer

/*
 * Holds what the steps share: reading placement and tween settings, checking them, turning a speed
 * into a duration, placing the result in the sequence and wording the errors. Read refuses bad
 * values at load time, naming the field. Check tests the settings again for a given step and
 * sequence, and names both in its error. During a build, TweenDuration supplies the length for a
 * new tween, and Add applies the settings to it and places it.
 */
#include <Ketterbol/AnimationSequencer/AnimationSequenceStep.h>

#include <cmath>

#include <fmt/format.h>

#include <Engine/Core/Log.h>

#include <Ketterbol/AnimationSequencer/AnimationSequence.h>

namespace Ketterbol::AnimationSequencer {

namespace Detail {

void Place(Engine::Sequence& sequence, AnimationSequenceStep::AddType addType, float insertTime,
           const Engine::Tween& tween) {
    using AddType = AnimationSequenceStep::AddType;
    switch (addType) {
        case AddType::Append:
            sequence.Append(tween);
            break;
        case AddType::Join:
            sequence.Join(tween);
            break;
        case AddType::Insert:
            sequence.Insert(insertTime, tween);
            break;
    }
}

void ReadAddType(JsonFields& fields, AnimationSequenceStep::AddType& addType, float& insertTime) {
    using AddType = AnimationSequenceStep::AddType;
    fields.ReadEnum("_addType", addType,
                    {{"Append", AddType::Append}, {"Join", AddType::Join}, {"Insert", AddType::Insert}});
    fields.Read("_insertTime", insertTime);
    // The time is checked for Append and Join too, although Place uses it only for Insert. NaN
    // fails the test as well.
    if (!(insertTime >= 0)) fields.Fail("_insertTime", "must be 0 or more");
}

// The common start of the error texts, for example "AnimationSequence on 'Panel': step 'Fade'", to
// which callers add what is wrong.
std::string Where(const AnimationSequenceStep& step, const AnimationSequence& sequence) {
    return fmt::format("AnimationSequence on '{}': step '{}'", ObjectOf(sequence).Name(), step.DisplayName());
}

void ActionSettings::Read(JsonFields& fields) {
    ReadAddType(fields, addType, insertTime);
    fields.Read("_isSelf", isSelf);
    fields.Read("_isSpeedBased", isSpeedBased);
    fields.Read("_duration", duration);
    fields.Read("_ease", ease);
    fields.Read("_updateType", updateType);
    fields.Read("_isIndependentUpdate", isIndependentUpdate);
    fields.Read("_loopTime", loopTime);
    fields.Read("_loopType", loopType);
    if (loopTime < 0)
        fields.Fail("_loopTime", "a step loops 0 or more times (endless loops cannot be nested)");
    fields.Read("_relative", relative);
    fields.Read("_changeStartValue", changeStartValue);
    // In speed mode `_duration` is a speed, and a bad one is not refused here: TweenDuration warns
    // about it and uses a length of 0.
    if (!isSpeedBased && !(duration >= 0)) fields.Fail("_duration", "a duration must be 0 or more seconds");
}

void ActionSettings::Check(const AnimationSequenceStep& step, const AnimationSequence& sequence) const {
    // Infinity passes the test in Read but is refused here, since the sequence needs a finite
    // length.
    if (!isSpeedBased && !(std::isfinite(duration) && duration >= 0))
        throw AnimationSequenceError(
            fmt::format("{} has a duration of {} seconds", Where(step, sequence), duration));
    if (!(std::isfinite(insertTime) && insertTime >= 0))
        throw AnimationSequenceError(
            fmt::format("{} has an insert time of {}", Where(step, sequence), insertTime));
    // A sequence has a length: nothing inside it can loop for ever.
    if (loopTime < 0)
        throw AnimationSequenceError(fmt::format("{} has {} loops; a step loops a whole number of times",
                                                 Where(step, sequence), loopTime));
}

float ActionSettings::TweenDuration(float distance, const AnimationSequenceStep& step,
                                    const AnimationSequence& sequence) const {
    if (!isSpeedBased) return duration;
    if (!(std::isfinite(duration) && duration > 0)) {
        Engine::Log::Warning("{} has a speed of {}; it jumps to its end", Where(step, sequence), duration);
        return 0;
    }
    // A distance of 10 at speed 4 lasts 2.5 seconds. If the division overflows or the distance is
    // not finite, the result is 0, so the tween never gets an infinite or NaN length.
    const float d = distance / duration;
    return std::isfinite(d) ? d : 0.0f;
}

void ActionSettings::Add(Engine::Tween tween, AnimationSequence& sequence) const {
    tween.SetEase(ease).SetUpdate(updateType, isIndependentUpdate).SetLoops(loopTime, loopType);
    // During a build this returns the sequence being filled, because InitSequence stores it before
    // it runs the steps.
    Engine::Sequence s = sequence.Sequence();
    Place(s, addType, insertTime, tween);
}

// Self wins, then the name of a held component, then the path. A null owner fails the cast and
// falls through to the path; with neither, the label is "(Self)" again.
std::string OwnerLabel(bool isSelf, const Engine::Object* owner, const std::string& ownerPath) {
    if (isSelf) return "(Self)";
    if (const auto* c = dynamic_cast<const Engine::Component*>(owner)) return c->Name();
    if (!ownerPath.empty()) return ownerPath;
    return "(Self)";
}

void ThrowMissingTarget(const AnimationSequenceStep& step, const AnimationSequence& sequence,
                        std::string_view kind) {
    throw AnimationSequenceError(fmt::format("{} has no {} to animate", Where(step, sequence), kind));
}

const Engine::GameObject& ObjectOf(const AnimationSequence& sequence) {
    return sequence.GetGameObject();
}

}  // namespace Detail

}  // namespace Ketterbol::AnimationSequencer

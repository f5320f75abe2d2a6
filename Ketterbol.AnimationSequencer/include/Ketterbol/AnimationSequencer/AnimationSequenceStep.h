#pragma once
// One step of an AnimationSequence, and the base of the steps that tween a component.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>

#include <Ketterbol/AnimationSequencer/JsonFields.h>
#include <Ketterbol/AnimationSequencer/ObjectRef.h>

namespace Ketterbol::AnimationSequencer {

class AnimationSequence;

// The sequences whose build is being checked, outermost first: a nested sequence met again is a cycle.
using BuildChain = std::vector<const AnimationSequence*>;

class AnimationSequenceStep {
public:
    enum class AddType : int32_t { Append = 0, Join = 1, Insert = 2 };

    virtual ~AnimationSequenceStep() = default;

    // The "type" tag of the step in designer data.
    virtual std::string_view TypeName() const = 0;
    // The label shown in the editor.
    virtual std::string DisplayName() const { return std::string(TypeName()); }
    // Runs for every step when the sequence's object is enabled.
    virtual void Setup(AnimationSequence& sequence) { (void)sequence; }
    // Adds this step to the sequence being built.
    virtual void AddToSequence(AnimationSequence& sequence) = 0;
    // Throws AnimationSequenceError when AddToSequence could not succeed. Runs for every step before a build
    // changes anything, so a refused build leaves every target as it was.
    virtual void Validate(AnimationSequence& sequence, BuildChain& chain) {
        (void)sequence;
        (void)chain;
    }
    // Reads the step's serialised fields.
    virtual void Read(JsonFields& fields) { (void)fields; }
};

namespace Detail {
// The part of a tweening step that does not depend on the animated type.
class ActionSettings {
public:
    using AddType = AnimationSequenceStep::AddType;

    AddType addType = AddType::Append;
    float insertTime = 0;
    bool isSelf = true;
    bool isSpeedBased = false;
    float duration = 1;  // seconds, or units per second when speed-based
    Engine::Ease ease = Engine::Ease::Linear;
    Engine::UpdateType updateType = Engine::UpdateType::Normal;
    bool isIndependentUpdate = false;
    int32_t loopTime = 0;
    Engine::LoopType loopType = Engine::LoopType::Restart;
    bool relative = true;
    bool changeStartValue = false;

    void Read(JsonFields& fields);
    // Refuses a time-based duration that is negative or not a number.
    void Check(const AnimationSequenceStep& step, const AnimationSequence& sequence) const;
    // The tween's length: `duration`, or the travelled distance over the speed. A speed that is not a
    // positive number gives 0 (the step jumps to its end, with a warning) instead of an endless tween.
    float TweenDuration(float distance, const AnimationSequenceStep& step,
                        const AnimationSequence& sequence) const;
    // Ease, update and loops, then placement in the sequence.
    void Add(Engine::Tween tween, AnimationSequence& sequence) const;
};

// Appends, joins or inserts at `insertTime`.
void Place(Engine::Sequence& sequence, AnimationSequenceStep::AddType addType, float insertTime,
           const Engine::Tween& tween);
void ReadAddType(JsonFields& fields, AnimationSequenceStep::AddType& addType, float& insertTime);
// "AnimationSequence on 'Door': step 'Interval'", for messages.
std::string Where(const AnimationSequenceStep& step, const AnimationSequence& sequence);
std::string OwnerLabel(bool isSelf, const Engine::Object* owner, const std::string& ownerPath);
[[noreturn]] void ThrowMissingTarget(const AnimationSequenceStep& step, const AnimationSequence& sequence,
                                     std::string_view kind);
const Engine::GameObject& ObjectOf(const AnimationSequence& sequence);
}  // namespace Detail

// A step that tweens one component of kind T: the sequence's own (`isSelf`) or `owner`.
template <class T>
class AnimationSequenceStepAction : public AnimationSequenceStep {
public:
    using AddType = AnimationSequenceStep::AddType;

    Detail::ActionSettings& Settings() { return settings_; }
    const Detail::ActionSettings& Settings() const { return settings_; }
    ObjectRef<T>& Owner() { return owner_; }

    std::string DisplayName() const override {
        const T* owner = owner_.Get();
        return std::string(TargetKind()) + " " +
               Detail::OwnerLabel(settings_.isSelf,
                                  owner ? dynamic_cast<const Engine::Object*>(owner) : nullptr,
                                  owner_.Path()) +
               ": " + std::string(Label());
    }

    void AddToSequence(AnimationSequence& sequence) override { settings_.Add(GetTween(sequence), sequence); }

    void Validate(AnimationSequence& sequence, BuildChain& chain) override {
        (void)chain;
        settings_.Check(*this, sequence);
        (void)Target(sequence);
    }

    void Read(JsonFields& fields) override {
        settings_.Read(fields);
        std::string path = owner_.Path();
        fields.Read("_owner", path);
        if (path != owner_.Path()) owner_.SetPath(std::move(path));
    }

protected:
    // The animated component's kind ("Transform") and the step's own label ("Local Move").
    virtual std::string_view TargetKind() const = 0;
    virtual std::string_view Label() const = 0;
    // The component of the sequence's own object, or null.
    virtual T* SelfTarget(AnimationSequence& sequence) = 0;
    // Makes the step's tween, start value fixed.
    virtual Engine::Tween GetTween(AnimationSequence& sequence) = 0;

    // The animated component, or null.
    T* FindTarget(AnimationSequence& sequence) {
        return settings_.isSelf ? SelfTarget(sequence) : owner_.Resolve(Detail::ObjectOf(sequence));
    }
    T& Target(AnimationSequence& sequence) {
        if (T* t = FindTarget(sequence)) return *t;
        Detail::ThrowMissingTarget(*this, sequence, TargetKind());
    }

    Detail::ActionSettings settings_;
    ObjectRef<T> owner_;
};

// A tweening step between a start and an end value of type V. "Current" is the target's value when the
// step is added to a sequence being built.
template <class T, class V>
class AnimationSequenceStepValue : public AnimationSequenceStepAction<T> {
public:
    V ValueStart() const { return valueStart_; }
    void SetValueStart(const V& v) { valueStart_ = v; }
    V Value() const { return value_; }
    void SetValue(const V& v) { value_ = v; }

    // With a changed start, puts the target there at once. A relative transform step starts relative to
    // where the target is when the sequence is built, so it is not placed here: placing it would add the
    // start offset twice.
    void Setup(AnimationSequence& sequence) override {
        const auto& s = this->settings_;
        if (!s.changeStartValue || (s.relative && RelativeStart())) return;
        if (T* t = this->FindTarget(sequence)) Put(*t, valueStart_);
    }

    void Read(JsonFields& fields) override {
        AnimationSequenceStepAction<T>::Read(fields);
        fields.Read(StartKey(), valueStart_);
        fields.Read(ValueKey(), value_);
    }

protected:
    virtual V Current(const T& target) const = 0;
    virtual void Put(T& target, const V& value) const = 0;
    virtual Engine::Tween MakeTween(T& target, const V& start, const V& end, float duration) = 0;
    // How far the target travels from start to end, for speed-based durations.
    virtual float Distance(const V& start, const V& end) const = 0;
    // Transform steps: a changed start of a relative step is relative too, and the target is moved to the
    // end value once the tween is made, so that the next step on it continues from there.
    virtual bool RelativeStart() const { return false; }
    virtual bool MovesTargetWhenBuilt() const { return false; }
    virtual std::string_view StartKey() const { return "_valueStart"; }
    virtual std::string_view ValueKey() const { return "_value"; }

    Engine::Tween GetTween(AnimationSequence& sequence) override {
        const auto& s = this->settings_;
        T& target = this->Target(sequence);
        const V current = Current(target);
        V start = current;
        if (s.changeStartValue) start = s.relative && RelativeStart() ? current + valueStart_ : valueStart_;
        const V end = s.relative ? current + value_ : value_;
        Engine::Tween tween =
            MakeTween(target, start, end, s.TweenDuration(Distance(start, end), *this, sequence));
        if (MovesTargetWhenBuilt()) Put(target, end);
        return tween;
    }

    V valueStart_{};
    V value_{};
};

}  // namespace Ketterbol::AnimationSequencer

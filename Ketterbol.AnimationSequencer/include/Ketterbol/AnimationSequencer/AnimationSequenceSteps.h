#pragma once
// The step types. Each has a parameterless constructor and is made from designer data by its type name
// (StepFactory.h).
#include <memory>
#include <string>
#include <string_view>

#include <Engine/Core/Transform.h>
#include <Engine/Events/Event.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Tween/Tween.h>

#include <Ketterbol/AnimationSequencer/AnimationSequenceStep.h>
#include <Ketterbol/AnimationSequencer/Targets.h>

namespace Ketterbol::AnimationSequencer {

// Calls its handlers when the playhead passes it.
class AnimationSequenceStepCallback final : public AnimationSequenceStep {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepCallback"; }
    std::string DisplayName() const override { return "Callback"; }
    void AddToSequence(AnimationSequence& sequence) override;
    void Read(JsonFields& fields) override;

    // Bound in code; designer data cannot name functions.
    Engine::Event<>& Callback() { return *callback_; }
    AddType GetAddType() const { return addType_; }
    void SetAddType(AddType type, float insertTime = 0) {
        addType_ = type;
        insertTime_ = insertTime;
    }

private:
    AddType addType_ = AddType::Append;
    float insertTime_ = 0;
    // Shared with the built sequence, which may outlive this step (new designer data, a parent sequence).
    std::shared_ptr<Engine::Event<>> callback_ = std::make_shared<Engine::Event<>>();
};

// An empty stretch of time, appended, or prepended before everything added so far.
class AnimationSequenceStepInterval final : public AnimationSequenceStep {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepInterval"; }
    std::string DisplayName() const override { return "Interval"; }
    void AddToSequence(AnimationSequence& sequence) override;
    void Validate(AnimationSequence& sequence, BuildChain& chain) override;
    void Read(JsonFields& fields) override;

    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool IsPrepend() const { return isPrepend_; }
    void SetPrepend(bool prepend) { isPrepend_ = prepend; }

private:
    float duration_ = 0;
    bool isPrepend_ = false;
};

// Another AnimationSequence's sequence, nested into this one with its own settings. The other is stopped
// first and built afresh. A sequence that would end up inside itself is refused.
class AnimationSequenceStepOther final : public AnimationSequenceStep {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepOther"; }
    std::string DisplayName() const override { return "Other Animation Sequence"; }
    void AddToSequence(AnimationSequence& sequence) override;
    void Validate(AnimationSequence& sequence, BuildChain& chain) override;
    void Read(JsonFields& fields) override;

    ObjectRef<AnimationSequence>& Other() { return other_; }
    AddType GetAddType() const { return addType_; }
    void SetAddType(AddType type, float insertTime = 0) {
        addType_ = type;
        insertTime_ = insertTime;
    }

private:
    AnimationSequence& Resolve(AnimationSequence& sequence);

    AddType addType_ = AddType::Append;
    float insertTime_ = 0;
    ObjectRef<AnimationSequence> other_;
};

// ---- UI steps, over the interfaces of Targets.h

class AnimationSequenceStepCanvasGroup final : public AnimationSequenceStepValue<ICanvasGroup, float> {
public:
    AnimationSequenceStepCanvasGroup() {
        valueStart_ = 0;
        value_ = 1;
    }
    std::string_view TypeName() const override { return "AnimationSequenceStepCanvasGroup"; }

protected:
    std::string_view TargetKind() const override { return "CanvasGroup"; }
    std::string_view Label() const override { return "Fade"; }
    ICanvasGroup* SelfTarget(AnimationSequence& sequence) override;
    float Current(const ICanvasGroup& target) const override { return target.Alpha(); }
    void Put(ICanvasGroup& target, const float& value) const override { target.SetAlpha(value); }
    Engine::Tween MakeTween(ICanvasGroup& target, const float& start, const float& end,
                            float duration) override;
    float Distance(const float& start, const float& end) const override;
    std::string_view StartKey() const override { return "_alphaStart"; }
    std::string_view ValueKey() const override { return "_alpha"; }
};

// A colour step over a colour target I (IGraphic or ISpriteRenderer). Distances are the straight-line
// distance between the colours over the four channels.
template <class I>
class AnimationSequenceStepColorOf : public AnimationSequenceStepValue<I, Engine::Color> {
public:
    AnimationSequenceStepColorOf() {
        this->valueStart_ = Engine::Color(1, 1, 1, 1);
        this->value_ = Engine::Color(1, 1, 1, 1);
    }

protected:
    std::string_view Label() const override { return "Color"; }
    Engine::Color Current(const I& target) const override { return target.Color(); }
    void Put(I& target, const Engine::Color& value) const override { target.SetColor(value); }
    Engine::Tween MakeTween(I& target, const Engine::Color& start, const Engine::Color& end,
                            float duration) override;
    float Distance(const Engine::Color& start, const Engine::Color& end) const override;
};

// The cached UI graphic of the own object.
class AnimationSequenceStepGraphicColor final : public AnimationSequenceStepColorOf<IGraphic> {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepGraphicColor"; }

protected:
    std::string_view TargetKind() const override { return "Graphic"; }
    IGraphic* SelfTarget(AnimationSequence& sequence) override;
};

// The own object's sprite renderer, looked up each time.
class AnimationSequenceStepSpriteRenderer final : public AnimationSequenceStepColorOf<ISpriteRenderer> {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepSpriteRenderer"; }

protected:
    std::string_view TargetKind() const override { return "SpriteRenderer"; }
    ISpriteRenderer* SelfTarget(AnimationSequence& sequence) override;
};

// Anchored-position steps; distances are measured over x and y only.
class AnimationSequenceStepRectTransform
    : public AnimationSequenceStepValue<IRectTransform, Engine::Vector3> {
public:
    bool Snapping() const { return snapping_; }
    void SetSnapping(bool snapping) { snapping_ = snapping; }
    void Read(JsonFields& fields) override;

protected:
    std::string_view TargetKind() const override { return "RectTransform"; }
    IRectTransform* SelfTarget(AnimationSequence& sequence) override;
    float Distance(const Engine::Vector3& start, const Engine::Vector3& end) const override;

    bool snapping_ = false;
};

class AnimationSequenceStepRectTransformAnchorPos final : public AnimationSequenceStepRectTransform {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepRectTransformAnchorPos"; }

protected:
    std::string_view Label() const override { return "Anchor Pos"; }
    Engine::Vector3 Current(const IRectTransform& target) const override;
    void Put(IRectTransform& target, const Engine::Vector3& value) const override;
    Engine::Tween MakeTween(IRectTransform& target, const Engine::Vector3& start, const Engine::Vector3& end,
                            float duration) override;
};

class AnimationSequenceStepRectTransformAnchorPos3D final : public AnimationSequenceStepRectTransform {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepRectTransformAnchorPos3D"; }

protected:
    std::string_view Label() const override { return "Anchor Pos 3D"; }
    Engine::Vector3 Current(const IRectTransform& target) const override {
        return target.AnchoredPosition3D();
    }
    void Put(IRectTransform& target, const Engine::Vector3& value) const override {
        target.SetAnchoredPosition3D(value);
    }
    Engine::Tween MakeTween(IRectTransform& target, const Engine::Vector3& start, const Engine::Vector3& end,
                            float duration) override;
};

// ---- transform steps: local position, rotation and scale. They move the target to their end value once
// built, so the next step on the same target continues from there.

class AnimationSequenceStepTransform : public AnimationSequenceStepValue<Engine::Transform, Engine::Vector3> {
protected:
    std::string_view TargetKind() const override { return "Transform"; }
    Engine::Transform* SelfTarget(AnimationSequence& sequence) override;
    bool RelativeStart() const override { return true; }
    bool MovesTargetWhenBuilt() const override { return true; }
    float Distance(const Engine::Vector3& start, const Engine::Vector3& end) const override;
};

class AnimationSequenceStepTransformMove final : public AnimationSequenceStepTransform {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepTransformMove"; }
    bool Snapping() const { return snapping_; }
    void SetSnapping(bool snapping) { snapping_ = snapping; }
    void Read(JsonFields& fields) override;

protected:
    std::string_view Label() const override { return "Local Move"; }
    Engine::Vector3 Current(const Engine::Transform& target) const override { return target.LocalPosition(); }
    void Put(Engine::Transform& target, const Engine::Vector3& value) const override {
        target.SetLocalPosition(value);
    }
    Engine::Tween MakeTween(Engine::Transform& target, const Engine::Vector3& start,
                            const Engine::Vector3& end, float duration) override;

private:
    bool snapping_ = false;
};

// Local Euler angles. The two add modes turn the target by `_value` about the parent's or its own axes:
// they are relative by nature, and the end pose is the start turned by that amount.
class AnimationSequenceStepTransformRotate final : public AnimationSequenceStepTransform {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepTransformRotate"; }
    Engine::RotateMode RotateMode() const { return rotateMode_; }
    void SetRotateMode(Engine::RotateMode mode) { rotateMode_ = mode; }
    void Read(JsonFields& fields) override;

protected:
    std::string_view Label() const override { return "Local Rotate"; }
    Engine::Vector3 Current(const Engine::Transform& target) const override {
        return target.LocalEulerAngles();
    }
    void Put(Engine::Transform& target, const Engine::Vector3& value) const override {
        target.SetLocalEulerAngles(value);
    }
    Engine::Tween MakeTween(Engine::Transform& target, const Engine::Vector3& start,
                            const Engine::Vector3& end, float duration) override;
    float Distance(const Engine::Vector3& start, const Engine::Vector3& end) const override;
    Engine::Tween GetTween(AnimationSequence& sequence) override;

private:
    Engine::RotateMode rotateMode_ = Engine::RotateMode::Fast;
};

class AnimationSequenceStepTransformScale final : public AnimationSequenceStepTransform {
public:
    std::string_view TypeName() const override { return "AnimationSequenceStepTransformScale"; }

protected:
    std::string_view Label() const override { return "Local Scale"; }
    Engine::Vector3 Current(const Engine::Transform& target) const override { return target.LocalScale(); }
    void Put(Engine::Transform& target, const Engine::Vector3& value) const override {
        target.SetLocalScale(value);
    }
    Engine::Tween MakeTween(Engine::Transform& target, const Engine::Vector3& start,
                            const Engine::Vector3& end, float duration) override;
};

}  // namespace Ketterbol::AnimationSequencer

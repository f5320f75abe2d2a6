/*
 * The built-in steps: each puts a callback, an interval, a nested sequence or a tween into the
 * sequence being built. The tween steps differ mainly in three hooks: SelfTarget finds the
 * component on the sequence's own object, Distance measures how far the value travels, and
 * MakeTween builds the tween between an explicit start and end. Rotation in the add modes bypasses
 * the inherited GetTween and does that work itself. Validate runs over the whole tree before the
 * first AddToSequence, so nesting errors come up before anything is built.
 */
#include <Ketterbol/AnimationSequencer/AnimationSequenceSteps.h>

#include <cmath>

#include <fmt/format.h>

#include <Engine/Math/Mathf.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector4.h>
#include <Engine/Tween/Tweens.h>

#include <Ketterbol/AnimationSequencer/AnimationSequence.h>

namespace Ketterbol::AnimationSequencer {

using Engine::Color;
using Engine::Tween;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// A tween of a value on an interface-typed component, keyed on the component and stopped once it is gone.
template <class I, class V, class Get, class Set>
Tween OnComponent(I& target, Get get, Set set, const V& end, float duration) {
    // The reference cast throws std::bad_cast if the implementation is not an engine component, so
    // a wrong type shows at build time and not during playback. The lambdas capture a Ref and
    // dereference it unchecked; they rely on the tween being keyed on the component and stopping
    // with it.
    auto& component = dynamic_cast<Engine::Component&>(target);
    Engine::Ref<I> ref(&target);
    return Engine::Tweens::To(
        component, [ref, get](Engine::Component&) { return get(*ref); },
        [ref, set](Engine::Component&, const V& v) { set(*ref, v); }, end, duration);
}

}  // namespace

// ---- callback

void AnimationSequenceStepCallback::AddToSequence(AnimationSequence& sequence) {
    // The handlers are read when the callback fires, so ones added after the build still run.
    Engine::TweenCallback fire = [callback = callback_] {
        if (!callback->Empty()) callback->Raise();
    };
    Engine::Sequence s = sequence.Sequence();
    switch (addType_) {
        case AddType::Append:
            s.AppendCallback(std::move(fire));
            break;
        case AddType::Join:
            s.JoinCallback(std::move(fire));
            break;
        case AddType::Insert:
            s.InsertCallback(insertTime_, std::move(fire));
            break;
    }
}

void AnimationSequenceStepCallback::Read(JsonFields& fields) {
    // A callback has no length, ease or loops, so its placement is all there is to read.
    Detail::ReadAddType(fields, addType_, insertTime_);
}

// ---- interval

void AnimationSequenceStepInterval::AddToSequence(AnimationSequence& sequence) {
    Engine::Sequence s = sequence.Sequence();
    // An interval has no add type. Prepending works on what the earlier steps have put in so far,
    // so the place of this step in the list matters.
    if (isPrepend_)
        s.PrependInterval(duration_);
    else
        s.AppendInterval(duration_);
}

void AnimationSequenceStepInterval::Validate(AnimationSequence& sequence, BuildChain& chain) {
    (void)chain;
    // Repeats the check made in Read and also refuses infinity, which passes there.
    if (!(std::isfinite(duration_) && duration_ >= 0))
        throw AnimationSequenceError(
            fmt::format("{} has a duration of {} seconds", Detail::Where(*this, sequence), duration_));
}

void AnimationSequenceStepInterval::Read(JsonFields& fields) {
    fields.Read("_duration", duration_);
    fields.Read("_isPrepend", isPrepend_);
    if (!(duration_ >= 0)) fields.Fail("_duration", "a duration must be 0 or more seconds");
}

// ---- another sequence

AnimationSequence& AnimationSequenceStepOther::Resolve(AnimationSequence& sequence) {
    // The path is looked up from the outer sequence's object. Validate and AddToSequence both come
    // through here; the second call gets the target already held, as long as it lives.
    AnimationSequence* other = other_.Resolve(sequence.GetGameObject());
    if (!other)
        throw AnimationSequenceError(fmt::format("{} has no other sequence{}", Detail::Where(*this, sequence),
                                                 other_.Path().empty() ? "" : " at '" + other_.Path() + "'"));
    return *other;
}

void AnimationSequenceStepOther::Validate(AnimationSequence& sequence, BuildChain& chain) {
    AnimationSequence& other = Resolve(sequence);
    // The whole chain is searched, not just the direct parent, so indirect cycles are found too.
    // If A nests B and B nests A, the chain is A, B when B's step resolves to A, and the message
    // shows 'A' -> 'B' -> 'A'.
    for (const AnimationSequence* outer : chain)
        if (outer == &other) {
            std::string cycle;
            for (const AnimationSequence* s : chain) cycle += "'" + s->GetGameObject().Name() + "' -> ";
            throw AnimationSequenceError(fmt::format("{} would nest a sequence inside itself ({}'{}')",
                                                     Detail::Where(*this, sequence), cycle,
                                                     other.GetGameObject().Name()));
        }
    // Only an endless loop count, -1, is refused: the outer sequence needs a finite length.
    if (other.LoopCount() < 0)
        throw AnimationSequenceError(fmt::format("{} nests '{}', which loops for ever",
                                                 Detail::Where(*this, sequence),
                                                 other.GetGameObject().Name()));
    // Goes on into the other sequence's own steps with the same chain. The cycle test above must
    // come first, or this recursion would not end.
    other.ValidateSteps(chain);
}

void AnimationSequenceStepOther::AddToSequence(AnimationSequence& sequence) {
    AnimationSequence& other = Resolve(sequence);
    // Drops whatever the other sequence has built, even if it is playing, so that Sequence() below
    // makes a new one from its current steps. Without this an existing sequence, perhaps already
    // nested elsewhere, would be placed again.
    other.Stop();
    Engine::Sequence nested = other.Sequence();
    Engine::Sequence s = sequence.Sequence();
    Detail::Place(s, addType_, insertTime_, nested);
}

void AnimationSequenceStepOther::Read(JsonFields& fields) {
    Detail::ReadAddType(fields, addType_, insertTime_);
    std::string path = other_.Path();
    fields.Read("_other", path);
    // SetPath lets go of the held target, so it is called only for a path that differs. Reading
    // the same path again keeps the target.
    if (path != other_.Path()) other_.SetPath(std::move(path));
}

// ---- UI steps

ICanvasGroup* AnimationSequenceStepCanvasGroup::SelfTarget(AnimationSequence& sequence) {
    return sequence.GetComponent<ICanvasGroup>();
}

Tween AnimationSequenceStepCanvasGroup::MakeTween(ICanvasGroup& target, const float& start, const float& end,
                                                  float duration) {
    return OnComponent(
               target, [](ICanvasGroup& t) { return t.Alpha(); },
               [](ICanvasGroup& t, const float& a) { t.SetAlpha(a); }, end, duration)
        .From(start);
}

float AnimationSequenceStepCanvasGroup::Distance(const float& start, const float& end) const {
    return std::fabs(end - start);
}

template <class I>
Tween AnimationSequenceStepColorOf<I>::MakeTween(I& target, const Color& start, const Color& end,
                                                 float duration) {
    return OnComponent(
               target, [](I& t) { return t.Color(); }, [](I& t, const Color& c) { t.SetColor(c); }, end,
               duration)
        .From(start);
}

// Length of the difference over all four channels, alpha included. Opaque red to opaque blue
// differs by (-1, 0, 1, 0), which gives about 1.41.
template <class I>
float AnimationSequenceStepColorOf<I>::Distance(const Color& start, const Color& end) const {
    // Red to blue keeps the channel sum but is a real change of colour.
    return static_cast<Engine::Vector4>(end - start).Magnitude();
}

// The member templates are defined in this source file, so they must be instantiated here for
// other files to link. A further interface type needs its own line.
template class AnimationSequenceStepColorOf<IGraphic>;
template class AnimationSequenceStepColorOf<ISpriteRenderer>;

IGraphic* AnimationSequenceStepGraphicColor::SelfTarget(AnimationSequence& sequence) {
    return sequence.GraphicCached();
}

ISpriteRenderer* AnimationSequenceStepSpriteRenderer::SelfTarget(AnimationSequence& sequence) {
    return sequence.GetComponent<ISpriteRenderer>();
}

void AnimationSequenceStepRectTransform::Read(JsonFields& fields) {
    AnimationSequenceStepValue::Read(fields);
    fields.Read("_snapping", snapping_);
}

IRectTransform* AnimationSequenceStepRectTransform::SelfTarget(AnimationSequence& sequence) {
    return sequence.RectTransformCached();
}

// Only x and y count: from (0, 0, 0) to (3, 4, 12) the distance is 5.
float AnimationSequenceStepRectTransform::Distance(const Vector3& start, const Vector3& end) const {
    return (Vector2(end) - Vector2(start)).Magnitude();
}

// The z of 0 merely fills up the Vector3 that the shared step code works with; it is not the
// target's depth.
Vector3 AnimationSequenceStepRectTransformAnchorPos::Current(const IRectTransform& target) const {
    const Vector2 p = target.AnchoredPosition();
    return {p.x, p.y, 0};
}

// Writes x and y only. SetAnchoredPosition reads the target's present z and passes it back, so the
// depth is kept.
void AnimationSequenceStepRectTransformAnchorPos::Put(IRectTransform& target, const Vector3& value) const {
    target.SetAnchoredPosition(Vector2(value));
}

// Tweens in two dimensions for the same reason: a Vector3 tween would also drive z, towards the
// filler value.
Tween AnimationSequenceStepRectTransformAnchorPos::MakeTween(IRectTransform& target, const Vector3& start,
                                                             const Vector3& end, float duration) {
    return OnComponent(
               target, [](IRectTransform& t) { return t.AnchoredPosition(); },
               [](IRectTransform& t, const Vector2& p) { t.SetAnchoredPosition(p); }, Vector2(end), duration)
        .SetSnapping(snapping_)
        .From(Vector2(start));
}

Tween AnimationSequenceStepRectTransformAnchorPos3D::MakeTween(IRectTransform& target, const Vector3& start,
                                                               const Vector3& end, float duration) {
    return OnComponent(
               target, [](IRectTransform& t) { return t.AnchoredPosition3D(); },
               [](IRectTransform& t, const Vector3& p) { t.SetAnchoredPosition3D(p); }, end, duration)
        .SetSnapping(snapping_)
        .From(start);
}

// ---- transform steps

Engine::Transform* AnimationSequenceStepTransform::SelfTarget(AnimationSequence& sequence) {
    return &sequence.TransformCached();
}

float AnimationSequenceStepTransform::Distance(const Vector3& start, const Vector3& end) const {
    return Vector3::Distance(start, end);
}

void AnimationSequenceStepTransformMove::Read(JsonFields& fields) {
    AnimationSequenceStepTransform::Read(fields);
    fields.Read("_snapping", snapping_);
}

// Start and end are local positions, relative to the parent.
Tween AnimationSequenceStepTransformMove::MakeTween(Engine::Transform& target, const Vector3& start,
                                                    const Vector3& end, float duration) {
    return Engine::Tweens::LocalMove(target, end, duration, snapping_).From(start);
}

void AnimationSequenceStepTransformRotate::Read(JsonFields& fields) {
    AnimationSequenceStepTransform::Read(fields);
    fields.Read("_rotateMode", rotateMode_);
}

Tween AnimationSequenceStepTransformRotate::MakeTween(Engine::Transform& target, const Vector3& start,
                                                      const Vector3& end, float duration) {
    return Engine::Tweens::LocalRotate(target, end, duration, rotateMode_).From(start);
}

float AnimationSequenceStepTransformRotate::Distance(const Vector3& start, const Vector3& end) const {
    // Here full turns count: 0 to 720 is a distance of 720. In the other modes reaching this
    // function, 350 to 10 counts as 20, and 0 to 720 as 0.
    if (rotateMode_ == Engine::RotateMode::FastBeyond360) return Vector3::Distance(start, end);
    // The shortest way round on each axis, as the tween turns.
    const Vector3 turn{Engine::Mathf::DeltaAngle(start.x, end.x), Engine::Mathf::DeltaAngle(start.y, end.y),
                       Engine::Mathf::DeltaAngle(start.z, end.z)};
    return turn.Magnitude();
}

Tween AnimationSequenceStepTransformRotate::GetTween(AnimationSequence& sequence) {
    // The remaining modes turn towards an end pose, which the inherited GetTween handles.
    if (rotateMode_ != Engine::RotateMode::WorldAxisAdd && rotateMode_ != Engine::RotateMode::LocalAxisAdd)
        return AnimationSequenceStepTransform::GetTween(sequence);
    // The add modes turn by `_value` from the start; the end pose is the start turned by it.
    const Detail::ActionSettings& s = settings_;
    Engine::Transform& target = Target(sequence);
    const Vector3 current = Current(target);
    Vector3 start = current;
    // With a current y of 30 and a start value of 10, the tween starts at 40 when relative and at
    // 10 when not. Without changeStartValue it starts at 30.
    if (s.changeStartValue) start = s.relative ? current + valueStart_ : valueStart_;
    // The end argument is the turn itself, not a pose, so its length is also the distance for
    // speed: (0, 90, 0) at a speed of 45 lasts 2 seconds.
    Tween tween = Engine::Tweens::LocalRotate(
                      target, value_, s.TweenDuration(value_.Magnitude(), *this, sequence), rotateMode_)
                      .From(start);
    const Engine::Quaternion from = Engine::Quaternion::Euler(start);
    const Engine::Quaternion turn = Engine::Quaternion::Euler(value_);
    // Leaves the target in its end pose during the build, so a later step that reads the current
    // rotation starts where this one ends. The order of the factors matters: the turn on the left
    // acts about the parent's axes, on the right about the object's own, already rotated axes.
    target.SetLocalRotation(rotateMode_ == Engine::RotateMode::WorldAxisAdd ? turn * from : from * turn);
    return tween;
}

Tween AnimationSequenceStepTransformScale::MakeTween(Engine::Transform& target, const Vector3& start,
                                                     const Vector3& end, float duration) {
    return Engine::Tweens::Scale(target, end, duration).From(start);
}

}  // namespace Ketterbol::AnimationSequencer

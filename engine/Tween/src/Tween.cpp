/*
 * Implements the public tween and sequence handles as thin wrappers around a Core, which holds the
 * state and does the stepping. Every method resolves the handle with Get() first, and a handle
 * that no longer resolves gives zero values or a call without effect. Settings pass through
 * Editable, while callbacks need only a live core and control calls mostly hand over to Core.
 * Sequence builders check the time, then the sequence, then the child, and only then place the
 * child with Nest or AddCallback. A sequence has to be fully built before it starts, because later
 * additions throw.
 */
#include <Engine/Tween/Tween.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include <Engine/Core/Runtime.h>
#include <Engine/Tween/TweenService.h>
#include <Engine/Tween/Tweens.h>

#include "Core.h"

namespace Engine {

using TweenDetail::Core;

namespace {

// A setter's target: null (and a warning) for a tween inside a sequence, null for a dead one.
Core* Editable(Core* c, const char* operation) {
    // The null test comes first, so a dead handle stays silent and Controllable is asked only
    // about a live core.
    return c && c->Controllable(operation) ? c : nullptr;
}

// An empty function becomes a null pointer instead of a pointer to an empty function, so one
// pointer test tells whether there is anything to call.
TweenDetail::SharedCallback Share(TweenCallback fn) {
    if (!fn) return nullptr;
    return std::make_shared<const TweenCallback>(std::move(fn));
}

// The isfinite test is needed because NaN compares false with everything and would slip past the
// check for negative values. Callers run this before they look at the handle, so a bad time throws
// even on a dead tween.
void RequireTime(float value, const char* what) {
    if (!std::isfinite(value) || value < 0.0f)
        throw std::invalid_argument(
            fmt::format("{} must be a finite number of seconds, 0 or more (got {})", what, value));
}

}  // namespace

// ---- queries

bool Tween::IsActive() const {
    return Get() != nullptr;
}
bool Tween::IsPlaying() const {
    const Core* c = Get();
    return c && c->playing;
}
bool Tween::IsBackwards() const {
    const Core* c = Get();
    return c && c->backwards;
}
bool Tween::IsComplete() const {
    const Core* c = Get();
    return c && c->IsComplete();
}
bool Tween::IsNested() const {
    const Core* c = Get();
    return c && c->parent;
}
// A dead handle reports 0, which looks the same as a tween of zero length; IsActive tells the two
// apart.
float Tween::Duration(bool includeLoops) const {
    const Core* c = Get();
    if (!c) return 0;
    return static_cast<float>(includeLoops ? c->FullDuration() : c->duration);
}
float Tween::Elapsed(bool includeLoops) const {
    const Core* c = Get();
    if (!c) return 0;
    if (includeLoops) return static_cast<float>(c->elapsed);
    // Split breaks the total elapsed time into a loop number and a position inside that loop; only
    // the position is wanted here.
    int64_t loop;
    double position;
    c->Split(c->elapsed, loop, position);
    return static_cast<float>(position);
}
int Tween::CompletedLoops() const {
    const Core* c = Get();
    return c ? static_cast<int>(c->LoopsAt(c->elapsed)) : 0;
}
int Tween::Loops() const {
    const Core* c = Get();
    return c ? c->loops : 0;
}
float Tween::Delay() const {
    const Core* c = Get();
    return c ? static_cast<float>(c->delay) : 0;
}
float Tween::TimeScale() const {
    const Core* c = Get();
    return c ? static_cast<float>(c->timeScale) : 0;
}
TweenTarget Tween::Target() const {
    const Core* c = Get();
    return c ? c->target : TweenTarget{};
}

// ---- settings

Tween& Tween::SetEase(Ease ease, float param, float period) {
    if (Core* c = Editable(Get(), "SetEase")) {
        c->ease = ease;
        c->easeParam = param;
        c->easePeriod = period;
        // Drops a function left by an earlier SetEase call, so that a named ease and a custom one
        // are not both in force.
        c->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(const EaseCurve& curve) {
    // The curve is copied once into shared storage. The caller's curve may then change or go away,
    // and copies of the function share one curve instead of duplicating it.
    auto shared = std::make_shared<const EaseCurve>(curve);
    return SetEase([shared](float t) { return shared->EvaluateNormalized(t); });
}

Tween& Tween::SetEase(std::function<float(float)> ease) {
    if (Core* c = Editable(Get(), "SetEase")) c->customEase = std::move(ease);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (loops < -1)
        throw std::invalid_argument(fmt::format("SetLoops: -1 (endless) or more (got {})", loops));
    if (Core* c = Editable(Get(), "SetLoops")) {
        // Zero loops is stored as 1, so the field holds either -1 for endless or a count of at
        // least 1. CheckChild relies on this when it refuses negative values.
        c->loops = loops == 0 ? 1 : loops;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    RequireTime(seconds, "SetDelay");
    if (Core* c = Editable(Get(), "SetDelay")) c->delay = seconds;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (Core* c = Editable(Get(), "SetAutoKill")) c->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool independent) {
    if (Core* c = Editable(Get(), "SetUpdate")) {
        c->updateType = type;
        c->independent = independent;
    }
    return *this;
}

// This also puts the tween back on the Normal update: SetUpdate(UpdateType::Late, false) followed
// by SetUpdate(true) ends up as Normal and independent.
Tween& Tween::SetUpdate(bool independent) {
    return SetUpdate(UpdateType::Normal, independent);
}

Tween& Tween::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f)
        throw std::invalid_argument(fmt::format("SetTimeScale: a finite scale, 0 or more (got {})", scale));
    if (Core* c = Editable(Get(), "SetTimeScale")) c->timeScale = scale;
    return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
    if (Core* c = Editable(Get(), "SetTarget")) c->target = target;
    return *this;
}

// A failed dynamic_cast gives null, so the typed references are filled only where the object
// really is a GameObject or a Component. TweenService::Update asks link.Gone() for root tweens and
// kills them without completing them.
Tween& Tween::SetLink(Object& object) {
    if (Core* c = Editable(Get(), "SetLink")) {
        c->link.object = Ref<Object>(&object);
        c->link.gameObject = Ref<GameObject>(dynamic_cast<GameObject*>(&object));
        c->link.component = Ref<Component>(dynamic_cast<Component*>(&object));
        c->link.set = true;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Sequences and delayed calls have no plugin, so the flag is ignored for them. The Euler and
    // Bezier plugins read it in Capture, so a change after that has no effect on the values
    // already worked out.
    if (Core* c = Editable(Get(), "SetRelative"); c && c->plugin) c->plugin->relative = relative;
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    if (Core* c = Editable(Get(), "SetSnapping"); c && c->plugin) c->plugin->snapping = snapping;
    return *this;
}

// The value arrives as a bare pointer plus its type, and the plugin decides whether that type
// fits. A dead or nested tween returns before the checks that throw. A started tween is refused
// because its start value may already be in use.
Tween& Tween::FromErased(const void* value, const std::type_info& type) {
    Core* c = Editable(Get(), "From");
    if (!c) return *this;
    if (!c->plugin)
        throw std::invalid_argument("From: this tween has no value of its own (a sequence or a call)");
    if (c->started) throw std::logic_error("From: the tween has already started");
    if (!c->plugin->SetFrom(value, type))
        throw std::invalid_argument(
            fmt::format("From: a {} does not match the tween's value type", type.name()));
    return *this;
}

// ---- callbacks (allowed on nested tweens: they fire when the sequence drives them)

#define KT_TWEEN_CALLBACK(Name, field)                        \
    Tween& Tween::Name(TweenCallback fn) {                    \
        if (Core* c = Get()) c->field = Share(std::move(fn)); \
        return *this;                                         \
    }
// Each setter replaces the callback set before it instead of adding a second one, and an empty
// function clears it.
KT_TWEEN_CALLBACK(OnStart, onStart)
KT_TWEEN_CALLBACK(OnUpdate, onUpdate)
KT_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
KT_TWEEN_CALLBACK(OnComplete, onComplete)
KT_TWEEN_CALLBACK(OnRewind, onRewind)
KT_TWEEN_CALLBACK(OnKill, onKill)
#undef KT_TWEEN_CALLBACK

// ---- control

void Tween::Play() {
    if (Core* c = Get()) c->Play();
}
void Tween::PlayForward() {
    if (Core* c = Get()) c->PlayForward();
}
void Tween::PlayBackwards() {
    if (Core* c = Get()) c->PlayBackwards();
}
void Tween::Pause() {
    // Pause changes the field directly instead of calling a Core method, so the Controllable check
    // has to be made here.
    if (Core* c = Get(); c && c->Controllable("Pause")) c->playing = false;
}
void Tween::Restart(bool includeDelay) {
    if (Core* c = Get()) c->Restart(includeDelay);
}
void Tween::Complete() {
    if (Core* c = Get()) c->Complete();
}
void Tween::Goto(float time, bool andPlay) {
    // Only NaN and infinity are refused; a negative time is passed on to Core::Goto.
    if (!std::isfinite(time)) throw std::invalid_argument("Goto: the time must be finite");
    if (Core* c = Get()) c->Goto(time, andPlay);
}
void Tween::Rewind() {
    Goto(0, false);
}
void Tween::Kill(bool complete) {
    if (Core* c = Get()) c->Kill(complete);
}
// Follows the order of TweenService::Update, with a pending kill settled before any step. The
// update type is not compared, so this works for a tween of any type. For an independent tween,
// ManualUpdate(0.5, 1.0) steps by 1.0.
void Tween::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    Core* c = Get();
    if (!c || !c->Controllable("ManualUpdate")) return;
    if (c->CheckPendingKill()) return;
    c->Step(c->independent ? unscaledDeltaTime : deltaTime);
}

// ---- sequences

namespace {

// A dead sequence gives null and the builder call does nothing, but a nested or started one
// throws, unlike in Editable, where a nested tween is merely skipped.
Core* EditableSequence(Core* seq, const char* operation) {
    if (!seq || seq->killed) return nullptr;
    if (seq->parent)
        throw std::logic_error(
            fmt::format("Sequence::{}: the sequence is inside another sequence", operation));
    if (seq->started)
        throw std::logic_error(fmt::format("Sequence::{}: the sequence has already started", operation));
    return seq;
}

// Nesting rules; programmer errors throw.
Core& CheckChild(Core& seq, Core* child, const char* operation) {
    if (!child) throw std::invalid_argument(fmt::format("Sequence::{}: the tween is not active", operation));
    if (child == &seq)
        throw std::invalid_argument(fmt::format("Sequence::{}: a sequence cannot contain itself", operation));
    for (const Core* a = seq.parent; a; a = a->parent)
        if (a == child)
            throw std::invalid_argument(fmt::format(
                "Sequence::{}: the tween contains this sequence (that would be a cycle)", operation));
    if (child->parent)
        throw std::invalid_argument(
            fmt::format("Sequence::{}: the tween is already inside a sequence", operation));
    // The elapsed time is tested as well as the flag, so a tween whose time has already moved is
    // refused even if it is not marked as started.
    if (child->started || child->elapsed > 0)
        throw std::logic_error(fmt::format("Sequence::{}: the tween has already started", operation));
    // An endless child has no end, so nothing could be placed after it.
    if (child->loops < 0)
        throw std::invalid_argument(
            fmt::format("Sequence::{}: a tween with endless loops cannot be nested", operation));
    return *child;
}

// Builders call this only after EditableSequence has accepted the sequence, so a refused call
// leaves no stray core in the service. Create marks the core as a Tweener, hence the change of
// kind.
Core& NewCallback(Core& seq, TweenCallback fn) {
    Core& cb = seq.service->Create(false);
    cb.kind = TweenDetail::Kind::Callback;
    cb.action = Share(std::move(fn));
    return cb;
}

}  // namespace

// The child starts at the sequence's current duration: if that is 2 seconds, it is nested at 2.
Sequence& Sequence::Append(const Tween& tween) {
    if (Core* s = EditableSequence(Get(), "Append")) {
        Core& c = CheckChild(*s, tween.Get(), "Append");
        s->Nest(c, s->duration);
    }
    return *this;
}

// Uses lastInsert in place of the duration, so the child runs alongside the latest insertion
// instead of after it.
Sequence& Sequence::Join(const Tween& tween) {
    if (Core* s = EditableSequence(Get(), "Join")) {
        Core& c = CheckChild(*s, tween.Get(), "Join");
        s->Nest(c, s->lastInsert);
    }
    return *this;
}

// The time is not compared with the current duration, so the child may overlap others or leave a
// gap after them.
Sequence& Sequence::Insert(float time, const Tween& tween) {
    RequireTime(time, "Sequence::Insert");
    if (Core* s = EditableSequence(Get(), "Insert")) {
        Core& c = CheckChild(*s, tween.Get(), "Insert");
        s->Nest(c, time);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    RequireTime(seconds, "Sequence::AppendInterval");
    if (Core* s = EditableSequence(Get(), "AppendInterval")) s->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    RequireTime(seconds, "Sequence::PrependInterval");
    if (Core* s = EditableSequence(Get(), "PrependInterval")) s->PrependInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
    if (Core* s = EditableSequence(Get(), "AppendCallback"))
        s->AddCallback(NewCallback(*s, std::move(fn)), s->duration);
    return *this;
}

Sequence& Sequence::JoinCallback(TweenCallback fn) {
    if (Core* s = EditableSequence(Get(), "JoinCallback"))
        s->AddCallback(NewCallback(*s, std::move(fn)), s->lastInsert);
    return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback fn) {
    RequireTime(time, "Sequence::InsertCallback");
    if (Core* s = EditableSequence(Get(), "InsertCallback"))
        s->AddCallback(NewCallback(*s, std::move(fn)), time);
    return *this;
}

}  // namespace Engine

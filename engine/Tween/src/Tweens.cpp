/*
 * Creates tweens for transforms, along with sequences and delayed calls, in the current runtime's
 * TweenService. Plain properties go through To with a getter and a setter, while Euler rotations
 * and Bezier paths bring their own plugins to MakeTweener. Those plugins work in two steps:
 * Capture reads the start and settles the change or the path, and Apply then turns eased progress
 * and a loop number into a value written to the transform. Capture must therefore run before
 * Apply.
 */
#include <Engine/Tween/Tweens.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include <Engine/Core/Runtime.h>
#include <Engine/Tween/TweenService.h>

#include "Core.h"

namespace Engine {
namespace TweenDetail {

// Looked up on every call instead of being cached, so it follows whichever runtime is current.
TweenService& Service() {
    return Runtime::Current().Service<TweenService>();
}

namespace {

void RequireDuration(float duration) {
    if (!std::isfinite(duration) || duration < 0.0f)
        throw std::invalid_argument(fmt::format(
            "a tween's duration must be a finite number of seconds, 0 or more (got {})", duration));
}

void WritePosition(Transform& t, bool local, Vector3 p) {
    if (local)
        t.SetLocalPosition(p);
    else
        t.SetPosition(p);
}

void WriteRotation(Transform& t, bool local, Quaternion q) {
    if (local)
        t.SetLocalRotation(q);
    else
        t.SetRotation(q);
}

// Euler angles with the four rotate modes, on a transform's local or world rotation.
class EulerPlugin final : public Plugin {
public:
    // Only stores the inputs. The transform is not read until Capture, so the tween starts from
    // wherever the transform is at that moment.
    EulerPlugin(Transform& t, bool local, Vector3 end, RotateMode mode)
        : target_(&t), local_(local), endInput_(end), mode_(mode) {}

    bool Alive() const override { return target_.IsAlive(); }
    void Capture() override {
        Transform* t = target_.Get();
        if (!t) return;
        // The start is kept in two forms: startQ_ serves the axis modes and the Euler angles serve
        // the Fast modes. A start given through From replaces the transform's rotation in both.
        startQ_ =
            start_.given ? Quaternion::Euler(start_.value) : (local_ ? t->LocalRotation() : t->Rotation());
        const Vector3 start = start_.Take([&] { return local_ ? t->LocalEulerAngles() : t->EulerAngles(); });
        switch (mode_) {
            // DeltaAngle takes the short way round on each axis: from 350 to 10 degrees the change
            // is 20, not -340.
            case RotateMode::Fast: {
                const Vector3 end = relative ? start + endInput_ : endInput_;
                change_ = {Mathf::DeltaAngle(start.x, end.x), Mathf::DeltaAngle(start.y, end.y),
                           Mathf::DeltaAngle(start.z, end.z)};
                break;
            }
            // The plain difference keeps full turns, so going from 0 to 720 spins twice.
            case RotateMode::FastBeyond360:
                change_ = (relative ? start + endInput_ : endInput_) - start;
                break;
            // In these modes the input is already an amount to add, so relative makes no
            // difference.
            case RotateMode::WorldAxisAdd:
            case RotateMode::LocalAxisAdd:
                change_ = endInput_;
                break;
        }
    }
    void Apply(float eased, int64_t loop) override {
        Transform* t = target_.Get();
        if (!t) return;
        Quaternion q;
        switch (mode_) {
            case RotateMode::Fast:
            case RotateMode::FastBeyond360:
                // The loop number adds whole changes: with a change of 90, loop 2 and eased 0.5,
                // the offset is 225 degrees.
                q = Quaternion::Euler(start_.value + change_ * (static_cast<float>(loop) + eased));
                break;
            case RotateMode::WorldAxisAdd:
                // The added turn is on the left, so it acts about the outer axes: the world's, or
                // the parent's when local_ is set.
                q = Quaternion::Euler(change_ * eased) * Power(loop) * startQ_;
                break;
            case RotateMode::LocalAxisAdd:
                // On the right, the added turn acts about the transform's own axes as they stood
                // at the start.
                q = startQ_ * Power(loop) * Quaternion::Euler(change_ * eased);
                break;
        }
        WriteRotation(*t, local_, q);
    }
    bool SetFrom(const void* value, const std::type_info& type) override { return start_.Set(value, type); }

private:
    // The whole added rotation, `loop` times over (incremental loops).
    Quaternion Power(int64_t loop) const {
        if (loop == 0) return Quaternion::Identity();
        float angle;
        Vector3 axis;
        // The turn is repeated by scaling its angle about a single axis, so 90 degrees with loop 3
        // gives 270. Multiplying the Euler angles instead would give another rotation once several
        // axes are involved.
        Quaternion::Euler(change_).ToAngleAxis(angle, axis);
        return Quaternion::AngleAxis(angle * static_cast<float>(loop), axis);
    }

    Ref<Transform> target_;
    bool local_;
    Vector3 endInput_;
    RotateMode mode_;
    StartValue<Vector3> start_;
    // Holds an Euler difference in the Fast modes and the whole added rotation in the axis modes.
    Vector3 change_;
    Quaternion startQ_;
};

// A cubic Bezier path run at an even speed, measured on a table of samples.
class BezierPlugin final : public Plugin {
public:
    // The points are copied because a span does not own them and the caller's array may be gone by
    // Capture. MoveBezier has already checked that they come in threes and that resolution is at
    // least 1.
    BezierPlugin(Transform& t, std::span<const Vector3> points, int resolution, bool local)
        : target_(&t), input_(points.begin(), points.end()), resolution_(resolution), local_(local) {}

    bool Alive() const override { return target_.IsAlive(); }
    void Capture() override {
        Transform* t = target_.Get();
        if (!t) return;
        const Vector3 start = start_.Take([&] { return local_ ? t->LocalPosition() : t->Position(); });
        // Starts a fresh list each time, so a repeated Capture does not pile up points. With
        // relative set, every point, control points included, is an offset from the start and not
        // from the point before it.
        points_.assign(1, start);
        for (const Vector3& p : input_) points_.push_back(relative ? start + p : p);
        BuildTable();
    }
    void Apply(float eased, int64_t loop) override {
        Transform* t = target_.Get();
        if (!t) return;
        // Clamping keeps an ease that overshoots from leaving the path.
        Vector3 p = At(Mathf::Clamp01(eased));
        // Each loop shifts the path by its end minus its start: a path from x = 0 to x = 5 is
        // moved by 10 in loop 2. Snapping comes afterwards so that it acts on the final position.
        if (loop != 0) p += (points_.back() - points_.front()) * static_cast<float>(loop);
        if (snapping) p = Snap(p);
        WritePosition(*t, local_, p);
    }
    bool SetFrom(const void* value, const std::type_info& type) override { return start_.Set(value, type); }

private:
    // Neighbouring segments share an end point, so 7 points make 2 segments.
    std::size_t Segments() const { return (points_.size() - 1) / 3; }

    Vector3 Point(std::size_t segment, float u) const {
        const Vector3& p0 = points_[segment * 3];
        const Vector3& c0 = points_[segment * 3 + 1];
        const Vector3& c1 = points_[segment * 3 + 2];
        const Vector3& p1 = points_[segment * 3 + 3];
        const float v = 1.0f - u;
        return p0 * (v * v * v) + c0 * (3.0f * v * v * u) + c1 * (3.0f * v * u * u) + p1 * (u * u * u);
    }

    // lengths_[i]: path length at sample i; sample i is segment i / resolution, parameter (i % resolution) /
    // res.
    void BuildTable() {
        // Two segments at resolution 10 give 21 entries, the first being 0. The inner loop starts
        // at 1 because a segment's first point is the previous segment's last. Lengths are sums of
        // straight chords, so a higher resolution gives a more even speed.
        lengths_.assign(1, 0.0f);
        Vector3 last = points_.front();
        for (std::size_t s = 0; s < Segments(); ++s)
            for (int j = 1; j <= resolution_; ++j) {
                const Vector3 p = Point(s, static_cast<float>(j) / static_cast<float>(resolution_));
                lengths_.push_back(lengths_.back() + Vector3::Distance(last, p));
                last = p;
            }
    }

    // Turns a share of the path length into a curve parameter. With lengths 0, 1, 3 at resolution
    // 2, fraction 0.5 gives d = 1.5, which lies a quarter of the way from sample 1 to sample 2.
    // That makes sample 1.25 and u = 0.625.
    Vector3 At(float fraction) const {
        const std::size_t samples = lengths_.size() - 1;
        const float total = lengths_.back();
        double sample;  // position in samples
        // A path without length has nothing to measure, so the fraction is spread evenly over the
        // samples and no division by zero occurs.
        if (total <= 0.0f) {
            sample = static_cast<double>(fraction) * static_cast<double>(samples);
        } else {
            const float d = fraction * total;
            auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
            std::size_t i = it == lengths_.end() ? samples : static_cast<std::size_t>(it - lengths_.begin());
            // Keeps both i - 1 and i inside the table. The b > a test below covers neighbouring
            // samples of equal length.
            i = std::clamp<std::size_t>(i, 1, samples);
            const float a = lengths_[i - 1];
            const float b = lengths_[i];
            sample = static_cast<double>(i - 1) + (b > a ? (d - a) / (b - a) : 0.0f);
        }
        const auto res = static_cast<double>(resolution_);
        auto segment = static_cast<std::size_t>(sample / res);
        // The very end lands one past the last segment. With 2 segments at resolution 10, sample
        // 20 gives segment 2, which is pulled back to 1 so that u becomes 1.
        if (segment >= Segments()) segment = Segments() - 1;
        const auto u = static_cast<float>(sample / res - static_cast<double>(segment));
        return Point(segment, std::clamp(u, 0.0f, 1.0f));
    }

    Ref<Transform> target_;
    std::vector<Vector3> input_;
    int resolution_;
    bool local_;
    StartValue<Vector3> start_;
    std::vector<Vector3> points_;  // start, then three points per segment
    std::vector<float> lengths_;
};

}  // namespace

// The duration is checked before Create, so a bad one throws without leaving a core in the
// service.
Tween MakeTweener(std::unique_ptr<Plugin> plugin, float duration, TweenTarget target) {
    RequireDuration(duration);
    Core& c = Service().Create(false);
    c.plugin = std::move(plugin);
    c.duration = duration;
    c.target = target;
    return TweenService::HandleOf(c);
}

}  // namespace TweenDetail

namespace Tweens {

using TweenDetail::MakeTweener;

Tween Move(Transform& t, Vector3 end, float duration, bool snapping) {
    return To(
               t, [](Transform& x) { return x.Position(); },
               [](Transform& x, const Vector3& v) { x.SetPosition(v); }, end, duration)
        .SetSnapping(snapping);
}

Tween LocalMove(Transform& t, Vector3 end, float duration, bool snapping) {
    return To(
               t, [](Transform& x) { return x.LocalPosition(); },
               [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); }, end, duration)
        .SetSnapping(snapping);
}

Tween Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return MakeTweener(std::make_unique<TweenDetail::EulerPlugin>(t, false, endEuler, mode), duration,
                       TweenTarget::Of(t));
}

Tween LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return MakeTweener(std::make_unique<TweenDetail::EulerPlugin>(t, true, endEuler, mode), duration,
                       TweenTarget::Of(t));
}

// A quaternion end cannot express extra full turns; Rotate with FastBeyond360 can.
Tween RotateQuaternion(Transform& t, Quaternion end, float duration) {
    return To(
        t, [](Transform& x) { return x.Rotation(); },
        [](Transform& x, const Quaternion& q) { x.SetRotation(q); }, end, duration);
}

Tween LocalRotateQuaternion(Transform& t, Quaternion end, float duration) {
    return To(
        t, [](Transform& x) { return x.LocalRotation(); },
        [](Transform& x, const Quaternion& q) { x.SetLocalRotation(q); }, end, duration);
}

Tween Scale(Transform& t, Vector3 end, float duration) {
    return To(
        t, [](Transform& x) { return x.LocalScale(); },
        [](Transform& x, const Vector3& v) { x.SetLocalScale(v); }, end, duration);
}

Tween Scale(Transform& t, float end, float duration) {
    return Scale(t, Vector3{end, end, end}, duration);
}

// The starting position is not among the points: 6 points plus the captured start make two
// segments. Any space other than Self is treated as world space.
Tween MoveBezier(Transform& t, std::span<const Vector3> points, float duration, int resolution, Space space) {
    if (points.empty() || points.size() % 3 != 0)
        throw std::invalid_argument(fmt::format(
            "MoveBezier: points come in threes (control, control, end) per segment (got {})", points.size()));
    if (resolution < 1)
        throw std::invalid_argument(
            fmt::format("MoveBezier: resolution must be 1 or more (got {})", resolution));
    return MakeTweener(
        std::make_unique<TweenDetail::BezierPlugin>(t, points, resolution, space == Space::Self), duration,
        TweenTarget::Of(t));
}

// No target is set here, so use SetTarget if KillTarget or IsTweening should find the sequence.
Sequence NewSequence() {
    return TweenService::SequenceOf(TweenDetail::Service().Create(true));
}

// The wait is stored as the tween's duration, not its delay, and there is no plugin to write a
// value. No target is set either, so keep the handle or call SetTarget to be able to cancel it. An
// empty fn leaves a bare timer.
Tween DelayedCall(float seconds, TweenCallback fn, bool ignoreTimeScale) {
    if (!std::isfinite(seconds) || seconds < 0.0f)
        throw std::invalid_argument(
            fmt::format("DelayedCall: a finite number of seconds, 0 or more (got {})", seconds));
    TweenDetail::Core& c = TweenDetail::Service().Create(false);
    c.duration = seconds;
    c.ease = Ease::Linear;
    c.independent = ignoreTimeScale;
    if (fn) c.action = std::make_shared<const TweenCallback>(std::move(fn));
    return TweenService::HandleOf(c);
}

int KillTarget(TweenTarget target, bool complete) {
    return TweenDetail::Service().KillTarget(target, complete);
}
bool IsTweening(TweenTarget target) {
    return TweenDetail::Service().IsTweening(target);
}
// Returns how many root tweens this call killed; paused ones are included.
int KillAll(bool complete) {
    return TweenDetail::Service().KillAll(complete);
}
int ActiveCount() {
    return TweenDetail::Service().ActiveCount();
}

}  // namespace Tweens
}  // namespace Engine

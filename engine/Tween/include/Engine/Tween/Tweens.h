#pragma once
// Making tweens, sequences and delayed calls, and acting on tweens by target.
//
// Every tween lives in the current runtime's TweenService. New tweens play from the next library update
// of their update type unless paused first (TweenSettings::autoPlay).
//
// A new target type takes a few lines, through the object form of To, which keys the tween on the
// object's id and stops it once the object is gone:
//
//     inline Tween FieldOfView(Camera& camera, float end, float duration) {
//         return Tweens::To(camera, [](Camera& c) { return c.FieldOfView(); },
//                           [](Camera& c, float v) { c.SetFieldOfView(v); }, end, duration);
//     }
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Detail/Plugin.h>
#include <Engine/Tween/Tween.h>

namespace Engine::Tweens {

// A tween of any value through a getter and a setter. The value type is the getter's result: float,
// Vector2, Vector3, Vector4, Color or Quaternion.
template <class G, class S>
Tween To(G getter, S setter, std::decay_t<std::invoke_result_t<G&>> end, float duration) {
    using T = std::decay_t<std::invoke_result_t<G&>>;
    return TweenDetail::MakeTweener(
        TweenDetail::MakeValuePlugin<T>(std::function<T()>(std::move(getter)),
                                        std::function<void(const T&)>(std::move(setter)), end, {}),
        duration, {});
}

// The same on an engine object: targets the object (kill by target) and stops touching it once it is gone.
template <class C, class G, class S>
requires std::is_base_of_v<Object, C> Tween To(C& target, G getter, S setter,
                                               std::decay_t<std::invoke_result_t<G&, C&>> end,
                                               float duration) {
    using T = std::decay_t<std::invoke_result_t<G&, C&>>;
    Ref<C> ref(&target);
    std::function<T()> get = [ref, getter = std::move(getter)]() mutable { return getter(*ref); };
    std::function<void(const T&)> set = [ref, setter = std::move(setter)](const T& v) mutable {
        if (C* c = ref.Get()) setter(*c, v);
    };
    return TweenDetail::MakeTweener(TweenDetail::MakeValuePlugin<T>(std::move(get), std::move(set), end,
                                                                    TweenDetail::Guard(Ref<Object>(ref))),
                                    duration, TweenTarget::Of(target));
}

// ---- transform shortcuts (target: the transform)
Tween Move(Transform& t, Vector3 end, float duration, bool snapping = false);
Tween LocalMove(Transform& t, Vector3 end, float duration, bool snapping = false);
// Euler angles in degrees.
Tween Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateQuaternion(Transform& t, Quaternion end, float duration);
Tween LocalRotateQuaternion(Transform& t, Quaternion end, float duration);
Tween Scale(Transform& t, Vector3 end, float duration);
Tween Scale(Transform& t, float end, float duration);
// A cubic Bezier path from the position at start: `points` holds, per segment, the first control point,
// the second control point and the segment's end. The mover runs at an even speed along the curve,
// measured on `resolution` samples per segment. Space::World moves the position, Space::Self the local one.
Tween MoveBezier(Transform& t, std::span<const Vector3> points, float duration, int resolution = 10,
                 Space space = Space::World);

// ---- sequences and delayed calls
Sequence NewSequence();
// Calls fn after `seconds`; real time unless ignoreTimeScale is false. A Tween: killable, linkable.
Tween DelayedCall(float seconds, TweenCallback fn, bool ignoreTimeScale = true);

// ---- by target (tweens that are not inside a sequence)
// Kills every tween with this target (completing each first if asked); returns how many.
int KillTarget(TweenTarget target, bool complete = false);
inline int KillTarget(const Object& object, bool complete = false) {
    return KillTarget(TweenTarget::Of(object), complete);
}
bool IsTweening(TweenTarget target);
inline bool IsTweening(const Object& object) {
    return IsTweening(TweenTarget::Of(object));
}
int KillAll(bool complete = false);
// Live tweens that are not inside a sequence.
int ActiveCount();

}  // namespace Engine::Tweens

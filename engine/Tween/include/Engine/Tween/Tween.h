#pragma once
// Tween and Sequence handles. Semantics in docs/tween.md.
//
// A handle names a tween weakly: once the tween is killed (by Kill, auto-kill, its link, its target's
// destruction or the runtime's end) every call on the handle does nothing and the queries read as
// "inactive". A tween inside a sequence belongs to that sequence: its own handle still reads, but
// control calls and setters on it are ignored with a warning.
#include <cstdint>
#include <functional>
#include <typeinfo>

#include <Engine/Core/Object.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>
#include <Engine/Tween/Ease.h>

namespace Engine {

class TweenService;

// Values are stable (designer data).
enum class LoopType : uint8_t { Restart = 0, Yoyo = 1, Incremental = 2 };
enum class UpdateType : uint8_t { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };
enum class RotateMode : uint8_t {
    Fast = 0,           // the shortest way, per axis
    FastBeyond360 = 1,  // straight from the start angles to the end angles, full turns included
    WorldAxisAdd = 2,   // adds the end value as a rotation about the parent's (world, for a root) axes
    LocalAxisAdd = 3,   // adds the end value as a rotation about the object's own axes
};

using TweenCallback = std::function<void()>;

// Key for kill-by-target: an engine object's id or an opaque token. Never dereferenced.
struct TweenTarget {
    enum class Kind : uint8_t { None, Object, Token };
    uint64_t value = 0;
    Kind kind = Kind::None;

    static TweenTarget Of(const Object& object) { return {object.InstanceId(), Kind::Object}; }
    static TweenTarget Token(uint64_t token) { return {token, Kind::Token}; }
    static TweenTarget Token(const void* token) { return {reinterpret_cast<uintptr_t>(token), Kind::Token}; }
    bool IsSet() const { return kind != Kind::None; }
    friend bool operator==(const TweenTarget&, const TweenTarget&) = default;
};

namespace TweenDetail {
class Core;
Core* Resolve(uint32_t slot, uint32_t generation);
}  // namespace TweenDetail

class Tween {
public:
    Tween() = default;

    // ---- queries (false, 0 or unset once killed)
    // Alive: not killed.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsBackwards() const;
    // At the end of its last loop (never for endless loops).
    bool IsComplete() const;
    bool IsNested() const;
    // One loop, or every loop (+infinity for endless loops); the delay is not included.
    float Duration(bool includeLoops = true) const;
    // Time played: within the current loop, or across loops.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    float TimeScale() const;
    TweenTarget Target() const;

    // ---- settings (chainable)
    Tween& SetEase(Ease ease, float param = kEaseDefault, float period = kEaseDefault);
    Tween& SetEase(const EaseCurve& curve);
    Tween& SetEase(std::function<float(float)> ease);
    // -1 endless; 0 and 1 both mean one run.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetAutoKill(bool autoKill = true);
    Tween& SetUpdate(UpdateType type, bool independent = false);
    // Normal update in scaled (false) or real (true) time.
    Tween& SetUpdate(bool independent);
    // Scales the tween's own clock, its delay included.
    Tween& SetTimeScale(float scale);
    Tween& SetTarget(TweenTarget target);
    Tween& SetTarget(const Object& object) { return SetTarget(TweenTarget::Of(object)); }
    // Killed when the object is destroyed (or its destruction is requested).
    Tween& SetLink(Object& object);
    // Read when the tween starts: the end value becomes start + end.
    Tween& SetRelative(bool relative = true);
    // Round vector components to whole numbers.
    Tween& SetSnapping(bool snapping = true);
    // An explicit start value, used instead of the target's value when the tween starts. Must be set before
    // the tween starts and match the tween's value type.
    Tween& From(float value) { return FromErased(&value, typeid(float)); }
    Tween& From(Vector2 value) { return FromErased(&value, typeid(Vector2)); }
    Tween& From(Vector3 value) { return FromErased(&value, typeid(Vector3)); }
    Tween& From(Vector4 value) { return FromErased(&value, typeid(Vector4)); }
    Tween& From(Color value) { return FromErased(&value, typeid(Color)); }
    Tween& From(Quaternion value) { return FromErased(&value, typeid(Quaternion)); }

    // ---- callbacks (each replaces the previous one)
    Tween& OnStart(TweenCallback fn);         // first start, after the delay
    Tween& OnUpdate(TweenCallback fn);        // after every advance that applied values
    Tween& OnStepComplete(TweenCallback fn);  // each loop that ends going forwards
    Tween& OnComplete(TweenCallback fn);      // the end of the last loop, going forwards, or Complete()
    Tween& OnRewind(TweenCallback fn);        // playing backwards reached the start
    Tween& OnKill(TweenCallback fn);

    // ---- control
    void Play();  // resume in the current direction
    void PlayForward();
    void PlayBackwards();
    void Pause();
    // Back to the start (start values re-applied), delay again unless told not to, and play forwards.
    void Restart(bool includeDelay = true);
    // Jumps to the end and fires OnComplete (endless loops: nothing). An auto-kill tween dies at the next
    // library update if it is then still complete and not playing.
    void Complete();
    // Jumps to a time (across loops, delay skipped) without callbacks.
    void Goto(float time, bool andPlay = false);
    // Back to the start without playing.
    void Rewind();
    void Kill(bool complete = false);
    // Advances this tween alone, whatever its update type: by `unscaledDeltaTime` if it is independent,
    // else by `deltaTime`.
    void ManualUpdate(float deltaTime, float unscaledDeltaTime);

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

protected:
    friend class TweenService;
    friend class Sequence;
    Tween(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
    TweenDetail::Core* Get() const { return TweenDetail::Resolve(slot_, generation_); }
    Tween& FromErased(const void* value, const std::type_info& type);

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// A timeline of tweens, nested sequences, intervals and callbacks. Items can be added only before the
// sequence starts and only to a sequence that is not itself nested.
class Sequence : public Tween {
public:
    Sequence() = default;

    // After everything added so far.
    Sequence& Append(const Tween& tween);
    // At the start of the previously added item (an interval counts), or at 0.
    Sequence& Join(const Tween& tween);
    // At an absolute time; the duration grows if it ends later.
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Shifts everything added so far later.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback fn);
    Sequence& JoinCallback(TweenCallback fn);
    Sequence& InsertCallback(float time, TweenCallback fn);

private:
    friend class TweenService;
    using Tween::Tween;
};

}  // namespace Engine

#pragma once
// How a tween reads and writes its value. Internal to the tween library and its factories.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <Engine/Core/Object.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>
#include <Engine/Tween/Tween.h>

namespace Engine::TweenDetail {

class Plugin {
public:
    virtual ~Plugin() = default;
    // False once the engine object the tween writes to is gone.
    virtual bool Alive() const { return true; }
    // Takes the start value (unless one was given) and works out the end; once, when the tween starts.
    virtual void Capture() = 0;
    // Writes the value at eased position `eased` (may overshoot [0, 1]); `loop` counts the completed
    // loops of an incremental tween (0 otherwise).
    virtual void Apply(float eased, int64_t loop) = 0;
    // Stores an explicit start value; false when the type does not match.
    virtual bool SetFrom(const void* value, const std::type_info& type) = 0;

    bool relative = false;
    bool snapping = false;
};

// Liveness of an optional engine object.
class Guard {
public:
    Guard() = default;
    explicit Guard(Ref<Object> object) : object_(std::move(object)), guarded_(true) {}
    bool Alive() const { return !guarded_ || object_.IsAlive(); }

private:
    Ref<Object> object_;
    bool guarded_ = false;
};

// An explicit start value (From), checked against the tween's value type.
template <class T>
struct StartValue {
    T value{};
    bool given = false;
    bool Set(const void* v, const std::type_info& type) {
        if (type != typeid(T)) return false;
        value = *static_cast<const T*>(v);
        given = true;
        return true;
    }
    // The given value, or the one read now.
    template <class Read>
    T Take(Read&& read) {
        if (!given) value = read();
        return value;
    }
};

inline float Snap(float v) {
    return Mathf::Round(v);
}
inline Vector2 Snap(Vector2 v) {
    return {Mathf::Round(v.x), Mathf::Round(v.y)};
}
inline Vector3 Snap(Vector3 v) {
    return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)};
}
inline Vector4 Snap(Vector4 v) {
    return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z), Mathf::Round(v.w)};
}
inline Color Snap(Color c) {
    return c;
}  // colours are not whole numbers

// Values that add, subtract and scale: float, Vector2/3/4, Color.
template <class T>
class ValuePlugin final : public Plugin {
public:
    ValuePlugin(std::function<T()> get, std::function<void(const T&)> set, T end, Guard guard)
        : get_(std::move(get)), set_(std::move(set)), endInput_(end), guard_(std::move(guard)) {}

    bool Alive() const override { return guard_.Alive(); }
    void Capture() override {
        if (!Alive()) return;
        const T start = start_.Take(get_);
        const T end = relative ? start + endInput_ : endInput_;
        change_ = end - start;
    }
    void Apply(float eased, int64_t loop) override {
        if (!Alive()) return;
        T v = start_.value + change_ * (static_cast<float>(loop) + eased);
        if (snapping) v = Snap(v);
        set_(v);
    }
    bool SetFrom(const void* value, const std::type_info& type) override { return start_.Set(value, type); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T endInput_;
    StartValue<T> start_;
    T change_{};
    Guard guard_;
};

// Rotations as quaternions: the shortest arc; incremental loops repeat the same arc.
class QuaternionPlugin final : public Plugin {
public:
    QuaternionPlugin(std::function<Quaternion()> get, std::function<void(const Quaternion&)> set,
                     Quaternion end, Guard guard)
        : get_(std::move(get)), set_(std::move(set)), endInput_(end), guard_(std::move(guard)) {}

    bool Alive() const override { return guard_.Alive(); }
    void Capture() override {
        if (!Alive()) return;
        const Quaternion start = start_.Take(get_);
        // Relative: the end value is turned after the start, about the object's own axes.
        end_ = relative ? start * endInput_ : endInput_;
    }
    void Apply(float eased, int64_t) override {
        if (Alive()) set_(Quaternion::SlerpUnclamped(start_.value, end_, eased));
    }
    bool SetFrom(const void* value, const std::type_info& type) override { return start_.Set(value, type); }

private:
    std::function<Quaternion()> get_;
    std::function<void(const Quaternion&)> set_;
    Quaternion endInput_;
    StartValue<Quaternion> start_;
    Quaternion end_;
    Guard guard_;
};

template <class T>
std::unique_ptr<Plugin> MakeValuePlugin(std::function<T()> get, std::function<void(const T&)> set,
                                        const T& end, Guard guard) {
    if constexpr (std::is_same_v<T, Quaternion>) {
        return std::make_unique<QuaternionPlugin>(std::move(get), std::move(set), end, std::move(guard));
    } else {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                          std::is_same_v<T, Vector4> || std::is_same_v<T, Color>,
                      "tweens animate float, Vector2, Vector3, Vector4, Color or Quaternion values");
        return std::make_unique<ValuePlugin<T>>(std::move(get), std::move(set), end, std::move(guard));
    }
}

// Creates a tween of `duration` seconds in the current runtime's tween service.
Tween MakeTweener(std::unique_ptr<Plugin> plugin, float duration, TweenTarget target);

}  // namespace Engine::TweenDetail

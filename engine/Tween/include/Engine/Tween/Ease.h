#pragma once
// Ease curves: the standard set over a normalised time t in [0, 1], and keyframed curves.
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace Engine {

// Values are stable: designer data stores them as integers.
enum class Ease : uint8_t {
    Unset = 0,  // the library default (TweenSettings::defaultEase, OutQuad unless changed)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticAmplitude = 1.0f;
inline constexpr float kElasticPeriod = 0.3f;  // InOutElastic uses 1.5 times this
// Marks an ease parameter as "use the default".
inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();

// The eased value at t. `param` is the overshoot of the Back eases or the amplitude of the Elastic ones,
// `period` the period of the Elastic ones; a NaN picks the default. Unset evaluates as Linear here (the
// tween library resolves Unset to its default before calling).
float EvaluateEase(Ease ease, float t, float param = kEaseDefault, float period = kEaseDefault);

// "OutQuad" and so on; empty for an unknown value.
std::string_view EaseName(Ease ease);
// Accepts the names EaseName gives (exact case). On failure returns false and leaves `ease` untouched.
bool TryParseEase(std::string_view name, Ease& ease);

// A keyframed curve with Hermite segments, as designers author them. Outside its keys it holds the first
// or last value. As a tween ease it is sampled over its own key span: t = 0 is the first key's time,
// t = 1 the last one's.
class EaseCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    EaseCurve() = default;
    // Keys are sorted by time; tangents must be finite.
    explicit EaseCurve(std::vector<Key> keys);
    // A straight line from (0, 0) to (1, 1).
    static EaseCurve Linear();

    float Evaluate(float time) const;
    // The value at a normalised position over the key span.
    float EvaluateNormalized(float t) const;
    const std::vector<Key>& Keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

}  // namespace Engine

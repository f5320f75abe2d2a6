/*
 * Turns normalized time into eased progress, by fixed formulas or by a keyed curve, and converts
 * eases to and from their names. EvaluateEase fills in defaults for NaN parameters, then picks one
 * formula; the elastic and bounce shapes are worked out by helpers. EaseCurve checks and sorts its
 * keys once, when built, and the binary search in Evaluate depends on that order.
 * EvaluateNormalized stretches 0..1 over the span of the keys and passes the result to Evaluate.
 */
#include <Engine/Tween/Ease.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas with the same steepness. The first reaches 1 at t = 1/2.75, because 7.5625 is
// 2.75 squared; the others dip to 0.75, 0.9375 and 0.984375, and the last returns to 1 at t = 1.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Elastic with amplitude a and period p over a unit duration.
float ElasticShift(float a, float p) {
    // Phase shift that makes a * sin(s * 2pi / p) equal 1, so the wave meets its endpoint.
    // Amplitudes below 1 are treated as 1, whose arcsine gives p / 4; this also keeps asin within
    // its domain.
    return a < 1.0f ? p / 4.0f : p / kTwoPi * std::asin(1.0f / a);
}

float InElastic(float t, float a, float p) {
    // The decay term is still 2^-10 at t = 0, so the ends are returned exactly instead of being
    // computed.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = ElasticShift(a, p);
    if (a < 1.0f) a = 1.0f;
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = ElasticShift(a, p);
    if (a < 1.0f) a = 1.0f;
    // Near t = 0 the shifted sine term is about -1, which the added 1 cancels, so the curve leaves
    // from 0.
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = ElasticShift(a, p);
    if (a < 1.0f) a = 1.0f;
    // Maps t to -1..1, one half for each side; both formulas give 0.5 at the middle.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p));
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

// The order must match the numeric values of Ease: EaseName indexes by value and TryParseEase
// casts the index back.
constexpr std::array<std::string_view, 32> kNames = {
    "Unset",     "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",
    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart",
    "InQuint",   "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",
    "OutCirc",   "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",
    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

// param is the overshoot for the Back eases and the amplitude for the Elastic ones; the other
// eases ignore it. t is not clamped here, and Back and Elastic results can leave 0..1.
float EvaluateEase(Ease ease, float t, float param, float period) {
    const bool defaultParam = std::isnan(param);
    const float s = defaultParam ? kBackOvershoot : param;
    const float a = defaultParam ? kElasticAmplitude : param;
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            // Meets the first half at t = 0.5, where both expressions give 0.5.
            return -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            // Runs from -1 to 0 over the second half, so the cubic rises from 0.5 to 1.
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            // Subtracted, unlike the cubic and quintic forms, because an even power of a negative
            // u is positive.
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        case Ease::InExpo:
            // The power is 2^-10 rather than 0 at the start, so 0 is returned explicitly.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
            return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
        case Ease::InCirc:
            // The max keeps the root real if t is slightly above 1.
            return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(std::max(0.0f, 1.0f - u * u));
        }
        case Ease::InOutCirc: {
            const float u = 2.0f * t;
            if (u < 1.0f) return -0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) - 1.0f);
            const float v = u - 2.0f;
            return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - v * v)) + 1.0f);
        }
        case Ease::InElastic:
            return InElastic(t, a, std::isnan(period) ? kElasticPeriod : period);
        case Ease::OutElastic:
            return OutElastic(t, a, std::isnan(period) ? kElasticPeriod : period);
        case Ease::InOutElastic:
            // The default period is half as long again here; a period given by the caller is used
            // unchanged.
            return InOutElastic(t, a, std::isnan(period) ? kElasticPeriod * 1.5f : period);
        case Ease::InBack:
            // Negative while t is below s / (s + 1), which is the pull back. With s = 1, t = 0.25
            // gives -0.03125.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // The halves meet at 0.5 whatever k is, since k cancels out at u = 1 and at u = -1.
            const float k = s * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
            u -= 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::InBounce:
            // The out curve turned around in both time and value.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
            return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    }
    // Reached for a value outside the enumerators, which then acts as linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    // Out-of-range values give an empty view instead of reading past the table.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

// The match is exact and case-sensitive; on failure ease is left as it was.
bool TryParseEase(std::string_view name, Ease& ease) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            ease = static_cast<Ease>(i);
            return true;
        }
    return false;
}

EaseCurve::EaseCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    for (const Key& k : keys_)
        if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
            !std::isfinite(k.outTangent))
            throw std::invalid_argument("EaseCurve: keys must be finite");
    // NaN times would break this ordering, hence the check above. Keys with equal times keep the
    // order given, so a pair of them between the ends makes a jump, and the second one's value
    // holds at that time.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

EaseCurve EaseCurve::Linear() {
    // Both tangents equal the slope, so the cubic in Evaluate reduces to a straight line.
    return EaseCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
}

float EaseCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Outside the key range the curve holds its end values.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The returns above leave a numeric time strictly inside the range, so next has a key before
    // it and is not the end.
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    const float u = (time - k0.time) / dt;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    // Cubic Hermite blend. Tangents are slopes per unit of time, so they are scaled by dt: a slope
    // of 3 across a gap of 2 counts as 6.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float EaseCurve::EvaluateNormalized(float t) const {
    if (keys_.empty()) return 0.0f;
    const float t0 = keys_.front().time;
    const float t1 = keys_.back().time;
    // With keys from 2 to 6, t = 0.25 reads the curve at 3.
    return Evaluate(t0 + (t1 - t0) * t);
}

}  // namespace Engine

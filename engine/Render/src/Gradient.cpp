/*
 * Blends colour and alpha over the range 0 to 1 from two separate key lists. SetKeys clamps and
 * sorts the keys, and Evaluate relies on that order when it samples each list through the same
 * search and overwrites the colour's own alpha with the sampled one.
 */
#include <Engine/Render/Gradient.h>

#include <algorithm>

#include <Engine/Math/Mathf.h>

namespace Engine {

namespace {

// Finds the first key at or after t. Keys at 0 and 0.5 with t = 0.125 give u = 0.25, a quarter of
// the way along. Fixed mode returns the later key unblended.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t > b.time) continue;
        if (mode == GradientMode::Fixed) return get(b);
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * u;
    }
    return get(keys.back());
}

}  // namespace

Gradient Gradient::Of(std::initializer_list<Color> colors) {
    Gradient g;
    std::vector<GradientColorKey> keys;
    const std::size_t n = colors.size();
    std::size_t i = 0;
    for (Color c : colors) {
        // Three colours land at 0, 0.5 and 1; a lone colour avoids dividing by zero.
        const float time = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        keys.push_back({c, time});
        ++i;
    }
    g.SetKeys(std::move(keys), {{1.0f, 0.0f}, {1.0f, 1.0f}});
    return g;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& k : colors) k.time = Mathf::Clamp01(k.time);
    for (auto& k : alphas) k.time = Mathf::Clamp01(k.time);
    // Stable, so keys sharing a time keep the caller's order.
    std::stable_sort(colors.begin(), colors.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
}

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);  // NaN becomes 0 through the clamp's comparisons
    if (!(t == t)) t = 0.0f;
    Color c = Sample(colors_, t, mode_, Color::White(), [](const GradientColorKey& k) { return k.color; });
    c.a = Sample(alphas_, t, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace Engine

#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, each kept sorted by time and evaluated
// separately (blend) or as steps (fixed), so alpha can fade on its own schedule.
#include <vector>

#include <Engine/Math/Color.h>

namespace Engine {

struct GradientColorKey {
    Color color;
    float time = 0;  // 0..1
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  // 0..1
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    // No keys: white and opaque everywhere.
    Gradient() = default;
    // Evenly spaced opaque colour keys (one colour: constant).
    static Gradient Of(std::initializer_list<Color> colors);

    // Keys outside 0..1 are clamped into it; the keys are sorted by time (ties keep their order).
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    const std::vector<GradientColorKey>& ColorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphas_; }
    GradientMode Mode() const { return mode_; }
    void SetMode(GradientMode mode) { mode_ = mode; }

    // t is clamped to 0..1; before the first key the first key holds, after the last the last.
    // Fixed mode takes the first key at or after t. No keys read white / opaque.
    Color Evaluate(float t) const;

private:
    // Empty reads white and opaque (no initialiser lists here: g++ 12 at -O3 warns on them falsely).
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace Engine

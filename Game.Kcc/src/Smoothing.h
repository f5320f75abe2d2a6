#pragma once
#include <cmath>

#include <Engine/Math/Mathf.h>

namespace Game::Kcc {

// The factor of exponential smoothing toward a target over one step.
inline float Smoothing(float sharpness, float dt) {
    return Engine::Mathf::Clamp01(1.0f - std::exp(-sharpness * dt));
}

}  // namespace Game::Kcc

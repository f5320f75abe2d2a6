/*
 * Turns a strength into a jolt queued on the current RenderWorld, ignoring NaN, infinite and
 * non-positive strengths.
 */
#include <Engine/Render/CameraShake.h>

#include <cmath>

#include <Engine/Render/RenderWorld.h>

namespace Engine {

void CameraShake::Impulse(float strength) {
    if (!(strength > 0.0f) || !std::isfinite(strength) || !(duration_ > 0.0f)) return;
    RenderWorld::Current().AddImpulse(strength * amplitude_, duration_);
}

}  // namespace Engine

#pragma once
// Tween shortcuts for cameras (targets the camera: Tweens::Kill(camera) stops them).
#include <Engine/Render/Camera.h>
#include <Engine/Tween/Tweens.h>

namespace Engine::Tweens {

inline Tween FieldOfView(Camera& camera, float end, float duration) {
    return To(
        camera, [](Camera& c) { return c.FieldOfView(); }, [](Camera& c, float v) { c.SetFieldOfView(v); },
        end, duration);
}

}  // namespace Engine::Tweens

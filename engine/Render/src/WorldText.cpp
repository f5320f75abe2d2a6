/*
 * Registers a text object with the current render world while it is enabled, and converts its
 * world-space size into the pixel height it covers for a given camera.
 */
#include <Engine/Render/WorldText.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Render/Camera.h>
#include <Engine/Render/RenderWorld.h>

namespace Engine {

Vector3 WorldText::WorldPosition() const {
    return GetTransform().Position();
}

float WorldText::PixelHeight(const Camera& camera) const {
    const Vector3 p = camera.WorldToScreenPoint(WorldPosition());
    // The negated comparison also rejects a NaN depth, which `p.z <= near` would let through.
    if (!(p.z > camera.NearClipPlane()) || p.z > camera.FarClipPlane()) return 0.0f;
    const float scale = GetTransform().LossyScale().y;
    const float worldHeight = size_ * Mathf::Abs(scale);
    if (camera.Orthographic())
        return worldHeight * static_cast<float>(camera.PixelHeight()) / (2.0f * camera.OrthographicSize());
    const float halfFov = camera.FieldOfView() * 0.5f * Mathf::Deg2Rad;
    // With size 1, scale 1, a 90 degree view, 1080 pixels and depth 10, this gives 1080 / (2 * 10
    // * 1) = 54.
    return worldHeight * static_cast<float>(camera.PixelHeight()) / (2.0f * p.z * Mathf::Tan(halfFov));
}

void WorldText::OnEnable() {
    RenderWorld::Current().Add(*this);
}
void WorldText::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(*this);
}

}  // namespace Engine

/*
 * Feeds impulses to the current render world and sets how strongly a camera on the same object
 * shakes; the camera's gain is written on enable, on disable and when changed while enabled.
 */
#include <Engine/Camera/CameraImpulse.h>

#include <cmath>

#include <Engine/Core/GameObject.h>
#include <Engine/Render/Camera.h>
#include <Engine/Render/RenderWorld.h>

namespace Engine {

void CameraImpulseSource::GenerateImpulse(float force) {
    if (!(force > 0.0f) || !std::isfinite(force)) return;
    RenderWorld::Current().AddImpulse(force * amplitude_, duration_);
}

void CameraImpulseListener::SetGain(float gain) {
    gain_ = std::isfinite(gain) && gain > 0.0f ? gain : 0.0f;
    // While disabled the new gain is only stored; OnEnable applies it later.
    if (IsActiveAndEnabled())
        if (Camera* c = GetComponent<Camera>()) c->SetShakeGain(gain_);
}

void CameraImpulseListener::Awake() {}

void CameraImpulseListener::OnEnable() {
    if (Camera* c = GetComponent<Camera>()) c->SetShakeGain(gain_);
}

void CameraImpulseListener::OnDisable() {
    if (Camera* c = GetComponent<Camera>()) c->SetShakeGain(0.0f);
}

}  // namespace Engine

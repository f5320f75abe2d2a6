/*
 * Enrols lights in the RenderWorld while they are enabled, searches them by type, and forwards the
 * ambient colour to the same world.
 */
#include <Engine/Render/Light.h>

#include <Engine/Core/Transform.h>
#include <Engine/Render/RenderWorld.h>

namespace Engine {

Vector3 Light::Direction() const {
    return GetTransform().Forward();
}

// Returns the first active match in registration order, or null without a world.
Light* Light::FindFirst(LightType type) {
    RenderWorld* w = RenderWorld::Find();
    if (!w) return nullptr;
    for (const auto& ref : w->Lights())
        if (Light* l = ref.Get(); l && l->IsActiveAndEnabled() && l->Type() == type) return l;
    return nullptr;
}

void Light::OnEnable() {
    RenderWorld::Current().Add(*this);
}
void Light::OnDisable() {
    // Uses Find with a null check, so disabling without a world does nothing.
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(*this);
}

Color RenderSettings::AmbientLight() {
    return RenderWorld::Current().AmbientLight();
}
void RenderSettings::SetAmbientLight(Color c) {
    RenderWorld::Current().SetAmbientLight(c);
}

}  // namespace Engine

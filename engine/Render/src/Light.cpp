#include <Engine/Render/Light.h>

#include <Engine/Core/Transform.h>
#include <Engine/Render/RenderWorld.h>

namespace Engine {

Vector3 Light::Direction() const {
    return GetTransform().Forward();
}

void Light::OnEnable() {
    RenderWorld::Current().Add(*this);
}
void Light::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(*this);
}

Color RenderSettings::AmbientLight() {
    return RenderWorld::Current().AmbientLight();
}
void RenderSettings::SetAmbientLight(Color c) {
    RenderWorld::Current().SetAmbientLight(c);
}

}  // namespace Engine

/*
 * Switches the scene between dark and lit. Start must run before TurnOff, because it saves the
 * ambient colour that TurnOn restores.
 */
#include <Game/World/LightModifier.h>

#include <Engine/Core/GameObject.h>

namespace Game {

void LightModifier::Start() {
    if (!directionalLight_.Get())
        directionalLight_ = Engine::Light::FindFirst(Engine::LightType::Directional);
    ambientLight_ = Engine::RenderSettings::AmbientLight();
}

void LightModifier::TurnOff() {
    // Deactivates the light's whole object, while the reference is kept so that TurnOn can
    // reactivate it.
    if (Engine::Light* light = directionalLight_.Get()) light->GetGameObject().SetActive(false);
    Engine::RenderSettings::SetAmbientLight({0, 0, 0, 0});
}

void LightModifier::TurnOn() {
    if (Engine::Light* light = directionalLight_.Get()) light->GetGameObject().SetActive(true);
    Engine::RenderSettings::SetAmbientLight(ambientLight_);
}

}  // namespace Game

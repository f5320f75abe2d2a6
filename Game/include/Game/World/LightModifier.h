#pragma once
// Switches the scene's main light and ambient colour off and on (scene wiring).
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Math/Color.h>
#include <Engine/Render/Light.h>

namespace Game {

class LightModifier : public Engine::Behaviour {
public:
    explicit LightModifier(Engine::Ref<Engine::Light> light = {}) : directionalLight_(light) {}

    void TurnOff();
    void TurnOn();
    Engine::Light* DirectionalLight() const { return directionalLight_.Get(); }

protected:
    void Start() override;

private:
    Engine::Ref<Engine::Light> directionalLight_;
    Engine::Color ambientLight_;
};

}  // namespace Game

#pragma once
// The tutorial's world-space pieces: the arrow over the goal faces the camera; a blinking sprite.
#include <Engine/Core/Object.h>
#include <Engine/Ui/SpriteRenderer.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Game {

class Arrow : public Ketterbol::Core::MonoBase {
protected:
    void Awake() override;
    void Tick() override;

private:
    Engine::Ref<Engine::Transform> mainCam_;
};

class Fade : public Ketterbol::Core::MonoBase {
public:
    Fade() = default;
    Fade(float timeDelay, float timeFade) : timeDelay_(timeDelay), timeFade_(timeFade) {}

protected:
    void Start() override;

private:
    float timeDelay_ = 0.2f;
    float timeFade_ = 0.5f;
};

}  // namespace Game

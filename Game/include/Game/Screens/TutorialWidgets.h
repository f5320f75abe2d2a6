#pragma once
// The tutorial's HUD pieces: a blinking image, and the collect button's highlight while the tutorial runs.
#include <Engine/Core/Object.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Game {

class TutorialFade : public Ketterbol::Core::MonoBase {
protected:
    void Start() override;
};

class ButtonCollect : public Ketterbol::Core::MonoBase {
public:
    ButtonCollect() = default;
    explicit ButtonCollect(Engine::Ref<Engine::GameObject> highlight) : highlight_(highlight) {}

protected:
    void Tick() override;

private:
    Engine::Ref<Engine::GameObject> highlight_;
};

}  // namespace Game

#pragma once
// The home scene's behaviour: its play handler does nothing (the scene itself wires the button to the
// scene loader).
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Ui/Selectable.h>

namespace Game {

class Home : public Engine::Behaviour {
public:
    explicit Home(Engine::Ref<Engine::Button> playBtn = {}) : playBtn_(playBtn) {}

    void BtnPlay_OnClick() {}
    Engine::Button* PlayBtn() const { return playBtn_.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Button> playBtn_;
};

}  // namespace Game

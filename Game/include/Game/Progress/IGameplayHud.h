#pragma once
// What the game manager asks of the gameplay HUD; the HUD implements it.
namespace Game {

class IGameplayHud {
public:
    virtual ~IGameplayHud() = default;
    virtual void ShowBtnCollect(bool show) = 0;
};

}  // namespace Game

#pragma once
// What the game manager asks of the gameplay HUD; the HUD implements it.
namespace Game {

class IGameplayHud {
public:
    virtual ~IGameplayHud() = default;
    virtual void ShowBtnCollect(bool show) = 0;
    // The side button groups, shown once the main tutorial is complete (the tutorial asks at its end).
    virtual void ShowButton() = 0;
};

}  // namespace Game

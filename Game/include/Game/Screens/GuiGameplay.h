#pragma once
// The gameplay HUD: the collect buttons (one fixed, one drawn over the item in reach), the surface button
// shown while the player is down in the mine, the side button groups shown once the main tutorial is
// complete, the change-weapon button and, in development builds only, the cheat button.
#include <Engine/Core/Object.h>
#include <Engine/Render/Camera.h>
#include <Engine/Tasks/Task.h>
#include <Engine/Ui/Selectable.h>
#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Gui/GuiNavPage.h>

#include <Game/Config/ContentConfigs.h>
#include <Game/Progress/IGameplayHud.h>

namespace Game {

struct GuiGameplayParts {
    Engine::Ref<Engine::Button> collectBtn;
    Engine::Ref<Engine::Button> collectAtItemBtn;
    Engine::Ref<Engine::Button> surfaceBtn;
    Engine::Ref<Engine::GameObject> groupButtonLeft;
    Engine::Ref<Engine::GameObject> groupButtonRight;
    Engine::Ref<Engine::Button> changeWeaponBtn;
    Engine::Ref<Engine::Button> cheatBtn;  // development builds only
};

class GuiGameplay : public Ketterbol::Core::MonoBase, public IGameplayHud {
public:
    // Below this height the player is in the mine.
    static constexpr float kSurfaceHeight = -3.0f;
    // What the cheat gives in one press.
    static constexpr double kCheatStrength = 100000;
    static constexpr double kCheatCoins = 999999999;

    explicit GuiGameplay(GuiGameplayParts parts) : parts_(std::move(parts)) {}

    void Init();
    void ShowBtnCollect(bool show) override;
    void ShowButton() override;
    void BtnCollect();
    void BtnSurface();
    // Into page group 0; completes once the page is pushed (none when it could not be).
    static Engine::Task<Engine::Ref<Ketterbol::Gui::GuiNavPage>> PushPageAsync(PageRef page);
    void ShowUILose();
    const GuiGameplayParts& Parts() const { return parts_; }

protected:
    void Start() override;
    void OnDestroy() override;
    void Tick() override;

private:
    GuiGameplayParts parts_;
    Engine::Ref<Engine::Camera> mainCam_;
};

// Makes `go` the page container of `group` (toasts and pages go into group 0).
void AddPageContainer(Engine::GameObject& go, int group);

}  // namespace Game

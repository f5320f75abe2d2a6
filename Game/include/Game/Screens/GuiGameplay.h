#pragma once
// The gameplay HUD, the part the mining loop needs: the collect and surface buttons and the player's
// height watch (below y = -3 the player is in the mine). Labels, side groups and pages come later.
#include <Engine/Core/Object.h>
#include <Engine/Ui/Selectable.h>
#include <Ketterbol/Core/MonoBase.h>

#include <Game/Progress/IGameplayHud.h>

namespace Game {

struct GuiGameplayParts {
    Engine::Ref<Engine::Button> btnCollect;
    Engine::Ref<Engine::Button> btnSurface;
};

class GuiGameplay : public Ketterbol::Core::MonoBase, public IGameplayHud {
public:
    explicit GuiGameplay(GuiGameplayParts parts) : parts_(parts) {}

    void ShowBtnCollect(bool show) override;
    void BtnCollect_OnClick();
    void BtnSurface_OnClick();
    const GuiGameplayParts& Parts() const { return parts_; }

protected:
    void Start() override;
    void OnDestroy() override;
    void Tick() override;

private:
    GuiGameplayParts parts_;
};

// Makes `go` the page container of `group` (toasts and pages go into group 0).
void AddPageContainer(Engine::GameObject& go, int group);

}  // namespace Game

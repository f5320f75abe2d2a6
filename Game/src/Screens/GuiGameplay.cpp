#include <Game/Screens/GuiGameplay.h>

#include <Engine/Core/GameObject.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/Player.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Progress/GameManager.h>

namespace Game {

void GuiGameplay::Start() {
    MonoBase::Start();
    if (GameManager* manager = GameManager::Instance()) manager->SetGui(this);
    if (Engine::Button* b = parts_.btnCollect.Get()) {
        b->onClick.Add(this, [this] { BtnCollect_OnClick(); });
        b->GetGameObject().SetActive(false);
    }
    if (Engine::Button* b = parts_.btnSurface.Get()) {
        b->onClick.Add(this, [this] { BtnSurface_OnClick(); });
        b->GetGameObject().SetActive(false);
    }
}

void GuiGameplay::OnDestroy() {
    MonoBase::OnDestroy();
    if (Engine::Button* b = parts_.btnCollect.Get()) b->onClick.Remove(this);
    if (Engine::Button* b = parts_.btnSurface.Get()) b->onClick.Remove(this);
}

void GuiGameplay::ShowBtnCollect(bool show) {
    if (Engine::Button* b = parts_.btnCollect.Get()) b->GetGameObject().SetActive(show);
}

void GuiGameplay::BtnCollect_OnClick() {
    if (GameManager* manager = GameManager::Instance()) manager->CollectItem();
}

void GuiGameplay::BtnSurface_OnClick() {
    if (GameManager* manager = GameManager::Instance()) manager->Surface();
}

void GuiGameplay::Tick() {
    Player* player = Player::Instance();
    Character* character = player ? player->Character() : nullptr;
    GameManager* manager = GameManager::Instance();
    if (!character || !manager) return;
    const bool below = character->Position().y < GameManager::kOnMineHeight;
    if (below) manager->OnMine();
    if (Engine::Button* b = parts_.btnSurface.Get())
        b->GetGameObject().SetActive(below && DataTutorial::IsTutMainCompleted().Value());
}

void AddPageContainer(Engine::GameObject& go, int group) {
    go.AddComponent<Ketterbol::Gui::GuiNavPageContainer>(group);
}

}  // namespace Game

/*
 * Runs the gameplay HUD: it passes button clicks to the player's character and GameManager, and
 * each tick follows the character's height and the current item's position. Start registers the
 * view with GameManager, attaches the click handlers under this object as owner, then calls Init
 * for the opening state; OnDestroy removes the handlers by that same owner. When an item is
 * offered, ShowBtnCollect shows the buttons, and BtnCollect hands over to GameManager and hides
 * them again. DataTutorial's main tutorial flag decides which hints and button groups appear.
 */
#include <Game/Screens/GuiGameplay.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Ui/RectTransform.h>
#include <Ketterbol/Gui/GuiNav.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Characters/Player.h>
#include <Game/Config/FactoryPrefab.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Progress/GameManager.h>
#include <Game/Progress/Tutorial.h>
#include <Game/World/Item.h>

namespace Game {

namespace {

void SetActive(const Engine::Ref<Engine::Button>& button, bool active) {
    if (Engine::Button* b = button.Get()) b->GetGameObject().SetActive(active);
}

// The owner is the key OnDestroy later removes by, so a handler added without it would outlive the
// view. An unset button is skipped.
void OnClick(const Engine::Ref<Engine::Button>& button, GuiGameplay* owner, std::function<void()> fn) {
    if (Engine::Button* b = button.Get()) b->onClick.Add(owner, std::move(fn));
}

// Null when there is no player yet, so callers check before use.
Character* PlayerCharacter() {
    Player* player = Player::Instance();
    return player ? player->Character() : nullptr;
}

}  // namespace

void GuiGameplay::Start() {
    MonoBase::Start();
    mainCam_ = Engine::Camera::Main();
    if (GameManager* manager = GameManager::Instance()) manager->SetGui(this);
    OnClick(parts_.changeWeaponBtn, this, [] {
        if (Character* c = PlayerCharacter(); c && c->Dig()) c->Dig()->ChangeWeapon();
    });
#if KT_DEVELOPMENT
    OnClick(parts_.cheatBtn, this, [] {
        DataGame::Instance().AddStrength(kCheatStrength);
        // Raises the level directly, without going through Rebirth::Apply.
        DataGame::RebirthLevel().SetValue(DataGame::RebirthLevel().Value() + 1);
        DataCurrency::Instance().AddCoin(kCheatCoins);
    });
#else
    // The cheat is for development builds: a shipped build has no such button.
    if (Engine::Button* b = parts_.cheatBtn.Get()) Engine::Destroy(b->GetGameObject());
#endif
    OnClick(parts_.collectBtn, this, [this] { BtnCollect(); });
    OnClick(parts_.collectAtItemBtn, this, [this] { BtnCollect(); });
    OnClick(parts_.surfaceBtn, this, [this] { BtnSurface(); });
    Init();
}

void GuiGameplay::OnDestroy() {
    MonoBase::OnDestroy();
    for (const auto* b : {&parts_.collectBtn, &parts_.collectAtItemBtn, &parts_.surfaceBtn,
                          &parts_.changeWeaponBtn, &parts_.cheatBtn})
        if (Engine::Button* button = b->Get()) button->onClick.Remove(this);
}

void GuiGameplay::Init() {
    ShowBtnCollect(false);
    SetActive(parts_.surfaceBtn, false);
    ShowButton();
}

// The two collect buttons switch together. Until the main tutorial is done, showing them also
// brings up its collect hint.
void GuiGameplay::ShowBtnCollect(bool show) {
    SetActive(parts_.collectBtn, show);
    SetActive(parts_.collectAtItemBtn, show);
    if (show && !DataTutorial::IsTutMainCompleted().Value())
        if (Tutorial* tutorial = Tutorial::Instance()) tutorial->ShowTutCollectItem();
}

// The flag is read only when this runs, so it has to be called again after the main tutorial
// completes for the groups to appear.
void GuiGameplay::ShowButton() {
    const bool show = DataTutorial::IsTutMainCompleted().Value();
    if (Engine::GameObject* g = parts_.groupButtonLeft.Get()) g->SetActive(show);
    if (Engine::GameObject* g = parts_.groupButtonRight.Get()) g->SetActive(show);
}

void GuiGameplay::BtnCollect() {
    if (GameManager* manager = GameManager::Instance()) manager->CollectItem();
    ShowBtnCollect(false);
    // Collecting is followed by the surface step of the main tutorial.
    if (!DataTutorial::IsTutMainCompleted().Value())
        if (Tutorial* tutorial = Tutorial::Instance()) tutorial->ShowTutSurface(true);
}

void GuiGameplay::BtnSurface() {
    if (GameManager* manager = GameManager::Instance()) manager->Surface();
}

// The page is taken by value so that the coroutine owns it: ShowUILose does not wait for the push,
// and a reference could dangle.
Engine::Task<Engine::Ref<Ketterbol::Gui::GuiNavPage>> GuiGameplay::PushPageAsync(PageRef page) {
    co_return co_await Ketterbol::Gui::GuiNav::PushPageAsync(Engine::AssetReference(std::move(page)), 0);
}

void GuiGameplay::ShowUILose() {
    const PageRef& page = FactoryPrefab::ResultLoseView();
    if (page.empty()) {
        Engine::Log::Warning("GuiGameplay: no lose page is set");
        return;
    }
    PushPageAsync(page).Forget();
}

void GuiGameplay::Tick() {
    const bool completed = DataTutorial::IsTutMainCompleted().Value();
    Tutorial* tutorial = Tutorial::Instance();
    GameManager* manager = GameManager::Instance();
    Character* character = PlayerCharacter();
    // Until the main tutorial is done, the surface button stays as Init left it, hidden, unless
    // the tutorial has reached its surface step.
    if (character && (completed || (tutorial && tutorial->isShowSurface))) {
        const float y = character->Position().y;
        // A character exactly at kSurfaceHeight counts as being on the surface.
        const bool below = y < kSurfaceHeight;
        SetActive(parts_.surfaceBtn, below);
        // Called on every tick spent below the surface, not just on the way down, so OnMine must
        // tolerate repeats.
        if (below && manager) manager->OnMine();
        // The sell hint goes away underground and returns at the surface while IsTutSoftSellItem
        // still holds.
        if (completed && tutorial) {
            if (below)
                tutorial->HideTutSell();
            else if (GameManager::IsTutSoftSellItem())
                tutorial->ShowTutSell(false);
        }
    }
    Item* item = manager ? manager->ItemCurrent() : nullptr;
    Engine::Button* atItem = parts_.collectAtItemBtn.Get();
    // Picks up the main camera again if the one cached in Start is gone.
    if (!mainCam_.Get()) mainCam_ = Engine::Camera::Main();
    if (item && atItem && mainCam_.Get()) {
        const Engine::Vector3 p = mainCam_->WorldToScreenPoint(item->GetTransform().Position());
        // Only the screen x and y are kept; the projected depth would otherwise move the button
        // off the UI plane.
        atItem->GetTransform().SetPosition({p.x, p.y, 0});
    }
}

void AddPageContainer(Engine::GameObject& go, int group) {
    go.AddComponent<Ketterbol::Gui::GuiNavPageContainer>(group);
}

}  // namespace Game

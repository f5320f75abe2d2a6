/*
 * Opens the pickaxe shop when the player walks in. Until the main tutorial is complete, only a
 * stand flagged isShopPickaxe_ responds, and only while the tutorial is showing that step;
 * afterwards the flag no longer matters.
 */
#include <Game/World/ShopPickaxe.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Ui/Selectable.h>
#include <Ketterbol/Haptic/Haptic.h>

#include <Game/Characters/Character.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Progress/Tutorial.h>

namespace Game {

void ShopPickaxe::TriggerEntered(Character& character) {
    if (!character.IsPlayer()) return;
    const bool tutorialDone = DataTutorial::IsTutMainCompleted().Value();
    Tutorial* tutorial = Tutorial::Instance();
    if (isShopPickaxe_ && !tutorialDone && tutorial && tutorial->isShowShopPickaxe) {
        ShowShop();
        // Runs after ShowShop, so the button press precedes the tutorial's buy step.
        tutorial->ShowTutBuyPickaxe();
    } else if (tutorialDone) {
        ShowShop();
    }
}

void ShopPickaxe::ShowShop() {
    // The stand's navigation button listens to this button's clicks.
    if (Engine::Button* button = GetGameObject().GetComponent<Engine::Button>()) button->Press();
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::ImpactLight);
}

}  // namespace Game

/*
 * Gathers progress and live world state into one value. Progress is read unconditionally, while
 * manager, player and miners are read only where they exist, so scenes lacking them still give a
 * snapshot.
 */
#include <Game/Scenes/GameSnapshot.h>

#include <Game/Characters/AI.h>
#include <Game/Characters/Player.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
#include <Game/Progress/GameManager.h>

namespace Game {

GameSnapshot TakeSnapshot() {
    GameSnapshot s;
    s.coins = DataCurrency::Coin().Value();
    s.strength = DataGame::Strength().Value();
    s.rebirthLevel = DataGame::RebirthLevel().Value();
    // A slot without a name becomes an empty string, so positions in the bag are kept.
    for (const auto& name : DataGame::Bags()) s.bag.push_back(name.value_or(""));
    s.bagCapacity = DataGame::BagCapacity().Value();
    s.bestMineLevel = DataGame::BestMineLevel().Value();
    s.equippedPickaxe = DataWeapon::WeaponEquipped();
    s.mainTutorialCompleted = DataTutorial::IsTutMainCompleted().Value();
    // With no manager, the level keeps the value a new snapshot starts with.
    if (GameManager* manager = GameManager::Instance()) s.currentLevel = manager->IndexMineCurrent();
    if (Player* player = Player::Instance())
        if (Character* character = player->Character()) s.playerPosition = character->Position();
    if (AIManager::HasInstance())
        for (const Engine::Ref<AI>& ref : AIManager::Instance()->AllAI())
            if (AI* ai = ref.Get(); ai && ai->character())
                s.miners.push_back({ai->character()->Position(), std::string(ToString(ai->GetStateType()))});
    return s;
}

}  // namespace Game

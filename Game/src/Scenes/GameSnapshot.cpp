#include <Game/Scenes/GameSnapshot.h>

#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>

namespace Game {

GameSnapshot TakeSnapshot() {
    GameSnapshot s;
    s.coins = DataCurrency::Coin().Value();
    s.strength = DataGame::Strength().Value();
    s.rebirthLevel = DataGame::RebirthLevel().Value();
    for (const auto& name : DataGame::Bags()) s.bag.push_back(name.value_or(""));
    s.bagCapacity = DataGame::BagCapacity().Value();
    s.bestMineLevel = DataGame::BestMineLevel().Value();
    s.equippedPickaxe = DataWeapon::WeaponEquipped();
    s.mainTutorialCompleted = DataTutorial::IsTutMainCompleted().Value();
    return s;
}

}  // namespace Game

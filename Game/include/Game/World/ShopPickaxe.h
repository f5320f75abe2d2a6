#pragma once
// A shop stand: the player walking in opens the page of the stand's navigation button.
#include <Engine/Core/Component.h>

#include <Game/World/ICharacterCollidable.h>

namespace Game {

class ShopPickaxe : public Engine::Behaviour, public ICharacterCollidable {
public:
    explicit ShopPickaxe(bool isShopPickaxe = false) : isShopPickaxe_(isShopPickaxe) {}

    bool IsShopPickaxe() const { return isShopPickaxe_; }
    // Clicks the stand's own button from code (the page it pushes), then a light vibration.
    void ShowShop();
    void TriggerEntered(Character& character) override;

private:
    bool isShopPickaxe_;
};

}  // namespace Game

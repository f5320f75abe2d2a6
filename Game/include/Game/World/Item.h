#pragma once
// A loot object on a mine level: its name, rarity and coin value; the player standing in it makes it the
// current item, which the HUD offers to collect.
#include <optional>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Render/Outline.h>
#include <Engine/Render/WorldText.h>

#include <Game/Config/ContentConfigs.h>
#include <Game/World/ICharacterCollidable.h>

namespace Game {

struct ItemParts {
    Engine::Ref<Engine::WorldText> nameTxt;
    Engine::Ref<Engine::WorldText> rarityTxt;
    Engine::Ref<Engine::WorldText> coinTxt;
    Engine::Ref<Engine::Outline> hl;  // on while the player stands in the item
};

class Item : public Engine::Behaviour, public ICharacterCollidable {
public:
    explicit Item(ItemParts parts = {}) : parts_(parts) {}

    void Init(const ItemConfig& config);
    void RefreshCoin();

    double Coin() const { return coin_; }
    const ItemConfig* Config() const { return config_ ? &*config_ : nullptr; }
    Engine::GameObject* Vfx() const { return vfx_.Get(); }
    bool Highlighted() const;

    void TriggerEntered(Character& character) override;
    void TriggerExited(Character& character) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetHighlight(bool on);

    ItemParts parts_;
    Engine::Ref<Engine::GameObject> vfx_;
    double coin_ = 0;
    std::optional<ItemConfig> config_;
};

}  // namespace Game

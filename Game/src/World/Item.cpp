/*
 * Presents a loot item: its name, rarity, coin value, rarity effect and highlight. Init supplies
 * the config, and RefreshCoin recomputes the value from it whenever the item is enabled or the
 * coin multiplier changes. A player entering the trigger makes this the current item in
 * GameManager and lights the outline; leaving undoes both.
 */
#include <Game/World/Item.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>

#include <Game/Characters/Character.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/Formulas.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataGame.h>
#include <Game/Progress/GameManager.h>

namespace Game {

void Item::OnEnable() {
    // The item itself is the subscription key, which lets OnDisable remove the handler; otherwise
    // it could be called on an item that is gone.
    DataGame::CoinMulti().EventValueChanged.Add(this, [this](float, float) { RefreshCoin(); });
    RefreshCoin();
}

void Item::OnDisable() {
    if (DataGame::IsLoaded()) DataGame::CoinMulti().EventValueChanged.Remove(this);
}

void Item::RefreshCoin() {
    // OnEnable can come before Init, when there is no config to price yet; Init calls this again
    // once it is set.
    if (!config_) return;
    coin_ = Formulas::ItemCoinPaid(FactoryItem::GetCoin(config_->itemName), DataGame::CoinMulti().Value());
    if (Engine::WorldText* t = parts_.coinTxt.Get()) t->SetText(UtilsNumber::Format(coin_));
}

void Item::Init(const ItemConfig& config) {
    config_ = config;
    if (Engine::WorldText* t = parts_.nameTxt.Get()) t->SetText(config.itemName);
    if (Engine::WorldText* t = parts_.rarityTxt.Get()) {
        t->SetText(std::string(ToString(config.rarityType)));
        t->SetColor(FactoryConfig::Current().GetColorRarity(config.rarityType));
    }
    RefreshCoin();
    if (Engine::GameObject* old = vfx_.Get()) Engine::Destroy(*old);
    // Cleared separately because the new rarity may have no effect template, and the reference
    // would then still point to the destroyed one.
    vfx_.Reset();
    if (const Engine::Template* tpl =
            Engine::TemplateRegistry::Find(FactoryConfig::Current().GetVfxRarity(config.rarityType))) {
        Engine::GameObject& vfx = Engine::Instantiate(*tpl, &GetTransform());
        vfx.GetTransform().SetLocalPosition({0, 0.25f, 0});
        vfx.GetTransform().SetLocalScale(Engine::Vector3::One());
        vfx_ = vfx;
    }
}

bool Item::Highlighted() const {
    Engine::Outline* hl = parts_.hl.Get();
    return hl && hl->Enabled();
}

void Item::SetHighlight(bool on) {
    if (Engine::Outline* hl = parts_.hl.Get()) hl->SetEnabled(on);
}

void Item::TriggerEntered(Character& character) {
    if (!character.IsPlayer()) return;
    if (GameManager* manager = GameManager::Instance()) manager->SetItemCurrent(this);
    SetHighlight(true);
}

void Item::TriggerExited(Character& character) {
    if (!character.IsPlayer()) return;
    if (GameManager* manager = GameManager::Instance()) manager->SetItemCurrent(nullptr);
    SetHighlight(false);
}

}  // namespace Game

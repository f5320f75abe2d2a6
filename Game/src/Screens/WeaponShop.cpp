/*
 * Fills the weapon and aura shop pages and runs their buy and equip buttons. A view clears its
 * content, makes one cell per config and calls Construct, which draws the cell from stored
 * progress. Buying takes the coins, unlocks and equips the item, then saves; equipping stores the
 * name, updates the live character and raises an event through which the other cells drop their
 * equipped mark. UpgradeWeaponCell is simpler and takes no part in that event. While the main
 * tutorial is unfinished, the weapon page also steers the player to one buy button.
 */
#include <Game/Screens/WeaponShop.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Haptic/Haptic.h>
#include <fmt/format.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterComponents.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Characters/Player.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Glue/LogHelper.h>
#include <Game/Progress/Tutorial.h>

namespace Game {

namespace {

constexpr std::string_view kNotEnoughCoin = "Not enough coin!";

void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
    if (Engine::GameObject* g = go.Get()) g->SetActive(active);
}
void SetActive(const Engine::Ref<Engine::Button>& b, bool active) {
    if (Engine::Button* button = b.Get()) button->GetGameObject().SetActive(active);
}
void SetText(const Engine::Ref<Engine::Text>& t, std::string text) {
    if (Engine::Text* label = t.Get()) label->SetText(std::move(text));
}

// The cell pointer is both the target and the subscription key, so Unwire must be given the same
// pointer before the cell is destroyed.
template <class Cell>
void Wire(const ShopCellParts& parts, Cell* cell) {
    if (Engine::Button* b = parts.buyBtn.Get()) b->onClick.Add(cell, [cell] { cell->BtnBuy_OnClick(); });
    if (Engine::Button* b = parts.equipBtn.Get()) b->onClick.Add(cell, [cell] { cell->BtnEquip_OnClick(); });
}
void Unwire(const ShopCellParts& parts, const void* cell) {
    if (Engine::Button* b = parts.buyBtn.Get()) b->onClick.Remove(Engine::HandlerKey{cell, nullptr});
    if (Engine::Button* b = parts.equipBtn.Get()) b->onClick.Remove(Engine::HandlerKey{cell, nullptr});
}

Character* PlayerCharacter() {
    Player* player = Player::Instance();
    return player ? player->Character() : nullptr;
}

// A purchase keeps what was paid and what was bought together on disk.
void SavePurchase() {
    DataCurrency::Save();
    DataWeapon::Save();
    DataGame::Save();
}

// Takes the price from the balance, or shows the toast; true when paid.
bool Pay(double price) {
    // A balance equal to the price passes. Nothing is taken on refusal, so callers can simply stop
    // on false.
    if (DataCurrency::Coin().Value() < price) {
        AdsHelper::PushToast(kNotEnoughCoin);
        return false;
    }
    DataCurrency::Instance().RemoveCoin(price);
    return true;
}

void RemoveChildren(Engine::Transform* content) {
    if (!content) return;
    // Counts upwards while destroying, which works only as long as Destroy leaves the child list
    // unchanged during the loop.
    for (std::size_t i = 0; i < content->ChildCount(); ++i)
        Engine::Destroy(content->GetChild(i)->GetGameObject());
}

template <class Fn>
void ForEachCell(const ShopViewParts& parts, std::size_t count, Fn&& fn) {
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(parts.cellPrefab);
    Engine::Transform* content = parts.content.Get();
    // A missing template or content object leaves the list empty without an error.
    if (!tpl || !content) return;
    for (std::size_t i = 0; i < count; ++i) {
        Engine::GameObject& go = Engine::Instantiate(*tpl, content);
        // Parenting can alter the local scale, so it is set back to 1 before the cell is filled.
        go.GetTransform().SetLocalScale(Engine::Vector3::One());
        fn(go, i);
    }
}

// Gives each button a unique name within its page, such as BtnBuyPickaxe1 for the first weapon.
void NameButtons(const ShopCellParts& parts, const std::string& what, std::size_t number) {
    if (Engine::Button* b = parts.buyBtn.Get())
        b->GetGameObject().SetName(fmt::format("BtnBuy{}{}", what, number));
    if (Engine::Button* b = parts.equipBtn.Get())
        b->GetGameObject().SetName(fmt::format("BtnEquip{}{}", what, number));
}

}  // namespace

// Exactly one of the three is shown, and equipped wins over unlocked. Unlocked but not equipped
// shows Equip; neither shows Buy.
void ShowCellState(const ShopCellParts& parts, bool unlocked, bool equipped) {
    SetActive(parts.buyBtn, !unlocked && !equipped);
    SetActive(parts.equipBtn, unlocked && !equipped);
    SetActive(parts.equippedObj, equipped);
}

// ---- WeaponCell

void WeaponCell::Start() {
    MonoBase::Start();
    Wire(parts_, this);
    // The event is shared by the weapon cells, so each one hears when another is equipped.
    EventWeaponEquipped.Add(this, [this](const std::string& name) { OnOtherWeaponEquipped(name); });
}

void WeaponCell::OnDestroy() {
    MonoBase::OnDestroy();
    Unwire(parts_, this);
    EventWeaponEquipped.Remove(this);
}

void WeaponCell::Construct(const WeaponConfig& config, int32_t index) {
    config_ = config;
    index_ = index;
    isUnlocked_ = DataWeapon::GetWeapon(config.weaponName).isUnlocked();
    const Engine::Color rarity = FactoryConfig::Current().GetColorRarity(config.rarityType);
    // Darkens the colour to 55 percent but keeps it solid: an opaque rarity colour has alpha 0.55
    // after scaling, and adding 0.45 brings it back to 1.
    if (Engine::Image* bg = parts_.bg.Get()) bg->SetColor(rarity * 0.55f + Engine::Color{0, 0, 0, 0.45f});
    price_ = FactoryWeapon::GetPriceWeapon(config.weaponName);
    SetText(parts_.priceTxt, UtilsNumber::Format(price_));
    SetText(parts_.nameTxt, config.weaponName);
    SetText(parts_.rarityTxt, std::string(ToString(config.rarityType)));
    if (Engine::Text* t = parts_.rarityTxt.Get()) t->SetColor(rarity);
    SetText(parts_.strengthTxt,
            fmt::format("+{}", UtilsNumber::Format(FactoryWeapon::GetStrengthPerDig(config.weaponName))));
    // The overlay goes away at the required level itself: with a requirement of 3 it shows at
    // level 2 and not at 3.
    SetActive(parts_.lockedObj, DataGame::RebirthLevel().Value() < config.rebirthReq);
    SetText(parts_.rebirthTxt, fmt::format("Rebirth {} Required", config.rebirthReq));
    ShowCellState(parts_, isUnlocked_, false);
    // Drawn as not equipped first, then corrected for the stored weapon. Equipped does more than
    // draw: it also puts the weapon on the live character and raises the event, so building the
    // page has those effects too.
    if (config.weaponName == DataWeapon::WeaponEquipped()) Equipped();

    // WeaponView numbers cells from 1, so this is the second weapon in the list.
    if (!DataTutorial::IsTutMainCompleted().Value() && index == 2) {
        // The tutorial's pick: its buy button goes above the page's backdrop.
        Engine::Ref<WeaponCell> self(this);
        // The page may be rebuilt or closed during the delay, so the cell is looked up again
        // through a reference and the call is linked to the object's life.
        Engine::Tweens::DelayedCall(kTutorialDelay, [self] {
            WeaponCell* cell = self.Get();
            if (!cell) return;
            WeaponView* view = cell->GetGameObject().GetComponentInParent<WeaponView>(true);
            Engine::GameObject* bgTut = view ? view->bgTut() : nullptr;
            if (Engine::Button* buy = cell->parts_.buyBtn.Get(); buy && bgTut) {
                // The button is moved, not copied, so its click handler still buys from this cell.
                buy->GetTransform().SetParent(&bgTut->GetTransform(), true);
                buy->GetTransform().SetAsFirstSibling();
            }
        }).SetLink(GetGameObject());
    }
}

void WeaponCell::Equipped() {
    // The stored name is set before the character reads it back, and the event comes last so that
    // listeners find the new choice in place. Locked or unlocked, this cell now shows as equipped.
    ShowCellState(parts_, isUnlocked_, true);
    DataWeapon::SetWeaponEquipped(config_.weaponName);
    if (Character* c = PlayerCharacter(); c && c->Dig()) c->Dig()->EquipWeapon(DataWeapon::WeaponEquipped());
    EventWeaponEquipped.Raise(config_.weaponName);
}

void WeaponCell::OnOtherWeaponEquipped(const std::string& name) {
    // Locked cells keep their Buy button, and the cell that raised the event ignores its own name.
    if (isUnlocked_ && name != config_.weaponName) ShowCellState(parts_, true, false);
}

void WeaponCell::BtnBuy_OnClick() {
    // Stops a second click from charging again for a weapon already owned.
    if (isUnlocked_) return;
    // The rebirth requirement is the rule, not only what the overlay shows.
    if (DataGame::RebirthLevel().Value() < config_.rebirthReq) {
        AdsHelper::PushToast(fmt::format("Rebirth {} Required", config_.rebirthReq));
        return;
    }
    if (!Pay(price_)) return;
    UnlockSuccess();
    // Saved after UnlockSuccess, so that the lower balance, the unlock, the equipped name and the
    // best index are written together.
    SavePurchase();
}

void WeaponCell::UnlockSuccess() {
    DataWeapon::GetWeapon(config_.weaponName).Unlock();
    // Besides blocking a second purchase, this lets the cell return to Equip when another weapon
    // is chosen; OnOtherWeaponEquipped skips cells that are still locked.
    isUnlocked_ = true;
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::Success);
    Equipped();
    // The best index only rises here: buying weapon 3 after weapon 5 leaves it at 5 and logs
    // nothing.
    if (DataGame::BestPickaxeIndex().Value() < index_) {
        DataGame::BestPickaxeIndex().SetValue(index_);
        LogHelper::LogBestPickaxeBuy(index_);
    }
    // Buying any weapon ends the main tutorial, not just the highlighted one, and closes the page.
    if (!DataTutorial::IsTutMainCompleted().Value()) {
        if (Tutorial* tutorial = Tutorial::Instance()) tutorial->DoneTutMain();
        if (auto* page = GetGameObject().GetComponentInParent<Ketterbol::Gui::GuiNavPage>()) page->Close();
    }
}

// ---- AuraCell

void AuraCell::Start() {
    MonoBase::Start();
    Wire(parts_, this);
    EventAuraEquipped.Add(this, [this](const std::string& name) { OnOtherAuraEquipped(name); });
}

void AuraCell::OnDestroy() {
    MonoBase::OnDestroy();
    Unwire(parts_, this);
    EventAuraEquipped.Remove(this);
}

// Works like the weapon cell but with no rebirth requirement or tutorial step, and shows strength
// as a multiplier instead of an added amount.
void AuraCell::Construct(const AuraConfig& config) {
    config_ = config;
    isUnlocked_ = DataWeapon::GetAura(config.auraName).isUnlocked();
    price_ = FactoryWeapon::GetPriceAura(config.auraName);
    SetText(parts_.priceTxt, UtilsNumber::Format(price_));
    SetText(parts_.nameTxt, config.auraName);
    SetText(parts_.strengthTxt, fmt::format("x{}", UtilsNumber::FormatFloat(config.strengthMultiplier)));
    ShowCellState(parts_, isUnlocked_, false);
    if (config.auraName == DataWeapon::AuraEquipped()) Equipped();
}

void AuraCell::Equipped() {
    ShowCellState(parts_, isUnlocked_, true);
    DataWeapon::SetAuraEquipped(config_.auraName);
    // The aura component takes the whole config, so the stored name is looked up first; the weapon
    // side passes just the name.
    if (Character* c = PlayerCharacter(); c && c->Aura())
        c->Aura()->Equip(FactoryWeapon::GetAura(DataWeapon::AuraEquipped()));
    EventAuraEquipped.Raise(config_.auraName);
}

void AuraCell::OnOtherAuraEquipped(const std::string& name) {
    if (isUnlocked_ && name != config_.auraName) ShowCellState(parts_, true, false);
}

void AuraCell::BtnBuy_OnClick() {
    // The order matters: an owned aura returns before Pay is reached, so it isn't charged twice.
    if (isUnlocked_ || !Pay(price_)) return;
    UnlockSuccess();
    SavePurchase();
}

void AuraCell::UnlockSuccess() {
    DataWeapon::GetAura(config_.auraName).Unlock();
    isUnlocked_ = true;
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::Success);
    Equipped();
}

// ---- UpgradeWeaponCell

void UpgradeWeaponCell::Start() {
    MonoBase::Start();
    if (Engine::Button* b = parts_.buyBtn.Get()) b->onClick.Add(this, [this] { BtnBuy_OnClick(); });
    // Equip goes straight to Equipped, so the handlers are added here instead of through Wire. The
    // key is the same, so Unwire still removes both.
    if (Engine::Button* b = parts_.equipBtn.Get()) b->onClick.Add(this, [this] { Equipped(); });
}

void UpgradeWeaponCell::OnDestroy() {
    MonoBase::OnDestroy();
    Unwire(parts_, this);
}

void UpgradeWeaponCell::Construct(const WeaponConfig& config) {
    config_ = config;
    isUnlocked_ = DataWeapon::GetWeapon(config.weaponName).isUnlocked();
    price_ = FactoryWeapon::GetPriceWeapon(config.weaponName);
    SetText(parts_.priceTxt, UtilsNumber::Format(price_));
    SetActive(parts_.lockedObj, DataGame::RebirthLevel().Value() < config.rebirthReq);
    SetText(parts_.rebirthTxt, fmt::format("Rebirth {} Required", config.rebirthReq));
    // The equipped state is drawn directly, so building this cell neither stores a choice nor
    // raises an event.
    ShowCellState(parts_, isUnlocked_, config.weaponName == DataWeapon::WeaponEquipped());
}

void UpgradeWeaponCell::Equipped() {
    ShowCellState(parts_, isUnlocked_, true);
}

void UpgradeWeaponCell::BtnBuy_OnClick() {
    if (isUnlocked_ || !Pay(price_)) return;
    UnlockSuccess();
    SavePurchase();
}

void UpgradeWeaponCell::UnlockSuccess() {
    DataWeapon::GetWeapon(config_.weaponName).Unlock();
    isUnlocked_ = true;
    // A bought weapon is left on its Equip button; buying here doesn't equip it.
    ShowCellState(parts_, true, false);
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::Success);
}

// ---- views

void ShopView::Start() {
    MonoBase::Start();
    // The derived views supply Init, which builds their list.
    Init();
}

void ShopView::RemoveContent() {
    RemoveChildren(parts_.content.Get());
}

void WeaponView::Init() {
    // Old cells are cleared first, so running Init again doesn't double the list.
    RemoveContent();
    const auto& configs = FactoryWeapon::weaponConfigs();
    ForEachCell(parts_, configs.size(), [&](Engine::GameObject& go, std::size_t i) {
        if (WeaponCell* cell = go.GetComponent<WeaponCell>()) {
            // Named before Construct, while both buttons are still in their cell.
            NameButtons(cell->Parts(), "Pickaxe", i + 1);
            cell->Construct(configs[i], static_cast<int32_t>(i + 1));
        }
    });
    const bool done = DataTutorial::IsTutMainCompleted().Value();
    // Until the tutorial is done the list can't be scrolled and the backdrop is on, ready for the
    // buy button that the second cell moves onto it after its delay.
    if (Engine::ScrollRect* scroll = parts_.scrollRect.Get()) scroll->SetEnabled(done);
    SetActive(parts_.bgTut, !done);
}

void AuraView::Init() {
    RemoveContent();
    const auto& configs = FactoryWeapon::auraConfigs();
    // Auras need no position number, so Construct gets just the config and the index serves only
    // for the button names.
    ForEachCell(parts_, configs.size(), [&](Engine::GameObject& go, std::size_t i) {
        if (AuraCell* cell = go.GetComponent<AuraCell>()) {
            NameButtons(cell->Parts(), "Aura", i + 1);
            cell->Construct(configs[i]);
        }
    });
}

}  // namespace Game

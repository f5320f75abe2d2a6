/*
 * Runs two pages that pay coins for a rewarded ad and a third that lists the items with their
 * unlock state. Both coin pages follow one path: a button press shows the ad, and its callback
 * adds the coins and then starts the fly-to-bar effect, provided the ad succeeded. The item list
 * is rebuilt from a template with one cell per item config, and each cell paints itself from its
 * config and the saved item data.
 */
#include <Game/Screens/CoinPages.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Ui/Screen.h>
#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Gui/GuiNavPage.h>

#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/Formulas.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataItem.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Progress/GameInit.h>

namespace Game {

namespace {

// The fly-to-bar effect of a coin gain, from the screen centre.
void CoinEffect(double amount) {
    // The start-up object handles the effect when it exists, and then nothing below runs.
    if (GameInit* init = GameInit::Instance()) return init->Vfx_Currrency(amount);
    // A scene started on its own (no start-up object): the same post.
    const Engine::Vector3 centre{static_cast<float>(Engine::Screen::Width()) * 0.5f,
                                 static_cast<float>(Engine::Screen::Height()) * 0.5f, 0};
    Ketterbol::Core::EventBus<EventCurrencySpreadStart>::Post(EventCurrencySpreadStart{{}, amount, centre});
}

}  // namespace

void MoreCoin::Start() {
    MonoBase::Start();
    // The handler is registered under this object, and OnDestroy removes it by the same key;
    // otherwise the button could call into a destroyed page.
    if (Engine::Button* b = getBtn_.Get()) b->onClick.Add(this, [this] { BtnGet_OnClick(); });
    // Computed once, so the number on the label is the number paid later, even if a dearer item is
    // unlocked meanwhile.
    coin_ = Formulas::MoreCoinReward(FactoryItem::GetHighestPriceUnlocked());
    if (Engine::Text* t = coinTxt_.Get()) t->SetText(UtilsNumber::Format(coin_));
}

void MoreCoin::OnDestroy() {
    MonoBase::OnDestroy();
    if (Engine::Button* b = getBtn_.Get()) b->onClick.Remove(this);
}

void MoreCoin::BtnGet_OnClick() {
    // The page can be gone by the time the ad ends. The amount is therefore copied and paid in any
    // case, and the page is reached through a reference that is checked before closing it.
    Engine::Ref<MoreCoin> self(this);
    const double coin = coin_;
    AdsHelper::ShowRewarded(
        [self, coin](bool success) {
            if (!success) return;
            DataCurrency::Instance().AddCoin(coin);
            // The coins are added before the effect because the coin bar works out its starting
            // number as the balance minus the amount.
            CoinEffect(coin);
            if (MoreCoin* page = self.Get())
                if (auto* nav = page->GetGameObject().GetComponent<Ketterbol::Gui::GuiNavPage>())
                    nav->Close();
        },
        AdsPlacement::More_Coin);
}

void CoinShopView::Start() {
    MonoBase::Start();
    if (Engine::Button* b = btnFree_.Get()) b->onClick.Add(this, [this] { BtnFree_OnClick(); });
}

void CoinShopView::OnDestroy() {
    MonoBase::OnDestroy();
    if (Engine::Button* b = btnFree_.Get()) b->onClick.Remove(this);
}

void CoinShopView::BtnFree_OnClick() {
    AdsHelper::ShowRewarded(
        [](bool success) {
            // A failed or cancelled ad pays nothing. The callback captures nothing from the view,
            // so it still works after the view is destroyed.
            if (!success) return;
            DataCurrency::Coin().SetValue(DataCurrency::Coin().Value() + kFreeCoins);
            DataCurrency::Save();
            CoinEffect(kFreeCoins);
        },
        AdsPlacement::Unset);
}

Engine::Color ItemIndexCell::GetSprite() const {
    // Darkens the rarity colour to 55 percent. The scaling lowers alpha too, so 0.45 is added
    // back: an opaque colour ends at 0.55 + 0.45 = 1.
    return FactoryConfig::Current().GetColorRarity(config_.rarityType) * 0.55f +
           Engine::Color{0, 0, 0, 0.45f};
}

void ItemIndexCell::Construct(const ItemConfig& config) {
    // Stored first, because GetSprite reads the rarity from config_ and not from the argument.
    config_ = config;
    if (Engine::Image* bg = parts_.bg.Get()) bg->SetColor(GetSprite());
    // Read once here, so an item unlocked later looks locked until the cell is constructed again.
    const bool unlocked = DataItem::GetItem(config.itemName).isUnlocked();
    if (Engine::Image* icon = parts_.icon.Get())
        icon->SetColor(unlocked ? FactoryConfig::Current().GetColorRarity(config.rarityType)
                                : Engine::Color{0.15f, 0.15f, 0.18f, 1});
    // No sprite atlas: the icon shows the last part of its resource path ("Icon/Item/Locked" -> "Locked").
    if (Engine::Text* t = parts_.iconTxt.Get()) {
        const std::string& path = unlocked ? config.icon : config.iconLock;
        const std::size_t slash = path.find_last_of('/');
        // A path without a slash is shown whole.
        t->SetText(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    if (Engine::Text* t = parts_.nameTxt.Get()) t->SetText(config.itemName);
    if (Engine::Text* t = parts_.rarityTxt.Get()) {
        t->SetText(std::string(ToString(config.rarityType)));
        t->SetColor(FactoryConfig::Current().GetColorRarity(config.rarityType));
    }
}

void ItemIndexView::Start() {
    MonoBase::Start();
    Init();
}

void ItemIndexView::RemoveContent() {
    Engine::Transform* content = content_.Get();
    if (!content) return;
    // Walks the children by index while destroying them, which relies on Destroy leaving the child
    // list alone until later. If children left the list at once, the loop would skip every second
    // one.
    for (std::size_t i = 0; i < content->ChildCount(); ++i)
        Engine::Destroy(content->GetChild(i)->GetGameObject());
}

void ItemIndexView::Init() {
    // Old cells go before the template is checked, so a missing template leaves an empty list and
    // not a stale one. Clearing first also makes repeated calls free of duplicates.
    RemoveContent();
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(itemPrefab_);
    Engine::Transform* content = content_.Get();
    if (!tpl || !content) return;
    for (const ItemConfig& config : FactoryItem::ItemConfigs()) {
        Engine::GameObject& go = Engine::Instantiate(*tpl, content);
        // Resets any scale the cell picked up from its template or on being placed under the
        // content.
        go.GetTransform().SetLocalScale(Engine::Vector3::One());
        go.SetName("Item " + config.itemName);
        if (ItemIndexCell* cell = go.GetComponent<ItemIndexCell>()) cell->Construct(config);
    }
}

}  // namespace Game

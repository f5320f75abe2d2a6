/*
 * Shows the character skins in a recycling grid, with a preview that can buy, unlock by ad or
 * equip the selected one. A tapped cell calls back through the shared context into ShopSkin, which
 * moves the selection, redraws the grid and raises eventSelected; the preview answers by filling
 * itself in. After equipping, the preview asks the shop to redraw so the cell markers follow. The
 * preview subscribes in Awake because the shop raises its first selection in Start.
 */
#include <Game/Screens/ShopSkin.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Tween/Tweens.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterComponents.h>
#include <Game/Characters/Player.h>
#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCharacterSkin.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Glue/AdsHelper.h>

namespace Game {

// ---- cell

void ShopSkinCell::Initialize(ShopSkinContext& context) {
    // The context belongs to ShopSkin and is kept by pointer, so it must outlive the cell.
    context_ = &context;
    if (Engine::Button* b = GetGameObject().GetComponent<Engine::Button>())
        b->onClick.Add(this, [this] {
            // index_ is read at click time, not captured, because a recycled cell stands for
            // different skins over its life.
            if (context_ && context_->onCellSelected) context_->onCellSelected(index_);
        });
}

void ShopSkinCell::OnDestroy() {
    if (Engine::Button* b = GetGameObject().GetComponent<Engine::Button>()) b->onClick.Remove(this);
}

void ShopSkinCell::UpdateContent(const ShopSkinCellData& data) {
    // The config is dereferenced unchecked, so an item must carry one. SetIndex has to run before
    // this method, since the selected marker and the object name both use index_.
    const CharacterSkinConfig& config = *data.config;
    if (Engine::GameObject* g = parts_.objEquipped.Get()) g->SetActive(config.IsPlayerCurrentSkin());
    if (Engine::GameObject* g = parts_.objLocked.Get()) g->SetActive(!config.Data().isUnlocked());
    if (Engine::GameObject* g = parts_.objSelected.Get())
        g->SetActive(context_ && context_->selectedIndex == index_);
    if (Engine::Image* img = parts_.imgIcon.Get()) img->SetPreserveAspect(true);
    if (Engine::Text* t = parts_.iconTxt.Get()) t->SetText(config.skinName);
    GetGameObject().SetName("SkinCell" + std::to_string(index_));
}

// ---- grid

void ShopSkin::Start() {
    MonoBase::Start();
    // A tap goes through ScrollTo, so it both selects the skin and brings its cell into position.
    context_.onCellSelected = [this](int i) { ScrollTo(i, kScrollDuration, Engine::Ease::InOutSine); };
    skins_ = FactoryCharacter::Skins();
    // Cheapest first, with equal prices left in their configured order: 500, 0, 500 becomes 0,
    // then the two 500s as they stood. Indices used by the grid, the selection and items_ all
    // refer to this sorted order.
    std::stable_sort(
        skins_.begin(), skins_.end(),
        [](const CharacterSkinConfig& a, const CharacterSkinConfig& b) { return a.price < b.price; });
    items_.clear();
    for (const CharacterSkinConfig& skin : skins_) items_.emplace_back(skin);
    if (Engine::RecyclingGridView* grid = grid_.Get()) {
        const std::string prefab = prefab_;
        grid->SetCellFactory([prefab](Engine::RectTransform& content) -> Engine::RectTransform& {
            const Engine::Template* tpl = Engine::TemplateRegistry::Find(prefab);
            // An unregistered prefab gives a bare object instead of a failure; the callbacks below
            // skip a cell that has no ShopSkinCell.
            Engine::GameObject& go = tpl ? Engine::Instantiate(*tpl, &content.GetTransform())
                                         : Engine::GameObject::Create("SkinCell", &content.GetTransform());
            Engine::RectTransform* rect = go.GetComponent<Engine::RectTransform>();
            return rect ? *rect : go.AddComponent<Engine::RectTransform>();
        });
        // Creation and binding are separate steps: the click handler is added once per cell
        // object, while the content is filled in again whenever the cell is reused for another
        // index.
        grid->SetOnCellCreated([this](Engine::GameObject& cell, int) {
            if (ShopSkinCell* c = cell.GetComponent<ShopSkinCell>()) c->Initialize(context_);
        });
        grid->SetOnCellBound([this](Engine::GameObject& cell, int index) {
            ShopSkinCell* c = cell.GetComponent<ShopSkinCell>();
            if (!c || index < 0 || index >= static_cast<int>(items_.size())) return;
            c->SetIndex(index);
            c->UpdateContent(items_[static_cast<std::size_t>(index)]);
        });
        // Set after the callbacks, so that cells made for this count already have their factory,
        // setup and binding.
        grid->SetItemCount(static_cast<int>(items_.size()));
    }
    // Selects the cheapest skin, which also gives the preview its first content.
    if (!skins_.empty()) UpdateSelection(0);
}

void ShopSkin::UpdateSelection(int index) {
    // Selecting the current skin again does nothing, so listeners are not called twice for it. The
    // index is stored before the refresh because cells compare themselves with it while redrawing.
    if (index == context_.selectedIndex || index < 0 || index >= static_cast<int>(skins_.size())) return;
    context_.selectedIndex = index;
    ForceRefresh();
    eventSelected.Raise(skins_[static_cast<std::size_t>(index)]);
}

// Scrolls even when the selection stays the same, so a tap on the selected cell still brings it
// back into position.
void ShopSkin::ScrollTo(int index, float duration, Engine::Ease easing) {
    UpdateSelection(index);
    if (Engine::RecyclingGridView* grid = grid_.Get()) grid->ScrollTo(index, duration, easing, 0.5f);
}

void ShopSkin::JumpTo(int index) {
    UpdateSelection(index);
    if (Engine::RecyclingGridView* grid = grid_.Get()) grid->JumpTo(index, 0.5f);
}

void ShopSkin::ForceRefresh() {
    if (Engine::RecyclingGridView* grid = grid_.Get()) grid->Refresh();
}

// ---- preview

void ShopSkinPreview::Awake() {
    MonoBase::Awake();
    if (ShopSkin* shop = parts_.shopSkin.Get())
        shop->eventSelected.Add(this, [this](const CharacterSkinConfig& c) { Setup(c); });
}

void ShopSkinPreview::Start() {
    MonoBase::Start();
    // Taking a member function pointer lets one helper hook up the three buttons; a missing object
    // or one without a Button is skipped.
    auto wire = [this](Engine::GameObject* go, void (ShopSkinPreview::*fn)()) {
        if (Engine::Button* b = go ? go->GetComponent<Engine::Button>() : nullptr)
            b->onClick.Add(this, [this, fn] { (this->*fn)(); });
    };
    wire(parts_.objPrice.Get() ? &parts_.objPrice->GetGameObject() : nullptr,
         &ShopSkinPreview::BtnBuy_OnClick);
    wire(parts_.objFree.Get() ? &parts_.objFree->GetGameObject() : nullptr,
         &ShopSkinPreview::BtnFree_OnClick);
    wire(parts_.objEquip.Get(), &ShopSkinPreview::Equip);
}

void ShopSkinPreview::OnDestroy() {
    MonoBase::OnDestroy();
    if (ShopSkin* shop = parts_.shopSkin.Get()) shop->eventSelected.Remove(this);
    // Must list the same objects that Start wired, or a button could keep a handler that points to
    // a destroyed preview.
    for (Engine::GameObject* go :
         {parts_.objPrice.Get() ? &parts_.objPrice->GetGameObject() : nullptr,
          parts_.objFree.Get() ? &parts_.objFree->GetGameObject() : nullptr, parts_.objEquip.Get()})
        if (Engine::Button* b = go ? go->GetComponent<Engine::Button>() : nullptr) b->onClick.Remove(this);
}

void ShopSkinPreview::Setup(const CharacterSkinConfig& config) {
    // Equip passes *config_ back in, so the argument may be config_ itself; resetting config_
    // before this copy would destroy the input.
    config_ = config;
    if (Engine::Image* img = parts_.imgIcon.Get()) img->SetPreserveAspect(true);
    if (Engine::Text* t = parts_.nameTxt.Get()) t->SetText(config.skinName);
    if (Engine::Text* t = parts_.priceTxt.Get()) t->SetText(UtilsNumber::Format(config.price));
    Engine::RectTransform* free = parts_.objFree.Get();
    Engine::RectTransform* price = parts_.objPrice.Get();
    auto setX = [](Engine::RectTransform* r, float x) {
        if (r) r->SetAnchoredPosition({x, r->AnchoredPosition().y});
    };
    // A single offer sits at x 0, while two offers move apart to -115 and 95. With neither flag
    // set the positions don't matter, as both buttons are hidden below.
    if (config.isUnlockByAds && !config.isUnlockByGem) setX(free, 0);
    if (config.isUnlockByGem && !config.isUnlockByAds) setX(price, 0);
    if (config.isUnlockByGem && config.isUnlockByAds) {
        setX(price, -115);
        setX(free, 95);
    }
    // A locked skin shows its offers, an unlocked one that isn't worn shows Equip, and the worn
    // one shows the equipped mark. A locked skin with both flags therefore shows price and free
    // together, with Equip hidden.
    const bool unlocked = config.Data().isUnlocked();
    const bool current = config.IsPlayerCurrentSkin();
    if (free) free->GetGameObject().SetActive(!unlocked && config.isUnlockByAds);
    if (price) price->GetGameObject().SetActive(!unlocked && config.isUnlockByGem);
    if (Engine::GameObject* g = parts_.objEquipped.Get()) g->SetActive(current);
    if (Engine::GameObject* g = parts_.objEquip.Get()) g->SetActive(unlocked && !current);
}

void ShopSkinPreview::BtnBuy_OnClick() {
    if (!config_) return;
    // A balance equal to the price is enough: 500 coins buy a 500 skin and leave 0.
    if (DataCurrency::Coin().Value() < config_->price) {
        AdsHelper::PushToast("Not enough coin!");
        return;
    }
    DataCurrency::Instance().RemoveCoin(config_->price);
    UnlockSuccess();
}

void ShopSkinPreview::BtnFree_OnClick() {
    if (!config_) return;
    // The ad finishes later, when this page may be gone or showing another skin, so the callback
    // holds a checked reference and its own copy of the name.
    Engine::Ref<ShopSkinPreview> self(this);
    const std::string name = config_->name;
    AdsHelper::ShowRewarded(
        [self, name](bool success) {
            if (!success) return;
            ShopSkinPreview* preview = self.Get();
            // UnlockSuccess works on whatever config_ holds now, so the names must match or the
            // reward would go to the skin being viewed instead of the one the ad was watched for.
            if (preview && preview->config_ && preview->config_->name == name)
                return preview->UnlockSuccess();
            // The page went (or another skin was picked) while the ad played: the unlock still counts.
            if (const CharacterSkinConfig* skin = FactoryCharacter::GetSkin(name)) skin->Data().Unlock();
        },
        AdsPlacement::Button_Free_Skin);
}

// Shared end of the coin and ad routes. The unlock comes first because Equip redraws from the
// stored state.
void ShopSkinPreview::UnlockSuccess() {
    if (!config_) return;
    config_->Data().Unlock();
    Equip();
}

void ShopSkinPreview::Equip() {
    if (!config_) return;
    // Stored before the redraws below, so that they show the new skin as worn. With no player in
    // the scene the choice is still stored and only the live renderer is skipped.
    DataCharacterSkin::SetPlayer(config_->name);
    Player* player = Player::Instance();
    Character* c = player ? player->Character() : nullptr;
    if (CharacterRenderer* renderer = c ? c->RendererComponent() : nullptr)
        renderer->LoadSkin(FactoryCharacter::GetSkin(config_->name));
    Setup(*config_);
    if (ShopSkin* shop = parts_.shopSkin.Get()) shop->ForceRefresh();
}

}  // namespace Game

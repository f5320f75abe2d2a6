// The HUD of the game scene: the value labels and counters along the top, the shop buttons in two side
// groups (shown once the main tutorial is complete), the collect, surface and change-weapon buttons.
// Every button's object name is what a scripted run presses.
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Ui/Canvas.h>

#include <Game/Screens/CurrencyBar.h>
#include <Game/Screens/HudButtons.h>
#include <Game/Screens/PageShell.h>
#include <Game/Screens/UITextBase.h>

#include "GameSounds.h"
#include "HudBuild.h"
#include "UiBuild.h"

namespace Game::Scenes {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;

namespace {

// An alpha of 0.72 lets the scene show through the counter panels.
constexpr Color kPanel{0.08f, 0.1f, 0.16f, 0.72f};
constexpr Color kGold{1.0f, 0.82f, 0.2f, 1};
constexpr Color kDot{0.95f, 0.2f, 0.2f, 1};

// Makes a tinted rectangle and returns it, so that Counter can hang its icon and label on it as
// children.
RectTransform& Panel(const std::string& name, Transform* parent, Engine::Vector2 size, Engine::Vector2 anchor,
                     Engine::Vector2 offset) {
    RectTransform& rect = UiBuild::Rect(name, parent, size);
    UiBuild::Anchor(rect, anchor, offset);
    UiBuild::Image(rect, kPanel);
    return rect;
}

// An icon square and a value label side by side; returns the label.
Engine::Text& Counter(const std::string& name, Transform* parent, Engine::Vector2 anchor,
                      Engine::Vector2 offset, Color iconColor, RectTransform** iconOut = nullptr) {
    // Icon and label are anchored to the panel's left middle. With centred pivots the 64-wide icon
    // spans x 12 to 76 and the 210-wide label 85 to 295, so both fit in the 300-wide panel without
    // touching.
    RectTransform& panel = Panel(name, parent, {300, 84}, anchor, offset);
    RectTransform& icon = UiBuild::Rect("Icon", &panel.GetTransform(), {64, 64});
    UiBuild::Anchor(icon, {0, 0.5f}, {44, 0});
    UiBuild::Image(icon, iconColor);
    // Handed out only on request: the coin and bag counters need the icon as the target of their
    // flying icons, while strength passes nothing.
    if (iconOut) *iconOut = &icon;
    Engine::Text& label = UiBuild::Label("Value", &panel.GetTransform(), {210, 80}, "0", 44);
    UiBuild::Anchor(*label.GetGameObject().GetComponent<RectTransform>(), {0, 0.5f}, {190, 0});
    return label;
}

// A notification dot at the button's upper right corner, hidden until its owner shows it.
Engine::Ref<GameObject> Dot(Engine::Button& button) {
    // The dot is a child of the button, so it moves and hides with it.
    RectTransform& dot = UiBuild::Rect("Dot", &button.GetTransform(), {30, 30});
    UiBuild::Anchor(dot, {1, 1}, {-8, -8});
    // With raycasts off the dot does not take the pointer, so a press on that corner still counts
    // for the button beneath.
    UiBuild::Image(dot, kDot).SetRaycastTarget(false);
    dot.GetGameObject().SetActive(false);
    return Engine::Ref<GameObject>(&dot.GetGameObject());
}

// Makes a shop button in a side group and ties it to a page by template name; the button is
// returned so that a component with a dot can be added.
Engine::Button& PageButton(const std::string& name, Transform* group, int row, std::string text, Color color,
                           const char* page) {
    Engine::Button& b = UiBuild::Button(name, group, {190, 110}, std::move(text), color);
    // Rows count from 0 downwards from the group's top edge. Row 0 sits at -70 and row 4 at -590;
    // the step of 130 leaves a gap of 20 between buttons 110 high, and five rows fit in the
    // group's height of 700.
    UiBuild::Anchor(*b.GetGameObject().GetComponent<RectTransform>(), {0.5f, 1}, {0, -70.0f - 130.0f * row});
    AddPageButton(b.GetGameObject(), page);
    return b;
}

// The anchor picks the screen edge and the offset must point inwards: 0 with +120 for the left, 1
// with -120 for the right. With a centred pivot a group 210 wide then keeps 15 units from the
// edge.
RectTransform& SideGroup(const std::string& name, Transform* root, float anchorX, float offsetX) {
    RectTransform& group = UiBuild::Rect(name, root, {210, 700});
    UiBuild::Anchor(group, {anchorX, 0.62f}, {offsetX, 0});
    return group;
}

}  // namespace

// Works in three steps: it sets up the canvas scaling, builds the widgets with the components that
// drive them, and last gives GuiGameplay pointers to the buttons and groups it works with.
// Scripted runs press buttons by object name, so renaming one breaks them.
Engine::Ref<GuiGameplay> BuildHudInterface(GameObject& canvas) {
    // The page buttons below carry nothing but template names, so the templates are registered
    // before a button can be pressed.
    RegisterPageTemplates();
    Transform* root = &canvas.GetTransform();
    auto& scaler = canvas.AddComponent<Engine::CanvasScaler>();
    scaler.SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    // The layout is a portrait one: on a landscape screen it shrinks to fit rather than letting the
    // side groups run over the counters.
    scaler.SetMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);

    // Along the top: strength, coins, bag; rebirth level and speed below strength.
    Engine::Text& strength = Counter("Strength", root, {0, 1}, {170, -70}, {0.9f, 0.35f, 0.25f, 1});
    // The text component goes on the label's own object, not on the panel around it.
    strength.GetGameObject().AddComponent<UITextStrength>();
    Engine::Text& rebirth = UiBuild::Label("RebirthLevel", root, {160, 60}, "Lv.1", 36);
    UiBuild::Anchor(*rebirth.GetGameObject().GetComponent<RectTransform>(), {0, 1}, {100, -150});
    rebirth.GetGameObject().AddComponent<UITextRebirth>();
    Engine::Text& speed = UiBuild::Label("Speed", root, {160, 60}, "x5", 36);
    UiBuild::Anchor(*speed.GetGameObject().GetComponent<RectTransform>(), {0, 1}, {250, -150});
    speed.GetGameObject().AddComponent<UITextSpeed>();

    // Filled in by Counter, and needed below as the place where the coin icons land.
    RectTransform* coinIcon = nullptr;
    Engine::Text& coins = Counter("Coins", root, {0.5f, 1}, {0, -70}, kGold, &coinIcon);
    // Counter returns the label, so its parent is the panel. The bar components sit on the panel
    // and get the label as a reference.
    GameObject& coinBar = coins.GetGameObject().GetTransform().Parent()->GetGameObject();
    coinBar.AddComponent<CurrencyBar>(Engine::Ref<Engine::Text>(&coins));
    // The asset names no sound of its own: the icons' landing tick is the game's.
    if (CurrencySpreadConfig& spread = CurrencySpreadConfig::Mutable(); !spread.sfxEnd_)
        spread.sfxEnd_ = Sounds().iconLand;
    CurrencyBarSpreadParts coinSpread;
    coinSpread.isCurrency = true;
    coinSpread.target = &coinIcon->GetTransform();
    coinBar.AddComponent<CurrencyBarSpread>(coinSpread);

    RectTransform* bagIcon = nullptr;
    Engine::Text& bag = Counter("Bag", root, {1, 1}, {-170, -70}, {0.55f, 0.4f, 0.25f, 1}, &bagIcon);
    GameObject& bagBar = bag.GetGameObject().GetTransform().Parent()->GetGameObject();
    bagBar.AddComponent<ItemBar>(Engine::Ref<Engine::Text>(&bag));
    bagBar.AddComponent<UITextBag>(Engine::Ref<Engine::Text>(&bag),
                                   Engine::Ref<Transform>(&bagIcon->GetTransform()));
    // The same spread component serves both counters; isCurrency tells coins from items. This one
    // is also given the canvas root as its parent.
    CurrencyBarSpreadParts itemSpread;
    itemSpread.isCurrency = false;
    itemSpread.target = &bagIcon->GetTransform();
    itemSpread.parent = root;
    bagBar.AddComponent<CurrencyBarSpread>(itemSpread);

    // The shop buttons, left and right.
    RectTransform& left = SideGroup("GroupButtonLeft", root, 0, 120);
    Engine::Button& pickaxe =
        PageButton("BtnPickaxe", &left.GetTransform(), 0, "PICKAXE", {0.85f, 0.55f, 0.2f, 1}, kPagePickaxe);
    // Dot builds its object under the button first, then the component receives the reference and
    // decides when to show it.
    pickaxe.GetGameObject().AddComponent<WeaponButton>(Dot(pickaxe));
    Engine::Button& aura =
        PageButton("BtnAura", &left.GetTransform(), 1, "AURA", {0.6f, 0.35f, 0.9f, 1}, kPageAura);
    aura.GetGameObject().AddComponent<AuraButton>(Dot(aura));
    Engine::Button& upgrade =
        PageButton("BtnUpgrade", &left.GetTransform(), 2, "UPGRADE", {0.25f, 0.7f, 0.45f, 1}, kPageUpgrade);
    upgrade.GetGameObject().AddComponent<UpgradeButton>(Dot(upgrade));
    // Skins and the index are plain page buttons, without a dot or a component of their own.
    PageButton("BtnSkin", &left.GetTransform(), 3, "SKINS", {0.3f, 0.6f, 0.9f, 1}, kPageSkin);
    PageButton("BtnItemIndex", &left.GetTransform(), 4, "INDEX", {0.5f, 0.5f, 0.55f, 1}, kPageItemIndex);

    RectTransform& right = SideGroup("GroupButtonRight", root, 1, -120);
    Engine::Button& rebirthBtn =
        PageButton("BtnRebirth", &right.GetTransform(), 0, "REBIRTH", {0.9f, 0.3f, 0.45f, 1}, kPageRebirth);
    {
        // A dark shade over the whole button: zero size with anchors at opposite corners makes it
        // follow the button's own size.
        RectTransform& fill = UiBuild::Rect("Progress", &rebirthBtn.GetTransform(), {0, 0});
        fill.SetAnchorMin({0, 0});
        fill.SetAnchorMax({1, 1});
        Engine::Image& fillImg = UiBuild::Image(fill, {0, 0, 0, 0.35f});
        // The filled type lets RebirthButton show progress by changing the fill amount, without
        // resizing the rectangle.
        fillImg.SetType(Engine::Image::Type::Filled);
        fillImg.SetFillMethod(Engine::Image::FillMethod::Vertical);
        fillImg.SetFillOrigin(1);
        fillImg.SetRaycastTarget(false);
        // Later siblings draw on top, so the shade goes first to stay behind the button's caption.
        // The percentage label is created afterwards and therefore lands in front as well.
        fill.GetTransform().SetAsFirstSibling();
        Engine::Text& pct = UiBuild::Label("Percent", &rebirthBtn.GetTransform(), {190, 40}, "0 %", 26);
        UiBuild::Anchor(*pct.GetGameObject().GetComponent<RectTransform>(), {0.5f, 0}, {0, 22});
        rebirthBtn.GetGameObject().AddComponent<RebirthButton>(
            Engine::Ref<Engine::Image>(&fillImg), Engine::Ref<Engine::Text>(&pct), Dot(rebirthBtn));
    }
    Engine::Button& moreCoin =
        PageButton("BtnMoreCoin", &right.GetTransform(), 1, "+COINS", kGold, kPageMoreCoin);
    moreCoin.GetGameObject().AddComponent<MoreCoinButton>();
    PageButton("BtnCoinShop", &right.GetTransform(), 2, "SHOP", {0.95f, 0.65f, 0.3f, 1}, kPageCoinShop);
    PageButton("BtnSettings", &right.GetTransform(), 3, "SETTINGS", {0.45f, 0.5f, 0.6f, 1}, kPageSettings);

    // The play buttons.
    Engine::Button& collect =
        UiBuild::Button("BtnCollect", root, {300, 100}, "COLLECT", {0.3f, 0.8f, 0.35f, 1});
    UiBuild::Anchor(*collect.GetGameObject().GetComponent<RectTransform>(), {0.5f, 0.22f}, {0, 0});
    Engine::Button& collectAt =
        UiBuild::Button("BtnCollectAtItem", root, {160, 70}, "TAKE", {0.3f, 0.8f, 0.35f, 0.9f});
    Engine::Button& surface =
        UiBuild::Button("BtnSurface", root, {300, 100}, "SURFACE", {0.25f, 0.55f, 0.95f, 1});
    UiBuild::Anchor(*surface.GetGameObject().GetComponent<RectTransform>(), {0.5f, 0.88f}, {0, 0});
    Engine::Button& change =
        UiBuild::Button("BtnChangeWeapon", root, {150, 100}, "SWAP", {0.7f, 0.6f, 0.4f, 1});
    UiBuild::Anchor(*change.GetGameObject().GetComponent<RectTransform>(), {1, 0.3f}, {-110, 0});

    // GuiGameplay is handed its widgets here instead of searching for them by name. The pointers
    // refer to objects that belong to the scene.
    GuiGameplayParts parts;
    parts.collectBtn = &collect;
    parts.collectAtItemBtn = &collectAt;
    parts.surfaceBtn = &surface;
    parts.groupButtonLeft = &left.GetGameObject();
    parts.groupButtonRight = &right.GetGameObject();
    parts.changeWeaponBtn = &change;
#if KT_DEVELOPMENT
    // Exists in development builds alone; elsewhere cheatBtn keeps its default, so code using it
    // has to allow for that. It shares the swap button's anchor and sits 130 units lower.
    Engine::Button& cheat = UiBuild::Button("BtnCheat", root, {120, 70}, "CHEAT", {0.4f, 0.4f, 0.4f, 0.8f});
    UiBuild::Anchor(*cheat.GetGameObject().GetComponent<RectTransform>(), {1, 0.3f}, {-110, -130});
    parts.cheatBtn = &cheat;
#endif

    // Created without a parent, so the zoom does not depend on the canvas being active.
    GameObject::Create("CameraZoom").AddComponent<CameraZoom>();
    return canvas.AddComponent<GuiGameplay>(std::move(parts));
}

// Chooses the page for a stand and attaches it with the same AddPageButton that the HUD's shop
// buttons use, so both ways in open the same template.
void AddStandPage(GameObject& stand, Models::StandKind kind) {
    // Stays null unless a case sets it. A new StandKind therefore needs its own case here, either
    // with a page or with an early return like the sell stand's.
    const char* page = nullptr;
    switch (kind) {
        case Models::StandKind::Pickaxe:
            page = kPagePickaxe;
            break;
        case Models::StandKind::Aura:
            page = kPageAura;
            break;
        case Models::StandKind::Skin:
            page = kPageSkin;
            break;
        case Models::StandKind::Upgrade:
            page = kPageUpgrade;
            break;
        case Models::StandKind::Rebirth:
            page = kPageRebirth;
            break;
        case Models::StandKind::Sell:
            return;
    }
    AddPageButton(stand, page);
}

}  // namespace Game::Scenes

// The page templates of the game scene, and the default templates of the fly-to-bar effect.
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>

#include <Engine/Ui/GridView.h>
#include <Engine/Ui/Layout.h>
#include <Engine/Ui/Mask.h>
#include <Engine/Ui/ScrollRect.h>

#include <Game/Screens/CoinPages.h>
#include <Game/Screens/CurrencyBar.h>
#include <Game/Screens/PageShell.h>
#include <Game/Screens/RebirthView.h>
#include <Game/Screens/SettingsPages.h>
#include <Game/Screens/ShopSkin.h>
#include <Game/Screens/UITextBase.h>
#include <Game/Screens/UpgradeView.h>
#include <Game/Screens/WeaponShop.h>

#include "GameSounds.h"
#include "HudBuild.h"
#include "UiBuild.h"

namespace Game::Scenes {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;

namespace {

// Registers the UI templates of the pages, list cells and currency effect as builder functions
// stored under names. A builder gets a root object, adds child rects, images, labels and buttons
// under it, collects pointers to them in a parts struct, and ends by handing that struct or the
// single references to the component that drives the page or cell. Most pages start from
// PagePanel, and the long lists add ScrollList. Views refer to their cells by template name only,
// so a cell's registered name and the string given to its view must stay equal. An empty or
// already registered name is skipped, so the first registration wins.
void RegisterOnce(const std::string& name, std::function<void(GameObject&)> build) {
    if (name.empty() || Engine::TemplateRegistry::Contains(name)) return;
    Engine::TemplateRegistry::Register(name, std::move(build));
}

void RegisterSpreadTemplates() {
    // Returns a builder that carries its own copy of the colour, so it stays valid after this
    // function has returned. It uses the root's RectTransform without a check, so the caller has
    // to add that component first.
    auto icon = [](Color color) {
        return [color](GameObject& root) {
            RectTransform& rect = *root.GetComponent<RectTransform>();
            rect.SetSizeDelta({56, 56});
            // Raycasts are off on the image and the label, so a flying icon does not take presses
            // meant for the UI under it.
            UiBuild::Image(rect, color).SetRaycastTarget(false);
            UiBuild::Rect("Shine", &root.GetTransform(), {20, 20});
            Engine::Text& label = UiBuild::Label("Icon", &root.GetTransform(), {56, 56}, "", 18);
            label.SetRaycastTarget(false);
        };
    };
    RegisterOnce("UI/CoinIcon", [icon](GameObject& root) {
        // Must come before the shared icon builder, which looks this component up and dereferences
        // it.
        root.AddComponent<RectTransform>();
        icon({1.0f, 0.82f, 0.2f, 1})(root);
    });
    RegisterOnce("UI/ItemIcon", [icon](GameObject& root) {
        root.AddComponent<RectTransform>();
        icon({0.75f, 0.6f, 0.45f, 1})(root);
    });
    RegisterOnce("UI/CurrencySpread", [](GameObject& root) {
        RectTransform& rect = root.AddComponent<RectTransform>();
        // Anchors at opposite corners with a zero size delta make the root exactly as large as its
        // parent, whatever the screen size.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        UiBuild::Image(rect, {0, 0, 0, 0.25f}).SetRaycastTarget(false);
        CurrencySpreadParts parts;
        // A zero-size rect that serves only as the origin for the points below; their positions
        // are offsets from it.
        RectTransform& spawnRoot = UiBuild::Rect("SpawnPoints", &root.GetTransform(), {0, 0});
        parts.spawnPointRoot = &spawnRoot.GetTransform();
        constexpr int kPoints = 12;
        // Spreads the points around a circle in 30 degree steps while the radius cycles through
        // 70, 120 and 170, which gives three rings of four points. For i = 4 the angle is 120
        // degrees and the radius 70 + 50 * 1 = 120, so the point lands at about (-60, 104).
        for (int i = 0; i < kPoints; ++i) {
            // The product is already a float when it is divided by kPoints, so no step is lost to
            // integer division.
            const float a = 6.2831853f * static_cast<float>(i) / kPoints;
            RectTransform& p = UiBuild::Rect("Point" + std::to_string(i), &spawnRoot.GetTransform(), {0, 0});
            const float r = 70.0f + 50.0f * static_cast<float>(i % 3);
            p.SetAnchoredPosition({r * std::cos(a), r * std::sin(a)});
            parts.spawnPoints.emplace_back(&p.GetTransform());
        }
        // The count sits in its own group with a CanvasGroup, so its alpha can change apart from
        // the icons and the dark backdrop.
        RectTransform& group = UiBuild::Rect("TextGroup", &root.GetTransform(), {300, 80});
        parts.textGroup = &group.GetGameObject().AddComponent<Engine::CanvasGroup>();
        Engine::Text& count = UiBuild::Label("Count", &group.GetTransform(), {300, 80}, "", 48);
        count.SetRaycastTarget(false);
        parts.textCount = &count;
        // Comes last because the parts are moved away here; a pointer set after this line would
        // not reach the component.
        root.AddComponent<CurrencySpread>(std::move(parts));
    });
}

// Colours shared by several pages. kBuy is also the ON state of the settings toggles, and kBadge
// marks both equipped items and maxed upgrades, so a change here shows in all of those places.
constexpr Color kPanelColor{0.12f, 0.14f, 0.22f, 0.97f};
constexpr Color kBuy{0.3f, 0.75f, 0.35f, 1};
constexpr Color kEquip{0.3f, 0.55f, 0.9f, 1};
constexpr Color kBadge{0.95f, 0.8f, 0.25f, 1};

// The page's panel: title on top, a close button at its upper right that may show an interstitial.
Transform& PagePanel(GameObject& root, const std::string& closeName, const std::string& title,
                     AdsPlacement closePlacement, Engine::Vector2 size = {940, 1400}) {
    // The cell templates add a RectTransform to their root themselves; a page root gets its set-up
    // from this call, before anything is parented to it.
    MakePage(root);
    RectTransform& panel = UiBuild::Rect("Panel", &root.GetTransform(), size);
    UiBuild::Image(panel, kPanelColor);
    // The title is 200 narrower than the panel, so it follows the size the caller picks: 940 gives
    // 740. The child's name matters too, since the rebirth page finds this label as "Title".
    Engine::Text& label = UiBuild::Label("Title", &panel.GetTransform(), {size.x - 200, 100}, title, 56);
    UiBuild::Anchor(*label.GetGameObject().GetComponent<RectTransform>(), {0.5f, 1}, {0, -70});
    Engine::Button& close =
        UiBuild::Button(closeName, &panel.GetTransform(), {100, 100}, "X", {0.85f, 0.3f, 0.3f, 1});
    UiBuild::Anchor(*close.GetGameObject().GetComponent<RectTransform>(), {1, 1}, {-70, -70});
    // The button carries two separate behaviours: the interstitial component with the page's
    // placement, and the closing itself. Pages without a placement of their own pass
    // AdsPlacement::Unset.
    close.GetGameObject().AddComponent<UIButtonAdsInterstitial>(closePlacement);
    CloseOnClick(close);
    return panel.GetTransform();
}

// A vertical scroll list under the title; returns the scroll view and its content.
std::pair<Engine::ScrollRect*, Transform*> ScrollList(Transform& panel, float height) {
    RectTransform& view = UiBuild::Rect("Scroll", &panel, {880, height});
    // The offset puts the view's top edge 150 below the panel's top for any height. With 1180 the
    // centre is at -150 - 590 = -740 and the bottom edge at -1330, which leaves 70 free in a panel
    // of 1400.
    UiBuild::Anchor(view, {0.5f, 1}, {0, -150 - height * 0.5f});
    UiBuild::Image(view, {0, 0, 0, 0.2f});
    // Cuts off rows that are scrolled outside the view; without it they would draw over the title
    // and past the panel.
    view.GetGameObject().AddComponent<Engine::RectMask>();
    // The height starts at zero because the size fitter below sets it from the rows. Anchors and
    // pivot are at the top, so the content grows downward and the first row stays at the upper
    // edge.
    RectTransform& content = UiBuild::Rect("Content", &view.GetTransform(), {860, 0});
    content.SetAnchorMin({0.5f, 1});
    content.SetAnchorMax({0.5f, 1});
    content.SetPivot({0.5f, 1});
    // Stacks the cells, so a view only has to parent them to the content and need not position
    // them. Three shop rows of 170 take 3 * 170 + 2 * 14 = 538 before the padding.
    auto& layout = content.GetGameObject().AddComponent<Engine::VerticalLayoutGroup>();
    layout.SetSpacing(14);
    layout.SetPadding({0, 0, 10, 10});
    layout.SetChildAlignment(Engine::TextAnchor::UpperCenter);
    content.GetGameObject().AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(
        Engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = view.GetGameObject().AddComponent<Engine::ScrollRect>();
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);
    // Both pointers refer to objects that live in the hierarchy under the panel; the caller must
    // not delete them.
    return {&scroll, &content.GetTransform()};
}

// Makes an empty label at an offset from an anchor point of its parent. Fixed captions get their
// text from the caller through SetText, the others are passed on in a parts struct. Raycasts are
// off so that the text never takes a press from the button or row beneath it.
Engine::Text& PlaceLabel(const std::string& name, Transform* parent, Engine::Vector2 size,
                         Engine::Vector2 anchor, Engine::Vector2 offset, int fontSize) {
    Engine::Text& t = UiBuild::Label(name, parent, size, "", fontSize);
    UiBuild::Anchor(*t.GetGameObject().GetComponent<RectTransform>(), anchor, offset);
    t.SetRaycastTarget(false);
    return t;
}

// Same placement as PlaceLabel, but for a button. Only the button is returned, so callers that
// need to change its caption fetch the text from its children.
Engine::Button& PlaceButton(const std::string& name, Transform* parent, Engine::Vector2 size,
                            Engine::Vector2 anchor, Engine::Vector2 offset, std::string text, Color color) {
    Engine::Button& b = UiBuild::Button(name, parent, size, std::move(text), color);
    UiBuild::Anchor(*b.GetGameObject().GetComponent<RectTransform>(), anchor, offset);
    return b;
}

// One row of a shop: frame, icon, name, rarity, effect, and the buy / equip / equipped group at its right.
ShopCellParts ShopRow(GameObject& root, bool withRebirth) {
    // Builds the visuals common to weapon and aura rows and returns the parts without adding a
    // cell component; the caller wraps them in the cell type it needs. The components hold the
    // pointers, so nothing created here may be removed while the cell is in use.
    RectTransform& rect = root.AddComponent<RectTransform>();
    rect.SetSizeDelta({860, 170});
    ShopCellParts parts;
    parts.bg = &UiBuild::Image(rect, {0.3f, 0.3f, 0.35f, 1});
    RectTransform& icon = UiBuild::Rect("Icon", &root.GetTransform(), {120, 120});
    UiBuild::Anchor(icon, {0, 0.5f}, {85, 0});
    parts.icon = &UiBuild::Image(icon, {0.85f, 0.85f, 0.9f, 1});
    // The three texts share one column. Their centre is 340 from the left edge and they are 360
    // wide, so they start at 160, just right of the icon, which ends at 85 + 60 = 145.
    parts.nameTxt = &PlaceLabel("Name", &root.GetTransform(), {360, 56}, {0, 0.5f}, {340, 40}, 40);
    parts.rarityTxt = &PlaceLabel("Rarity", &root.GetTransform(), {360, 40}, {0, 0.5f}, {340, -5}, 30);
    parts.strengthTxt = &PlaceLabel("Strength", &root.GetTransform(), {360, 44}, {0, 0.5f}, {340, -50}, 34);
    // The buy button, the equip button and the equipped badge have the same size and position and
    // so cover each other. None is switched off here; which one shows is up to the cell that
    // receives them.
    Engine::Button& buy =
        PlaceButton("BtnBuy", &root.GetTransform(), {240, 110}, {1, 0.5f}, {-140, 0}, "", kBuy);
    // The price is written on the button's own label, which is created empty.
    parts.priceTxt = buy.GetGameObject().GetComponentInChildren<Engine::Text>(true);
    parts.buyBtn = &buy;
    parts.equipBtn =
        &PlaceButton("BtnEquip", &root.GetTransform(), {240, 110}, {1, 0.5f}, {-140, 0}, "EQUIP", kEquip);
    RectTransform& badge = UiBuild::Rect("Equipped", &root.GetTransform(), {240, 110});
    UiBuild::Anchor(badge, {1, 0.5f}, {-140, 0});
    UiBuild::Image(badge, kBadge).SetRaycastTarget(false);
    UiBuild::Label("Text", &badge.GetTransform(), {240, 110}, "EQUIPPED", 32).SetRaycastTarget(false);
    parts.equippedObj = &badge.GetGameObject();
    if (withRebirth) {
        // Shown over the row; the buy action itself checks the requirement.
        RectTransform& locked = UiBuild::Full("Locked", &root.GetTransform());
        // The shade is the last child and so draws over the whole row, but with raycasts off a
        // press still reaches the buy button below it.
        UiBuild::Image(locked, {0, 0, 0, 0.55f}).SetRaycastTarget(false);
        parts.rebirthTxt =
            &PlaceLabel("RebirthText", &locked.GetTransform(), {500, 60}, {0.5f, 0.5f}, {0, 0}, 40);
        parts.lockedObj = &locked.GetGameObject();
    }
    return parts;
}

// Registers the two cell types first and then the pages that name them. ShopRow runs before
// AddComponent, so the cell component is constructed with its parts complete and the root's
// RectTransform in place.
void RegisterShopPages() {
    RegisterOnce("UI/WeaponCell",
                 [](GameObject& root) { root.AddComponent<WeaponCell>(ShopRow(root, true)); });
    // Aura rows have no rebirth requirement, so the lock overlay and its text are not built and
    // those parts keep their initial values.
    RegisterOnce("UI/AuraCell", [](GameObject& root) { root.AddComponent<AuraCell>(ShopRow(root, false)); });
    RegisterOnce(kPagePickaxe, [](GameObject& root) {
        Transform& panel =
            PagePanel(root, "BtnClosePickaxe", "PICKAXES", AdsPlacement::Popup_Pickaxe_Button_Close);
        auto [scroll, content] = ScrollList(panel, 1180);
        // The tutorial's backdrop over the list: it takes every press but the one moved above it.
        RectTransform& bgTut = UiBuild::Full("BgTutorial", &panel);
        // Unlike the other shades this image keeps its raycasts, which is what makes it block
        // presses. It is created after the list, the title and the close button, so it lies over
        // all of them.
        UiBuild::Image(bgTut, {0, 0, 0, 0.6f});
        ShopViewParts parts{"UI/WeaponCell", content, scroll, &bgTut.GetGameObject()};
        root.AddComponent<WeaponView>(parts);
    });
    RegisterOnce(kPageAura, [](GameObject& root) {
        Transform& panel = PagePanel(root, "BtnCloseAura", "AURAS", AdsPlacement::Popup_Aura_Button_Close);
        auto [scroll, content] = ScrollList(panel, 1180);
        // This page has no tutorial backdrop, so the last part is left empty.
        root.AddComponent<AuraView>(ShopViewParts{"UI/AuraCell", content, scroll, {}});
    });
    RegisterOnce(kPageUpgrade, [](GameObject& root) {
        Transform& panel = PagePanel(root, "BtnCloseUpgrade", "UPGRADES",
                                     AdsPlacement::Popup_Upgrade_Button_Close, {940, 800});
        UpgradeViewParts parts;
        parts.sfxSuccess = Sounds().upgradeSuccess;
        parts.sfxFail = Sounds().upgradeFail;
        // Builds one upgrade row and writes the button, price label and badge into the references
        // passed in. They refer to fields of parts, so each call has to come before parts is moved
        // into the view. The row's key also forms the object names: "Bag" gives BtnUpgradeBag and
        // MaxBag.
        auto row = [&](const std::string& what, float y, Engine::Ref<Engine::Button>& btn,
                       Engine::Ref<Engine::Text>& price, Engine::Ref<GameObject>& max) {
            RectTransform& r = UiBuild::Rect(what, &panel, {860, 200});
            UiBuild::Anchor(r, {0.5f, 1}, {0, y});
            UiBuild::Image(r, {0.22f, 0.25f, 0.35f, 1});
            // The caption is chosen by comparing with "Bag"; every other key gets the speed
            // caption, so a third upgrade needs its own case here.
            PlaceLabel("Label", &r.GetTransform(), {400, 80}, {0, 0.5f}, {230, 0}, 44)
                .SetText(what == "Bag" ? "BAG +1" : "SPEED +1");
            Engine::Button& b = PlaceButton("BtnUpgrade" + what, &r.GetTransform(), {280, 130}, {1, 0.5f},
                                            {-170, 0}, "", kBuy);
            btn = &b;
            price = b.GetGameObject().GetComponentInChildren<Engine::Text>(true);
            // Same size and offset as the upgrade button, so the badge covers it completely when
            // shown.
            RectTransform& m = UiBuild::Rect("Max" + what, &r.GetTransform(), {280, 130});
            UiBuild::Anchor(m, {1, 0.5f}, {-170, 0});
            UiBuild::Image(m, kBadge).SetRaycastTarget(false);
            UiBuild::Label("Text", &m.GetTransform(), {280, 130}, "MAX", 44).SetRaycastTarget(false);
            max = &m.GetGameObject();
        };
        // The offsets are 240 apart and the rows 200 high, which leaves a gap of 40 between them.
        row("Bag", -280, parts.upgradeBagBtn, parts.priceBagTxt, parts.maxBagObj);
        row("Speed", -520, parts.upgradeSpeedBtn, parts.priceSpeedTxt, parts.maxSpeedObj);
        root.AddComponent<UpgradeView>(std::move(parts));
    });
}

void RegisterRebirthPage() {
    RegisterOnce(kPageRebirth, [](GameObject& root) {
        // The title is passed empty because the view writes it through titleTxt.
        Transform& panel = PagePanel(root, "BtnCloseRebirth", "", AdsPlacement::Unset, {940, 1000});
        RebirthViewParts parts;
        parts.sfxSuccess = Sounds().rebirthSuccess;
        // PagePanel returns only the panel, so the label is looked up by name. The result is used
        // without a check, so the name has to match the one PagePanel gives it.
        parts.titleTxt = panel.Find("Title")->GetGameObject().GetComponent<Engine::Text>();
        RectTransform& bar = UiBuild::Rect("Bar", &panel, {800, 60});
        UiBuild::Anchor(bar, {0.5f, 1}, {0, -200});
        UiBuild::Image(bar, {0, 0, 0, 0.5f});
        RectTransform& fill = UiBuild::Full("Fill", &bar.GetTransform());
        Engine::Image& fillImg = UiBuild::Image(fill, {0.9f, 0.3f, 0.45f, 1});
        // A filled image keeps its full rect and draws only a fraction of it, so progress is shown
        // by changing the fill amount and not the width.
        fillImg.SetType(Engine::Image::Type::Filled);
        fillImg.SetFillMethod(Engine::Image::FillMethod::Horizontal);
        parts.fillImg = &fillImg;
        // Created after the fill, so the numbers draw on top of it.
        parts.strengthProgress =
            &PlaceLabel("StrengthProgress", &bar.GetTransform(), {800, 60}, {0.5f, 0.5f}, {0, 0}, 38);
        // The two multipliers form columns at -200 and 200 from the centre, each with a fixed
        // caption above the value the view fills in.
        PlaceLabel("StrengthLabel", &panel, {400, 60}, {0.5f, 1}, {-200, -320}, 38).SetText("STRENGTH");
        parts.strengthMultiTxt = &PlaceLabel("StrengthMulti", &panel, {400, 80}, {0.5f, 1}, {-200, -390}, 56);
        PlaceLabel("CoinLabel", &panel, {400, 60}, {0.5f, 1}, {200, -320}, 38).SetText("COINS");
        parts.coinMultiTxt = &PlaceLabel("CoinMulti", &panel, {400, 80}, {0.5f, 1}, {200, -390}, 56);
        // The tutorial's highlight frame; the rebirth button moves into it.
        RectTransform& tut = UiBuild::Rect("TutorialFrame", &panel, {440, 170});
        UiBuild::Anchor(tut, {0.5f, 0}, {-220, 260});
        UiBuild::Image(tut, {1, 0.9f, 0.3f, 0.5f}).SetRaycastTarget(false);
        tut.GetGameObject().SetActive(false);
        parts.tutObj = &tut.GetGameObject();
        parts.rebirthBtn =
            &PlaceButton("BtnRebirthNow", &panel, {380, 130}, {0.5f, 0}, {-220, 260}, "REBIRTH", kBuy);
        // Offsets of 220 to either side with widths of 380 leave 60 between the two buttons. The
        // caption is empty here and reaches the view as skipTxt.
        Engine::Button& skip = PlaceButton("BtnRebirthSkip", &panel, {380, 130}, {0.5f, 0}, {220, 260}, "",
                                           {0.95f, 0.65f, 0.2f, 1});
        parts.skipBtn = &skip;
        parts.skipTxt = skip.GetGameObject().GetComponentInChildren<Engine::Text>(true);
        root.AddComponent<RebirthView>(std::move(parts));
    });
}

// Registers the two ad reward pages and the item index with its cell. The reward pages are small
// panels with one button each, so they pass their references directly instead of through a parts
// struct.
void RegisterCoinPages() {
    RegisterOnce(kPageMoreCoin, [](GameObject& root) {
        Transform& panel = PagePanel(root, "BtnCloseMoreCoin", "MORE COINS",
                                     AdsPlacement::Popup_MoreCoin_Button_Close, {800, 700});
        // Left empty and handed to MoreCoin, unlike the coin shop's offer below, which is a fixed
        // text.
        Engine::Text& coin = PlaceLabel("Reward", &panel, {700, 120}, {0.5f, 0.5f}, {0, 60}, 80);
        Engine::Button& get =
            PlaceButton("BtnMoreCoinGet", &panel, {420, 140}, {0.5f, 0}, {0, 160}, "WATCH AD", kBuy);
        root.AddComponent<MoreCoin>(Engine::Ref<Engine::Button>(&get), Engine::Ref<Engine::Text>(&coin));
    });
    RegisterOnce(kPageCoinShop, [](GameObject& root) {
        Transform& panel = PagePanel(root, "BtnCloseCoinShop", "COIN SHOP", AdsPlacement::Unset, {800, 700});
        // The view is not given this label, so the wording has to be changed here by hand if the
        // offer changes.
        PlaceLabel("Offer", &panel, {700, 120}, {0.5f, 0.5f}, {0, 60}, 72).SetText("+1K FREE");
        Engine::Button& free =
            PlaceButton("BtnCoinShopFree", &panel, {420, 140}, {0.5f, 0}, {0, 160}, "WATCH AD", kBuy);
        root.AddComponent<CoinShopView>(Engine::Ref<Engine::Button>(&free));
    });
    RegisterOnce("UI/ItemIndexCell", [](GameObject& root) {
        RectTransform& rect = root.AddComponent<RectTransform>();
        rect.SetSizeDelta({860, 130});
        ItemIndexCellParts parts;
        parts.bg = &UiBuild::Image(rect, {0.3f, 0.3f, 0.35f, 1});
        RectTransform& icon = UiBuild::Rect("Icon", &root.GetTransform(), {100, 100});
        UiBuild::Anchor(icon, {0, 0.5f}, {70, 0});
        parts.icon = &UiBuild::Image(icon, {1, 1, 1, 1});
        // A child of the icon and as large as it, so the small text stays centred on the picture
        // wherever the icon is placed.
        parts.iconTxt = &PlaceLabel("IconName", &icon.GetTransform(), {100, 100}, {0.5f, 0.5f}, {0, 0}, 14);
        parts.nameTxt = &PlaceLabel("Name", &root.GetTransform(), {420, 60}, {0, 0.5f}, {360, 20}, 40);
        parts.rarityTxt = &PlaceLabel("Rarity", &root.GetTransform(), {420, 50}, {0, 0.5f}, {360, -30}, 32);
        root.AddComponent<ItemIndexCell>(std::move(parts));
    });
    RegisterOnce(kPageItemIndex, [](GameObject& root) {
        Transform& panel =
            PagePanel(root, "BtnCloseItemIndex", "ITEM INDEX", AdsPlacement::Popup_Index_Button_Close);
        // Only the content is passed on, because the view just fills it with cells. The scroll
        // view keeps working as a component in the hierarchy, and the cast to void marks the
        // unused half of the pair as intended.
        auto [scroll, content] = ScrollList(panel, 1180);
        (void)scroll;
        root.AddComponent<ItemIndexView>("UI/ItemIndexCell", Engine::Ref<Transform>(content));
    });
}

void RegisterSettingsPages() {
    RegisterOnce(kPageSettings, [](GameObject& root) {
        Transform& panel = PagePanel(root, "BtnCloseSettings", "SETTINGS", AdsPlacement::Unset, {900, 1100});
        // Builds one settings row. The name is both the caption and part of the object names, so
        // "Music" gives MusicRow and BtnToggleMusic. The On and Off faces each fill the button and
        // both start active; SettingsToggle, placed on the button itself, receives the two
        // objects. Their raycasts are off so that presses reach the button.
        auto toggle = [&](const std::string& name, SettingsToggle::Type type, float y) {
            RectTransform& row = UiBuild::Rect(name + "Row", &panel, {800, 130});
            UiBuild::Anchor(row, {0.5f, 1}, {0, y});
            PlaceLabel("Label", &row.GetTransform(), {400, 80}, {0, 0.5f}, {200, 0}, 44).SetText(name);
            Engine::Button& b = PlaceButton("BtnToggle" + name, &row.GetTransform(), {240, 110}, {1, 0.5f},
                                            {-130, 0}, "", {0.2f, 0.2f, 0.25f, 1});
            RectTransform& on = UiBuild::Full("On", &b.GetTransform());
            UiBuild::Image(on, kBuy).SetRaycastTarget(false);
            UiBuild::Label("Text", &on.GetTransform(), {240, 110}, "ON", 40).SetRaycastTarget(false);
            RectTransform& off = UiBuild::Full("Off", &b.GetTransform());
            UiBuild::Image(off, {0.55f, 0.25f, 0.25f, 1}).SetRaycastTarget(false);
            UiBuild::Label("Text", &off.GetTransform(), {240, 110}, "OFF", 40).SetRaycastTarget(false);
            b.GetGameObject().AddComponent<SettingsToggle>(type, Engine::Ref<GameObject>(&on.GetGameObject()),
                                                           Engine::Ref<GameObject>(&off.GetGameObject()));
        };
        // Rows of 130 placed 150 apart leave gaps of 20; the sensitivity caption follows at -650.
        toggle("Music", SettingsToggle::Type::Music, -220);
        toggle("Sound", SettingsToggle::Type::Sound, -370);
        toggle("Vibration", SettingsToggle::Type::Vibration, -520);

        SettingsParts parts;
        PlaceLabel("SensitivityLabel", &panel, {800, 60}, {0.5f, 1}, {0, -650}, 40)
            .SetText("LOOK SENSITIVITY");
        // The track is 640 wide and so ends at 320 on each side. The min and max labels are 100
        // wide and centred at 380, so they begin 10 beyond its ends.
        RectTransform& track = UiBuild::Rect("SliderSensitivity", &panel, {640, 50});
        UiBuild::Anchor(track, {0.5f, 1}, {0, -740});
        // This image keeps its raycasts so that presses and drags land on the object that holds
        // the slider; the fill above it has them off.
        UiBuild::Image(track, {0, 0, 0, 0.5f});
        RectTransform& fillArea = UiBuild::Full("FillArea", &track.GetTransform());
        // Full height: the slider moves only the fill's anchors along the track.
        RectTransform& fill = UiBuild::Full("Fill", &fillArea.GetTransform());
        UiBuild::Image(fill, {0.3f, 0.6f, 0.95f, 1}).SetRaycastTarget(false);
        auto& slider = track.GetGameObject().AddComponent<Engine::Slider>();
        // The slider has no handle; the fill is the only part that shows its value.
        slider.SetFillRect(&fill);
        parts.sliderSensitivity = &slider;
        parts.minTxt = &PlaceLabel("Min", &panel, {100, 50}, {0.5f, 1}, {-380, -740}, 34);
        parts.maxTxt = &PlaceLabel("Max", &panel, {100, 50}, {0.5f, 1}, {380, -740}, 34);
        parts.currentTxt = &PlaceLabel("Current", &panel, {200, 50}, {0.5f, 1}, {0, -800}, 38);
        // Added before the home button's handler is made, because the handler needs a reference to
        // it. The parts are moved here, so all labels and the slider must be set by now.
        auto& settings = root.AddComponent<Settings>(std::move(parts));
        Engine::Button& home =
            PlaceButton("BtnHome", &panel, {360, 120}, {0.5f, 0}, {0, 110}, "HOME", {0.45f, 0.5f, 0.6f, 1});
        Engine::Ref<Settings> ref(&settings);
        // The handler holds a Ref and tests it on each click, so a click does nothing once the
        // Settings component is gone.
        home.onClick.Add(&home, [ref] {
            if (Settings* s = ref.Get()) s->BtnHome_OnClick();
        });
    });
    RegisterOnce(kPageRating, [](GameObject& root) {
        Transform& panel =
            PagePanel(root, "BtnCloseRating", "ENJOYING THE GAME?", AdsPlacement::Unset, {860, 700});
        // Both answers go to the Rating component, which gets the buttons as references; no click
        // handler is attached here.
        Engine::Button& good =
            PlaceButton("BtnRateGood", &panel, {320, 130}, {0.5f, 0}, {-180, 160}, "YES!", kBuy);
        Engine::Button& bad = PlaceButton("BtnRateBad", &panel, {320, 130}, {0.5f, 0}, {180, 160},
                                          "NOT REALLY", {0.55f, 0.3f, 0.3f, 1});
        root.AddComponent<Rating>(Engine::Ref<Engine::Button>(&good), Engine::Ref<Engine::Button>(&bad));
    });
}

void RegisterSkinPage() {
    RegisterOnce("UI/SkinCell", [](GameObject& root) {
        RectTransform& rect = root.AddComponent<RectTransform>();
        rect.SetSizeDelta({250, 250});
        UiBuild::Image(rect, {0.25f, 0.28f, 0.38f, 1});
        // The whole cell is the button, with the root's image as its press area. Every graphic
        // added on top has its raycasts off, otherwise it would take the press.
        root.AddComponent<Engine::Button>();
        ShopSkinCellParts parts;
        // Children draw in the order they are created: the selection tint lies under the icon, the
        // lock shade over it, and the equipped mark on top of both.
        RectTransform& selected = UiBuild::Full("Selected", &root.GetTransform());
        UiBuild::Image(selected, {1, 1, 1, 0.35f}).SetRaycastTarget(false);
        parts.objSelected = &selected.GetGameObject();
        RectTransform& icon = UiBuild::Rect("Icon", &root.GetTransform(), {180, 180});
        parts.imgIcon = &UiBuild::Image(icon, {0.8f, 0.7f, 0.55f, 1});
        parts.imgIcon->SetRaycastTarget(false);
        parts.iconTxt = &PlaceLabel("IconName", &icon.GetTransform(), {180, 60}, {0.5f, 0}, {0, 30}, 26);
        RectTransform& locked = UiBuild::Full("Locked", &root.GetTransform());
        UiBuild::Image(locked, {0, 0, 0, 0.5f}).SetRaycastTarget(false);
        parts.objLocked = &locked.GetGameObject();
        RectTransform& equipped = UiBuild::Rect("Equipped", &root.GetTransform(), {70, 70});
        UiBuild::Anchor(equipped, {1, 1}, {-40, -40});
        UiBuild::Image(equipped, kBadge).SetRaycastTarget(false);
        parts.objEquipped = &equipped.GetGameObject();
        root.AddComponent<ShopSkinCell>(std::move(parts));
    });
    RegisterOnce(kPageSkin, [](GameObject& root) {
        Transform& panel = PagePanel(root, "BtnCloseSkin", "SKINS", AdsPlacement::Popup_Skin_Button_Close);
        ShopSkinPreviewParts preview;
        RectTransform& shown = UiBuild::Rect("Preview", &panel, {300, 300});
        UiBuild::Anchor(shown, {0.5f, 1}, {0, -300});
        preview.imgIcon = &UiBuild::Image(shown, {0.8f, 0.7f, 0.55f, 1});
        preview.nameTxt = &PlaceLabel("SkinName", &panel, {700, 70}, {0.5f, 1}, {0, -490}, 48);
        // Buy and free stand side by side: buy reaches from -225 to -5 and free from 0 to 190. The
        // equip button and the equipped mark are centred on the same line and overlap both, so the
        // preview has to choose what is visible.
        Engine::Button& buy =
            PlaceButton("BtnSkinBuy", &panel, {220, 110}, {0.5f, 1}, {-115, -590}, "", kBuy);
        // Buy and free are handed over as RectTransforms, which give access to their position as
        // well as to their objects.
        preview.objPrice = buy.GetGameObject().GetComponent<RectTransform>();
        preview.priceTxt = buy.GetGameObject().GetComponentInChildren<Engine::Text>(true);
        Engine::Button& free = PlaceButton("BtnSkinFree", &panel, {190, 110}, {0.5f, 1}, {95, -590}, "AD",
                                           {0.95f, 0.65f, 0.2f, 1});
        preview.objFree = free.GetGameObject().GetComponent<RectTransform>();
        preview.objEquip =
            &PlaceButton("BtnSkinEquip", &panel, {260, 110}, {0.5f, 1}, {0, -590}, "EQUIP", kEquip)
                 .GetGameObject();
        RectTransform& mark = UiBuild::Rect("SkinEquipped", &panel, {260, 110});
        UiBuild::Anchor(mark, {0.5f, 1}, {0, -590});
        UiBuild::Image(mark, kBadge).SetRaycastTarget(false);
        UiBuild::Label("Text", &mark.GetTransform(), {260, 110}, "EQUIPPED", 32).SetRaycastTarget(false);
        preview.objEquipped = &mark.GetGameObject();

        RectTransform& view = UiBuild::Rect("SkinGrid", &panel, {840, 640});
        UiBuild::Anchor(view, {0.5f, 0}, {0, 360});
        UiBuild::Image(view, {0, 0, 0, 0.2f});
        view.GetGameObject().AddComponent<Engine::RectMask>();
        // Has no layout group or size fitter, unlike the content of ScrollList, because the cells
        // are laid out by the grid component.
        RectTransform& content = UiBuild::Rect("Content", &view.GetTransform(), {840, 0});
        auto& scroll = view.GetGameObject().AddComponent<Engine::ScrollRect>();
        scroll.SetContent(&content);
        scroll.SetHorizontal(false);
        // Sits on the same object as the ScrollRect and is added after it has its content.
        auto& grid = view.GetGameObject().AddComponent<Engine::RecyclingGridView>();
        Engine::GridViewLayout layout;
        // Three columns of 250 with two gaps of 20 and 10 of padding on both sides take 810, which
        // fits the view's width of 840. The cell size repeats the one set in the cell template, so
        // change them together.
        layout.columns = 3;
        layout.cellSize = {250, 250};
        layout.spacing = {20, 20};
        layout.padding = {10, 10, 10, 10};
        grid.SetLayout(layout);
        // Lives on the grid's object, not on the page root. It has to exist before the preview is
        // added, since the preview receives a pointer to it.
        auto& shop = view.GetGameObject().AddComponent<ShopSkin>(
            "UI/SkinCell", Engine::Ref<Engine::RecyclingGridView>(&grid));
        preview.shopSkin = &shop;
        root.AddComponent<ShopSkinPreview>(std::move(preview));
    });
}

}  // namespace

// The order of the calls is free, as cells are named by string and looked up apart from
// registration. A template registered under one of these names beforehand is kept, so a custom one
// has to be registered before this call.
void RegisterPageTemplates() {
    RegisterSkinPage();
    RegisterSpreadTemplates();
    RegisterShopPages();
    RegisterRebirthPage();
    RegisterCoinPages();
    RegisterSettingsPages();
}

}  // namespace Game::Scenes

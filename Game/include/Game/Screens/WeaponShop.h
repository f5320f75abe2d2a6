#pragma once
// The pickaxe and aura shop pages: one cell per entry of the weapon factory, each locked (buy), owned
// (equip) or equipped (badge); cells keep each other in step through their class's static equipped event.
#include <cstdint>
#include <string>

#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/ScrollRect.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoBase.h>

#include <Game/Config/ContentConfigs.h>

namespace Game {

// What a shop cell template carries. The frame is coloured by rarity (or the aura's own colour).
struct ShopCellParts {
    Engine::Ref<Engine::Image> bg;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> nameTxt;
    Engine::Ref<Engine::Text> rarityTxt;
    Engine::Ref<Engine::Text> strengthTxt;
    Engine::Ref<Engine::Text> priceTxt;
    Engine::Ref<Engine::Text> rebirthTxt;
    Engine::Ref<Engine::Button> buyBtn;
    Engine::Ref<Engine::Button> equipBtn;
    Engine::Ref<Engine::GameObject> equippedObj;
    Engine::Ref<Engine::GameObject> lockedObj;
};

// The three looks of a cell: locked with a buy button, owned with an equip button, or equipped.
void ShowCellState(const ShopCellParts& parts, bool unlocked, bool equipped);

class WeaponCell : public Ketterbol::Core::MonoBase {
public:
    static inline Engine::Event<std::string> EventWeaponEquipped;
    static constexpr float kTutorialDelay = 0.25f;

    explicit WeaponCell(ShopCellParts parts) : parts_(std::move(parts)) {}

    void Construct(const WeaponConfig& config, int32_t index);
    void Equipped();
    void UnlockSuccess();
    void BtnBuy_OnClick();
    void BtnEquip_OnClick() { Equipped(); }
    void OnOtherWeaponEquipped(const std::string& name);

    const WeaponConfig& Config() const { return config_; }
    int32_t Index() const { return index_; }
    bool IsUnlocked() const { return isUnlocked_; }
    double Price() const { return price_; }
    const ShopCellParts& Parts() const { return parts_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    ShopCellParts parts_;
    WeaponConfig config_;
    int32_t index_ = 0;
    bool isUnlocked_ = false;
    double price_ = 0;
};

class AuraCell : public Ketterbol::Core::MonoBase {
public:
    static inline Engine::Event<std::string> EventAuraEquipped;

    explicit AuraCell(ShopCellParts parts) : parts_(std::move(parts)) {}

    void Construct(const AuraConfig& config);
    void Equipped();
    void UnlockSuccess();
    void BtnBuy_OnClick();
    void BtnEquip_OnClick() { Equipped(); }
    void OnOtherAuraEquipped(const std::string& name);

    const AuraConfig& Config() const { return config_; }
    bool IsUnlocked() const { return isUnlocked_; }
    const ShopCellParts& Parts() const { return parts_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    ShopCellParts parts_;
    AuraConfig config_;
    bool isUnlocked_ = false;
    double price_ = 0;
};

// An older pickaxe cell kept for scene wiring: it only switches its own buttons when equipped.
class UpgradeWeaponCell : public Ketterbol::Core::MonoBase {
public:
    explicit UpgradeWeaponCell(ShopCellParts parts) : parts_(std::move(parts)) {}

    void Construct(const WeaponConfig& config);
    void Equipped();
    void UnlockSuccess();
    void BtnBuy_OnClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    ShopCellParts parts_;
    WeaponConfig config_;
    bool isUnlocked_ = false;
    double price_ = 0;
};

struct ShopViewParts {
    TemplateRef cellPrefab;
    Engine::Ref<Engine::Transform> content;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::GameObject> bgTut;  // the pickaxe page's tutorial backdrop
};

// A shop page: builds one cell per entry on its first frame.
class ShopView : public Ketterbol::Core::MonoBase {
public:
    explicit ShopView(ShopViewParts parts) : parts_(std::move(parts)) {}

    virtual void Init() = 0;
    // Destroys every cell of the content.
    void RemoveContent();

protected:
    void Start() override;

    ShopViewParts parts_;
};

class WeaponView : public ShopView {
public:
    using ShopView::ShopView;
    void Init() override;
    Engine::GameObject* bgTut() const { return parts_.bgTut.Get(); }
};

class AuraView : public ShopView {
public:
    using ShopView::ShopView;
    void Init() override;
};

}  // namespace Game

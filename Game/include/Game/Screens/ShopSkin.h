#pragma once
// The skin shop: a recycling grid of every skin from the cheapest to the dearest and a preview of the
// selected one with the buttons that fit its state (buy for coins, unlock by a rewarded ad, equip, or the
// equipped mark).
#include <functional>
#include <string>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/GridView.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoBase.h>

#include <Game/Config/ContentConfigs.h>

namespace Game {

struct ShopSkinCellData {
    explicit ShopSkinCellData(const CharacterSkinConfig& c) : config(&c) {}
    const CharacterSkinConfig* config;
};

struct ShopSkinContext {
    int32_t selectedIndex = -1;
    std::function<void(int)> onCellSelected;
};

struct ShopSkinCellParts {
    Engine::Ref<Engine::GameObject> objEquipped;
    Engine::Ref<Engine::GameObject> objLocked;
    Engine::Ref<Engine::GameObject> objSelected;
    Engine::Ref<Engine::Image> imgIcon;
    Engine::Ref<Engine::Text> iconTxt;  // the thumbnail's name
};

class ShopSkinCell : public Engine::Behaviour {
public:
    explicit ShopSkinCell(ShopSkinCellParts parts) : parts_(std::move(parts)) {}

    // Once, when the grid makes the cell: its button reports the cell's index to the context.
    void Initialize(ShopSkinContext& context);
    void SetIndex(int index) { index_ = index; }
    int Index() const { return index_; }
    void UpdateContent(const ShopSkinCellData& data);

protected:
    void OnDestroy() override;

private:
    ShopSkinCellParts parts_;
    ShopSkinContext* context_ = nullptr;
    int index_ = -1;
};

class ShopSkin : public Ketterbol::Core::MonoBase {
public:
    static constexpr float kScrollDuration = 0.3f;

    ShopSkin(TemplateRef prefab, Engine::Ref<Engine::RecyclingGridView> grid)
        : prefab_(std::move(prefab)), grid_(grid) {}

    void UpdateSelection(int index);
    void ScrollTo(int index, float duration, Engine::Ease easing);
    void JumpTo(int index);
    void ForceRefresh();
    const std::vector<CharacterSkinConfig>& Skins() const { return skins_; }
    const ShopSkinContext& Context() const { return context_; }

    Engine::Event<const CharacterSkinConfig&> eventSelected;

protected:
    void Start() override;

private:
    TemplateRef prefab_;
    Engine::Ref<Engine::RecyclingGridView> grid_;
    std::vector<CharacterSkinConfig> skins_;
    std::vector<ShopSkinCellData> items_;
    ShopSkinContext context_;
};

struct ShopSkinPreviewParts {
    Engine::Ref<Engine::Image> imgIcon;
    Engine::Ref<Engine::Text> nameTxt;
    Engine::Ref<Engine::Text> priceTxt;
    Engine::Ref<Engine::RectTransform> objFree;   // the rewarded-ad unlock button
    Engine::Ref<Engine::RectTransform> objPrice;  // the buy button
    Engine::Ref<Engine::GameObject> objEquip;
    Engine::Ref<Engine::GameObject> objEquipped;
    Engine::Ref<ShopSkin> shopSkin;
};

class ShopSkinPreview : public Ketterbol::Core::MonoBase {
public:
    explicit ShopSkinPreview(ShopSkinPreviewParts parts) : parts_(std::move(parts)) {}

    void Setup(const CharacterSkinConfig& config);
    void Equip();
    void UnlockSuccess();
    void BtnBuy_OnClick();
    void BtnFree_OnClick();
    const CharacterSkinConfig* Shown() const { return config_ ? &*config_ : nullptr; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    ShopSkinPreviewParts parts_;
    std::optional<CharacterSkinConfig> config_;
};

}  // namespace Game

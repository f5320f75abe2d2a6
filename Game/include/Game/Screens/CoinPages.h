#pragma once
// The more-coin page (a rewarded ad for sixty times the best item found), the coin shop (a rewarded ad for
// 1000 coins, saved at once) and the item index (every loot item, its icon once collected).
#include <Engine/Core/Object.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoBase.h>

#include <Game/Config/ContentConfigs.h>

namespace Game {

class MoreCoin : public Ketterbol::Core::MonoBase {
public:
    static constexpr double kRewardFactor = 60;

    MoreCoin(Engine::Ref<Engine::Button> getBtn, Engine::Ref<Engine::Text> coinTxt)
        : getBtn_(getBtn), coinTxt_(coinTxt) {}

    void BtnGet_OnClick();
    double Coin() const { return coin_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Button> getBtn_;
    Engine::Ref<Engine::Text> coinTxt_;
    double coin_ = 0;
};

class CoinShopView : public Ketterbol::Core::MonoBase {
public:
    static constexpr double kFreeCoins = 1000;

    explicit CoinShopView(Engine::Ref<Engine::Button> btnFree) : btnFree_(btnFree) {}
    void BtnFree_OnClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Button> btnFree_;
};

struct ItemIndexCellParts {
    Engine::Ref<Engine::Image> bg;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> iconTxt;  // the icon's name (the locked one before the item is collected)
    Engine::Ref<Engine::Text> nameTxt;
    Engine::Ref<Engine::Text> rarityTxt;
};

class ItemIndexCell : public Engine::Behaviour {
public:
    explicit ItemIndexCell(ItemIndexCellParts parts) : parts_(std::move(parts)) {}

    void Construct(const ItemConfig& config);
    // The frame of the item's rarity: its rarity colour, darkened.
    Engine::Color GetSprite() const;
    const ItemConfig& Config() const { return config_; }

private:
    ItemIndexCellParts parts_;
    ItemConfig config_;
};

class ItemIndexView : public Ketterbol::Core::MonoBase {
public:
    ItemIndexView(TemplateRef itemPrefab, Engine::Ref<Engine::Transform> content)
        : itemPrefab_(std::move(itemPrefab)), content_(content) {}

    void Init();
    void RemoveContent();

protected:
    void Start() override;

private:
    TemplateRef itemPrefab_;
    Engine::Ref<Engine::Transform> content_;
};

}  // namespace Game

/*
 * Gathers the game's balance numbers and the per-rarity looks in one settings asset. Callers read
 * the numbers and masks through static accessors on `Current()`, while a rarity's colour or effect
 * is looked up through instance methods that choose among the separate fields. Look sensitivity is
 * the one value with a setter here, which writes through `Mutable()`. `Fields` lists every member
 * under its asset key, so a new setting needs a member, a key and usually an accessor.
 */
#pragma once
// Tuning numbers, rarity colours and effects, and layer masks.
#include <cstdint>
#include <string_view>

#include <Engine/Math/Color.h>

#include <Game/Config/ContentConfigs.h>
#include <Game/Config/SettingsAsset.h>

namespace Game {

class FactoryConfig : public SettingsAsset<FactoryConfig> {
public:
    static constexpr std::string_view kShortName = "FactoryConfig";
    static constexpr std::string_view kQualifiedName = "Game.FactoryConfig";

    float controlLookSensity_ = 0.06f;
    // The start and growth pairs are tuned together: a growth number has no effect by itself, it
    // scales what the start value sets. Start values are doubles, and a float growth is widened to
    // double when the two are combined.
    double strengthRibirthStart_ = 14000.0;
    double strengthRibirthGrowth_ = 21.0;
    double upgradeBagPriceBase_ = 40.0;
    float upgradeBagPriceGrowth_ = 4.0f;
    // Despite the field name this is a price: it is read through `UpgradeSpeedPriceBase()`, next
    // to the growth returned by `UpgradeSpeedPriceGrowth()`.
    double upgradeBagSpeedBase_ = 60.0;
    float upgradeBagSpeedGrowth_ = 3.5f;
    double hpMineStart_ = 20.0;
    float hpMineGrowth_ = 7.5f;
    // One colour per rarity, in enumeration order. White until the asset says otherwise.
    Engine::Color commonColor_ = Engine::Color::White();
    // With Common at 0, this is rarity 1, and the fields count on from here to Celestial at 10;
    // for example, 5 is Mythic and 8 is Secret. A new rarity needs a field here, a key in `Fields`
    // and a place in the colour lookup.
    Engine::Color uncommonColor_ = Engine::Color::White();
    Engine::Color rareColor_ = Engine::Color::White();
    Engine::Color epicColor_ = Engine::Color::White();
    Engine::Color legendaryColor_ = Engine::Color::White();
    Engine::Color mythicColor_ = Engine::Color::White();
    Engine::Color godlyColor_ = Engine::Color::White();
    Engine::Color divineColor_ = Engine::Color::White();
    Engine::Color secretColor_ = Engine::Color::White();
    Engine::Color ogColor_ = Engine::Color::White();
    Engine::Color celestialColor_ = Engine::Color::White();
    TemplateRef vfxCommon_;
    TemplateRef vfxUncommon_;
    TemplateRef vfxRare_;
    TemplateRef vfxEpic_;
    TemplateRef vfxLegendary_;
    TemplateRef vfxMythic_;
    // Serves five of the eleven rarities, Godly, Divine, Secret, OG and Celestial, so changing
    // this name changes the effect of them all.
    TemplateRef vfxSecret_;
    // A mask has one bit per layer, so the default 0 selects no layer, and a query using it hits
    // nothing until the asset supplies a value.
    int32_t layerMaskDefault_ = 0;
    int32_t layerMaskCharacter_ = 0;

    // The colour of a rarity; the Common colour for any value outside 1..10.
    Engine::Color GetColorRarity(RarityType rarity) const;
    // Common to Mythic have their own effect; Godly and above (and any other value) share the Secret one.
    const TemplateRef& GetVfxRarity(RarityType rarity) const;

    static float ControlLookSensity() { return Current().controlLookSensity_; }
    // Stores the value as given, without limiting its range, so the caller must keep it sensible.
    // The change goes into the settings object itself and is not confined to the caller.
    static void SetControlLookSensity(float value) { Mutable().controlLookSensity_ = value; }
    static double StrengthBase() { return Current().strengthRibirthStart_; }
    static double StrengthGrowth() { return Current().strengthRibirthGrowth_; }
    static double UpgradeBagPriceBase() { return Current().upgradeBagPriceBase_; }
    static float UpgradeBagPriceGrowth() { return Current().upgradeBagPriceGrowth_; }
    static double UpgradeSpeedPriceBase() { return Current().upgradeBagSpeedBase_; }
    static float UpgradeSpeedPriceGrowth() { return Current().upgradeBagSpeedGrowth_; }
    static double HpMineStart() { return Current().hpMineStart_; }
    static float HpMineGrowth() { return Current().hpMineGrowth_; }
    static int32_t LayerMaskDefault() { return Current().layerMaskDefault_; }
    static int32_t LayerMaskCharacter() { return Current().layerMaskCharacter_; }

    // Each key must match the asset's spelling exactly, including forms such as "Ribirth" and
    // "Sensity"; correcting one here alone would detach the member from its stored value.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("_controlLookSensity", s.controlLookSensity_);
        v("_strengthRibirthStart", s.strengthRibirthStart_);
        v("_strengthRibirthGrowth", s.strengthRibirthGrowth_);
        v("_upgradeBagPriceBase", s.upgradeBagPriceBase_);
        v("_upgradeBagPriceGrowth", s.upgradeBagPriceGrowth_);
        v("_upgradeBagSpeedBase", s.upgradeBagSpeedBase_);
        v("_upgradeBagSpeedGrowth", s.upgradeBagSpeedGrowth_);
        v("_hpMineStart", s.hpMineStart_);
        v("_hpMineGrowth", s.hpMineGrowth_);
        v("_commonColor", s.commonColor_);
        v("_uncommonColor", s.uncommonColor_);
        v("_rareColor", s.rareColor_);
        v("_epicColor", s.epicColor_);
        v("_legendaryColor", s.legendaryColor_);
        v("_mythicColor", s.mythicColor_);
        v("_godlyColor", s.godlyColor_);
        v("_divineColor", s.divineColor_);
        v("_secretColor", s.secretColor_);
        v("_ogColor", s.ogColor_);
        v("_celestialColor", s.celestialColor_);
        v("_vfxCommon", s.vfxCommon_);
        v("_vfxUncommon", s.vfxUncommon_);
        v("_vfxRare", s.vfxRare_);
        v("_vfxEpic", s.vfxEpic_);
        v("_vfxLegendary", s.vfxLegendary_);
        v("_vfxMythic", s.vfxMythic_);
        v("_vfxSecret", s.vfxSecret_);
        v("_layerMaskDefault", s.layerMaskDefault_);
        v("_layerMaskCharacter", s.layerMaskCharacter_);
    }
};

}  // namespace Game

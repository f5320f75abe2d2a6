/*
 * Maps a rarity to its configured colour and effect template through two switches whose default
 * branches also catch values outside the enum.
 */
#include <Game/Config/FactoryConfig.h>

namespace Game {

Engine::Color FactoryConfig::GetColorRarity(RarityType rarity) const {
    switch (rarity) {
        case RarityType::Uncommon:
            return uncommonColor_;
        case RarityType::Rare:
            return rareColor_;
        case RarityType::Epic:
            return epicColor_;
        case RarityType::Legendary:
            return legendaryColor_;
        case RarityType::Mythic:
            return mythicColor_;
        case RarityType::Godly:
            return godlyColor_;
        case RarityType::Divine:
            return divineColor_;
        case RarityType::Secret:
            return secretColor_;
        case RarityType::OG:
            return ogColor_;
        case RarityType::Celestial:
            return celestialColor_;
        // Common has no case of its own and lands here.
        default:
            return commonColor_;
    }
}

// Returns a reference to a member, so it is valid only as long as this config object.
const TemplateRef& FactoryConfig::GetVfxRarity(RarityType rarity) const {
    switch (rarity) {
        case RarityType::Common:
            return vfxCommon_;
        case RarityType::Uncommon:
            return vfxUncommon_;
        case RarityType::Rare:
            return vfxRare_;
        case RarityType::Epic:
            return vfxEpic_;
        case RarityType::Legendary:
            return vfxLegendary_;
        case RarityType::Mythic:
            return vfxMythic_;
        // Besides Secret this serves Godly, Divine, OG and Celestial, which have no effect field
        // of their own.
        default:
            return vfxSecret_;
    }
}

}  // namespace Game

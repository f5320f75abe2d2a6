#pragma once
// Content records: one loot item, pickaxe, aura, skin or level. The factory lists hold them.
//
// Templates, sprites, effects and addressable models are referenced by name; the scene code resolves
// the names when it builds objects (a missing name is a logged error there, not here).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <Engine/Assets/JsonFields.h>

#include <Game/Config/RarityType.h>

namespace Game {

class CharacterSkinData;

using TemplateRef = std::string;  // a registered template's name
using SpriteRef = std::string;
using PageRef = std::string;     // a page template's name
using AddressRef = std::string;  // an addressable asset's key

struct ItemConfig {
    std::string itemName;  // key of the item everywhere: bag, discovery entries, sale
    RarityType rarityType = RarityType::Common;
    TemplateRef prefab;
    SpriteRef icon;
    SpriteRef iconLock;
    int32_t mineLevel = 0;  // the level index whose spawn points may hold it
    float tier = 1.0f;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("itemName", s.itemName);
        v("rarityType", s.rarityType);
        v("prefab", s.prefab);
        v("icon", s.icon);
        v("iconLock", s.iconLock);
        v("mineLevel", s.mineLevel);
        v("tier", s.tier);
    }
};

struct WeaponConfig {
    std::string weaponName;  // key
    RarityType rarityType = RarityType::Common;
    TemplateRef prefab;
    SpriteRef icon;
    int32_t rebirthReq = 0;  // rebirth level shown as required

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("weaponName", s.weaponName);
        v("rarityType", s.rarityType);
        v("prefab", s.prefab);
        v("icon", s.icon);
        v("rebirthReq", s.rebirthReq);
    }
};

struct AuraConfig {
    std::string auraName;  // key
    TemplateRef prefab;
    SpriteRef icon;
    SpriteRef bg;
    float strengthMultiplier = 0.0f;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("auraName", s.auraName);
        v("prefab", s.prefab);
        v("icon", s.icon);
        v("bg", s.bg);
        v("strengthMultiplier", s.strengthMultiplier);
    }
};

// A skin is known everywhere by its asset name (`name`), not by `skinName`, which is only shown.
class CharacterSkinConfig {
public:
    std::string name;  // the asset's name
    std::string skinName;
    bool isUnlockByAds = false;
    bool isUnlockByGem = false;
    double price = 0.0;  // in coins

    const SpriteRef& Thumbnail() const { return thumbnail_; }
    const AddressRef& Prefab() const { return prefab_; }

    // The saved unlock entry of this skin, looked up at first use and kept (looked up again when the
    // record it came from has been replaced, e.g. by a new runtime).
    CharacterSkinData& Data() const;
    bool IsPlayerCurrentSkin() const;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("name", s.name);
        v("_thumbnail", s.thumbnail_);
        v("_prefab", s.prefab_);
        v("skinName", s.skinName);
        v("isUnlockByAds", s.isUnlockByAds);
        v("isUnlockByGem", s.isUnlockByGem);
        v("price", s.price);
    }

    void SetThumbnail(SpriteRef thumbnail) { thumbnail_ = std::move(thumbnail); }
    void SetPrefab(AddressRef prefab) { prefab_ = std::move(prefab); }

private:
    SpriteRef thumbnail_;
    AddressRef prefab_;
    mutable std::shared_ptr<CharacterSkinData> data_;
    mutable uint64_t dataLoadId_ = 0;
};

struct LevelConfig {
    template <class Self, class V>
    static void Fields(Self&, V&) {}
};

}  // namespace Game

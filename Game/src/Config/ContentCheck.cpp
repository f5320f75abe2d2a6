/*
 * Loads the game's settings files one after another and collects every problem found as a list of
 * issues instead of stopping at the first. CheckContent hands the work to a short-lived Checker,
 * whose Run pairs a Load with the matching Check method. Load reads the typed asset and also keeps
 * the raw JSON, because only the raw form shows which keys were misspelt or left out. Both the
 * asset name and the raw JSON are shared members that the next Load overwrites, so an asset must
 * be checked before another one is loaded. The small helpers add issues through Issue, which
 * stamps them with the current asset name.
 */
#include <Game/Config/ContentCheck.h>

#include <algorithm>
#include <map>
#include <optional>

#include <fmt/format.h>

#include <Game/Config/FactoryAudio.h>
#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/FactoryMaterial.h>
#include <Game/Config/FactoryPrefab.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Config/Formulas.h>

namespace Game {

namespace {

// One instance serves one run: Run moves the issue list out at the end, so a second call would not
// start from a defined state.
class Checker {
public:
    // The options are kept by reference, so the caller's object must outlive the Checker; the root
    // path is owned.
    Checker(std::filesystem::path root, const ContentCheckOptions& options)
        : root_(std::move(root)), options_(options) {}

    std::vector<ContentIssue> Run() {
        // A Check method runs only when its asset loaded, so it can rely on asset_ and raw_
        // describing that same file. A failed load has already left its own issue and does not
        // stop the later assets.
        if (auto c = Load<FactoryConfig>()) CheckConfig(*c);
        if (auto i = Load<FactoryItem>()) CheckItems(*i);
        if (auto w = Load<FactoryWeapon>()) CheckWeapons(*w);
        if (auto c = Load<FactoryCharacter>()) CheckCharacters(*c);
        if (auto p = Load<FactoryPrefab>()) CheckPrefabs(*p);
        // No Check method follows for these two: they are tested for presence, readable values and
        // unknown top-level keys only.
        Load<FactoryAudio>();
        Load<FactoryMaterial>();
        return std::move(issues_);
    }

private:
    // Turns a missing file or a ContentError into an issue and an empty optional, so the caller
    // needs no error handling of its own.
    template <class T>
    std::optional<T> Load() {
        // Set before anything can fail, since Issue reads it to name the asset, even for a missing
        // file.
        asset_ = T::kQualifiedName;
        const auto file = root_ / (SettingsAsset<T>::ResourcePath() + ".json");
        if (!std::filesystem::exists(file)) {
            Issue("", fmt::format("missing file {}", file.string()));
            return std::nullopt;
        }
        try {
            T asset = LoadSettingsFile<T>(file);
            // The file is read a second time because the typed asset no longer tells a key that
            // was left out from one that was written with the default value.
            raw_ = nlohmann::json::parse(Detail::ReadWholeFile(file));
            UnknownKeys<T>(raw_, "");
            return asset;
        } catch (const Json::ContentError& e) {
            // The path starts with the file name; the asset name already says which file it is.
            const auto& path = e.Path();
            // The search starts after the file name's length, so the dot in ".json" is not
            // mistaken for the first separator. For a file Items.json,
            // "Items.json._itemConfigs[0].tier" becomes "_itemConfigs[0].tier". A leading "[" is
            // kept while a leading "." is dropped, and a path shorter than the file name gives no
            // position at all.
            const auto dot = path.find_first_of(".[", file.filename().string().size());
            Issue(dot == std::string::npos ? "" : path.substr(dot + (path[dot] == '.' ? 1 : 0)), e.Message());
            return std::nullopt;
        }
    }

    // Keys that no field reads are almost always typos that silently keep a default.
    template <class T>
    void UnknownKeys(const nlohmann::json& j, const std::string& where) {
        // A value of another type has no keys to compare, so it is passed over here.
        if (!j.is_object()) return;
        const auto known = Json::Keys<T>();
        // Looks at one level only; nested lists and objects need their own call with their own
        // element type.
        for (const auto& [key, value] : j.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                Issue(Json::JoinPath(where, key), "unknown key (misspelt? it is ignored)");
            }
        }
    }

    template <class T>
    // The list under `key` of `object`; nothing to check when it is absent or no list.
    void UnknownKeysInList(const nlohmann::json& object, const std::string& key) {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_array()) return;
        // The index goes into the path, so a bad key in the third entry is reported under
        // "_itemConfigs[2]".
        for (size_t i = 0; i < it->size(); ++i) UnknownKeys<T>((*it)[i], fmt::format("{}[{}]", key, i));
    }

    // An empty path means the issue concerns the whole file, and the message then stands without a
    // prefix.
    void Issue(std::string path, std::string message) {
        issues_.push_back({asset_, path.empty() ? std::move(message) : path + ": " + message});
    }

    void NotEmpty(const std::string& path, const std::string& value, const char* what) {
        if (value.empty()) Issue(path, fmt::format("no {} given", what));
    }

    // Without a templateExists callback in the options only the presence of the name is tested, so
    // the check also works where no template registry is at hand.
    void TemplateKnown(const std::string& path, const std::string& name) {
        if (name.empty()) {
            Issue(path, "no template given");
        } else if (options_.templateExists && !options_.templateExists(name)) {
            Issue(path, fmt::format("template \"{}\" is not registered", name));
        }
    }

    // Names are keys: each must be given and unique.
    template <class C>
    void UniqueNames(const std::vector<C>& list, const std::string& listKey, const char* nameKey,
                     std::string C::*name) {
        // Maps a name to the index where it first appeared. emplace leaves an existing entry
        // alone, so for the names A, B, A, A both [2] and [3] are reported as "first at [0]".
        std::map<std::string, size_t> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto path = fmt::format("{}[{}].{}", listKey, i, nameKey);
            const auto& n = list[i].*name;
            if (n.empty()) {
                Issue(path, "no name given");
                // Empty names stay out of the map, otherwise two of them would also be reported as
                // duplicates of each other.
                continue;
            }
            const auto [it, added] = seen.emplace(n, i);
            if (!added) Issue(path, fmt::format("duplicate name \"{}\", first at [{}]", n, it->second));
        }
    }

    void Positive(const std::string& path, double value) {
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // reported too.
        if (!(value > 0.0)) Issue(path, fmt::format("must be above 0, is {}", value));
    }

    void CheckConfig(const FactoryConfig& c) {
        const auto& raw = raw_;
        Positive("_strengthRibirthStart", c.strengthRibirthStart_);
        Positive("_strengthRibirthGrowth", c.strengthRibirthGrowth_);
        Positive("_upgradeBagPriceBase", c.upgradeBagPriceBase_);
        Positive("_upgradeBagPriceGrowth", c.upgradeBagPriceGrowth_);
        Positive("_upgradeBagSpeedBase", c.upgradeBagSpeedBase_);
        Positive("_upgradeBagSpeedGrowth", c.upgradeBagSpeedGrowth_);
        Positive("_hpMineStart", c.hpMineStart_);
        Positive("_hpMineGrowth", c.hpMineGrowth_);
        // Colours are looked up by key in the raw JSON, since a parsed colour does not reveal
        // whether the file supplied it.
        for (const char* key :
             {"_commonColor", "_uncommonColor", "_rareColor", "_epicColor", "_legendaryColor", "_mythicColor",
              "_godlyColor", "_divineColor", "_secretColor", "_ogColor", "_celestialColor"}) {
            if (!raw.contains(key)) Issue(key, "no rarity colour given");
        }
        // Seven rarities have an effect field of their own. Godly, Divine, OG and Celestial have
        // no row because FactoryConfig::GetVfxRarity gives them the Secret effect.
        const std::pair<const char*, const TemplateRef*> vfx[] = {
            {"_vfxCommon", &c.vfxCommon_}, {"_vfxUncommon", &c.vfxUncommon_},   {"_vfxRare", &c.vfxRare_},
            {"_vfxEpic", &c.vfxEpic_},     {"_vfxLegendary", &c.vfxLegendary_}, {"_vfxMythic", &c.vfxMythic_},
            {"_vfxSecret", &c.vfxSecret_},
        };
        for (const auto& [key, name] : vfx) TemplateKnown(key, *name);
        if (c.layerMaskDefault_ == 0)
            Issue("_layerMaskDefault", "no ground layer: the fall detector would see nothing");
    }

    void CheckItems(const FactoryItem& f) {
        UnknownKeysInList<ItemConfig>(raw_, "_itemConfigs");
        const auto& items = f.itemConfigs_;
        // Stops here on an empty list, so that one issue is reported and not a further one for
        // each level without loot.
        if (items.empty()) {
            Issue("_itemConfigs", "the loot list is empty");
            return;
        }
        UniqueNames(items, "_itemConfigs", "itemName", &ItemConfig::itemName);
        // Indexed by the level itself, so slot 0 stays unused. The max keeps a negative mineLevels
        // from turning into a huge size_t.
        std::vector<bool> levelHasLoot(static_cast<size_t>(std::max(options_.mineLevels, 0)), false);
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            const auto at = fmt::format("_itemConfigs[{}]", i);
            TemplateKnown(at + ".prefab", item.prefab);
            NotEmpty(at + ".icon", item.icon, "icon");
            NotEmpty(at + ".iconLock", item.iconLock, "locked icon");
            Positive(at + ".tier", item.tier);
            // Valid levels run from 1 to mineLevels - 1: with mineLevels 5, levels 1 to 4 pass
            // while 0 and 5 are reported. The same test keeps the index into levelHasLoot within
            // bounds.
            if (item.mineLevel < 1 || item.mineLevel >= options_.mineLevels) {
                Issue(at + ".mineLevel",
                      fmt::format("level {} has no loot spawn points (loot sits on levels 1 to {})",
                                  item.mineLevel, options_.mineLevels - 1));
            } else {
                levelHasLoot[static_cast<size_t>(item.mineLevel)] = true;
            }
        }
        // Runs after all items have been seen, because any of them may supply the loot for a
        // level.
        for (int level = 1; level < options_.mineLevels; ++level) {
            if (!levelHasLoot[static_cast<size_t>(level)]) {
                Issue("_itemConfigs", fmt::format("no loot item on level {}", level));
            }
        }
    }

    void CheckWeapons(const FactoryWeapon& f) {
        const auto& raw = raw_;
        UnknownKeysInList<WeaponConfig>(raw, "_weaponConfigs");
        UnknownKeysInList<AuraConfig>(raw, "_auraConfigs");
        // The tutorial sells one item for 25 coins and buys the second pickaxe with them.
        if (f.weaponConfigs_.size() < 2) {
            Issue("_weaponConfigs",
                  fmt::format("{} pickaxe(s); the tutorial needs at least 2", f.weaponConfigs_.size()));
        }
        // FactoryWeapon looks entries up by name and stops at the first match, so a second entry
        // with the same name could never be found that way.
        UniqueNames(f.weaponConfigs_, "_weaponConfigs", "weaponName", &WeaponConfig::weaponName);
        for (size_t i = 0; i < f.weaponConfigs_.size(); ++i) {
            const auto at = fmt::format("_weaponConfigs[{}]", i);
            TemplateKnown(at + ".prefab", f.weaponConfigs_[i].prefab);
            NotEmpty(at + ".icon", f.weaponConfigs_[i].icon, "icon");
            // New games start at rebirth level 1 (DataGame::Init), so a requirement of 1 is
            // already met at the start.
            if (f.weaponConfigs_[i].rebirthReq < 1) Issue(at + ".rebirthReq", "rebirth levels start at 1");
        }
        // Computer miners draw a random aura.
        if (f.auraConfigs_.empty()) Issue("_auraConfigs", "the aura list is empty");
        UniqueNames(f.auraConfigs_, "_auraConfigs", "auraName", &AuraConfig::auraName);
        for (size_t i = 0; i < f.auraConfigs_.size(); ++i) {
            const auto at = fmt::format("_auraConfigs[{}]", i);
            TemplateKnown(at + ".prefab", f.auraConfigs_[i].prefab);
            NotEmpty(at + ".icon", f.auraConfigs_[i].icon, "icon");
            Positive(at + ".strengthMultiplier", f.auraConfigs_[i].strengthMultiplier);
        }
    }

    void CheckCharacters(const FactoryCharacter& f) {
        const auto& raw = raw_;
        UnknownKeysInList<CharacterSkinConfig>(raw, "_skinNormal");
        // This skin is a single object and not a list, so its keys are compared directly; raw is
        // const, hence the contains test before the lookup.
        if (raw.contains("_skinBrindlecap"))
            UnknownKeys<CharacterSkinConfig>(raw["_skinBrindlecap"], "_skinBrindlecap");
        // DataCharacterSkin::Init unlocks the first entry on each load and selects it when no skin
        // is chosen yet, which is why the order of this list matters.
        if (f.skinNormal_.empty()) {
            Issue("_skinNormal", "the skin list is empty; the first skin is the starting skin");
            return;
        }
        UniqueNames(f.skinNormal_, "_skinNormal", "name", &CharacterSkinConfig::name);
        for (size_t i = 0; i < f.skinNormal_.size(); ++i) {
            const auto& skin = f.skinNormal_[i];
            const auto at = fmt::format("_skinNormal[{}]", i);
            NotEmpty(at + "._prefab", skin.Prefab(), "model address");
            NotEmpty(at + "._thumbnail", skin.Thumbnail(), "thumbnail");
            NotEmpty(at + ".skinName", skin.skinName, "shown name");
            // The two price tests are independent: a price of -5 on a skin with isUnlockByGem
            // gives two issues, while a price of 0 is accepted when that flag is off.
            if (skin.price < 0.0) Issue(at + ".price", "a price cannot be negative");
            if (skin.isUnlockByGem && !(skin.price > 0.0))
                Issue(at + ".price", "a skin sold for coins needs a price");
        }
        // Both limits are reported under "_scaleMin". A range of 0.5 to 2 passes; 1.2 to 2 fails
        // because 1 lies outside it.
        if (!(f.scaleMin_ > 0.0f) || f.scaleMin_ > 1.0f || f.scaleMax_ < 1.0f) {
            Issue(
                "_scaleMin",
                fmt::format("the scale slider starts at 1, so 0 < _scaleMin <= 1 <= _scaleMax (is {} .. {})",
                            f.scaleMin_, f.scaleMax_));
        }
    }

    void CheckPrefabs(const FactoryPrefab& p) {
        TemplateKnown("_gameInit", p.gameInit_);
        TemplateKnown("_uiNotificationText", p.uiNotificationText_);
        // Pages are built by the screens that push them; a page name is checked for presence only.
        NotEmpty("_adsBreakPopup", p.adsBreakPopup_, "page");
        NotEmpty("_ratingView", p.ratingView_, "page");
    }

    std::filesystem::path root_;
    const ContentCheckOptions& options_;
    std::string asset_;
    nlohmann::json raw_;  // the file being checked, for keys and for fields left out
    std::vector<ContentIssue> issues_;
};

}  // namespace

// Issues come back in the order the assets are loaded; an empty list means that none of the checks
// found anything.
std::vector<ContentIssue> CheckContent(const std::filesystem::path& assetsRoot,
                                       const ContentCheckOptions& options) {
    return Checker(assetsRoot, options).Run();
}

}  // namespace Game

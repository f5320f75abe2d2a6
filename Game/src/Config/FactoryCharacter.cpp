/*
 * Answers questions about the configured skins by joining the fixed skin list with the player's
 * saved record. Selection and unlock state live in DataCharacterSkin, and each skin config caches
 * a link to its own saved entry. Lookups return pointers into the list, or null when nothing fits.
 */
#include <Game/Config/FactoryCharacter.h>

#include <algorithm>
#include <utility>

#include <Engine/Platform/Random.h>

#include <Game/Data/DataCharacterSkin.h>

namespace Game {

CharacterSkinData& CharacterSkinConfig::Data() const {
    auto& record = DataCharacterSkin::Instance();
    // Each load of the record gets a new id, so a differing id means the cached entry belongs to
    // an earlier load and must be fetched again.
    if (!data_ || dataLoadId_ != record.LoadId()) {
        data_ = record.Skin(name);
        dataLoadId_ = record.LoadId();
    }
    return *data_;
}

bool CharacterSkinConfig::IsPlayerCurrentSkin() const {
    return DataCharacterSkin::Player() == name;
}

const CharacterSkinConfig* FactoryCharacter::PlayerSkin() const {
    for (const auto& skin : skinNormal_) {
        if (skin.IsPlayerCurrentSkin()) return &skin;
    }
    // A saved name that matches no configured skin falls back to the first one, the starting skin.
    return skinNormal_.empty() ? nullptr : &skinNormal_.front();
}

const CharacterSkinConfig* FactoryCharacter::FindSkin(std::string_view name) const {
    for (const auto& skin : skinNormal_) {
        if (skin.name == name) return &skin;
    }
    return nullptr;
}

const CharacterSkinConfig* FactoryCharacter::RandomSkin() const {
    if (skinNormal_.empty()) return nullptr;
    return &skinNormal_[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(skinNormal_.size())))];
}

const CharacterSkinConfig* FactoryCharacter::RandomSkinNotUnlocked() const {
    // Each locked skin draws a key in list order; the smallest key wins, ties keep list order.
    const int keyRange = static_cast<int>(skinNormal_.size());
    std::vector<std::pair<int, const CharacterSkinConfig*>> keyed;
    for (const auto& skin : skinNormal_) {
        if (!skin.Data().isUnlocked()) keyed.emplace_back(Engine::Random::Range(0, keyRange), &skin);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Null when every skin is unlocked or the list is empty.
    return keyed.empty() ? nullptr : keyed.front().second;
}

bool FactoryCharacter::AllSkinsUnlocked() const {
    // True for an empty list as well.
    return std::all_of(skinNormal_.begin(), skinNormal_.end(),
                       [](const CharacterSkinConfig& skin) { return skin.Data().isUnlocked(); });
}

}  // namespace Game

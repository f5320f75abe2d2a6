#pragma once
// The eleven loot and pickaxe rarities. Shown by their enumerator names.
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Game {

enum class RarityType : int32_t {
    Common = 0,
    Uncommon = 1,
    Rare = 2,
    Epic = 3,
    Legendary = 4,
    Mythic = 5,
    Godly = 6,
    Divine = 7,
    Secret = 8,
    OG = 9,
    Celestial = 10,
};

inline constexpr int kRarityCount = 11;

// The enumerator's name; "" for a value outside the enumeration.
std::string_view ToString(RarityType rarity);
std::optional<RarityType> RarityFromString(std::string_view name);

// JSON: the enumerator's name ("Epic"); a number 0..10 is accepted too.
void to_json(nlohmann::json& j, RarityType rarity);
void from_json(const nlohmann::json& j, RarityType& rarity);

}  // namespace Game

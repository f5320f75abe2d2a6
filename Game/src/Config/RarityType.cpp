/*
 * Converts rarities to and from text and JSON. Known values are written by name, while reading
 * accepts either a name or an integer.
 */
#include <Game/Config/RarityType.h>

#include <array>
#include <string>

#include <nlohmann/json.hpp>

namespace Game {

namespace {
// Indexed by the enum's numeric value, so the order must match RarityType.
constexpr std::array<std::string_view, kRarityCount> kNames = {
    "Common", "Uncommon", "Rare",   "Epic", "Legendary", "Mythic",
    "Godly",  "Divine",   "Secret", "OG",   "Celestial",
};
}  // namespace

std::string_view ToString(RarityType rarity) {
    const auto i = static_cast<int32_t>(rarity);
    // A value outside the table gives an empty view, which makes to_json write the plain number.
    return i >= 0 && i < kRarityCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<RarityType> RarityFromString(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<RarityType>(i);
    }
    return std::nullopt;
}

void to_json(nlohmann::json& j, RarityType rarity) {
    const auto name = ToString(rarity);
    if (name.empty()) {
        j = static_cast<int32_t>(rarity);
    } else {
        j = std::string(name);
    }
}

void from_json(const nlohmann::json& j, RarityType& rarity) {
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // Tested on the 64-bit value before the cast, so a large number cannot wrap into the valid
        // range.
        if (v < 0 || v >= kRarityCount)
            throw std::invalid_argument("rarity " + std::to_string(v) + " is not 0..10");
        rarity = static_cast<RarityType>(v);
        return;
    }
    // JSON that is neither an integer nor a string makes get_ref throw a type error.
    const auto& name = j.get_ref<const std::string&>();
    const auto parsed = RarityFromString(name);
    if (!parsed) throw std::invalid_argument("unknown rarity \"" + name + "\"");
    rarity = *parsed;
}

}  // namespace Game

/*
 * Turns ad placements into text through one table indexed by the enum's numeric value. The table
 * order must follow the enum, since a moved entry would report the wrong placement.
 */
#include <Game/Glue/AdsPlacement.h>

#include <array>

#include <fmt/format.h>

namespace Game {

namespace {

constexpr std::array<std::string_view, 13> kNames = {
    "Unset",
    "Button_Teleport",
    "Mine_Level_Enter",
    "Popup_Pickaxe_Button_Close",
    "Popup_Upgrade_Button_Close",
    "Popup_Aura_Button_Close",
    "More_Coin",
    "Rebirth_Skip",
    "Mining_Double_Speed",
    "Popup_Index_Button_Close",
    "Popup_Skin_Button_Close",
    "Button_Free_Skin",
    "Popup_MoreCoin_Button_Close",
};

}  // namespace

std::string ToString(AdsPlacement placement) {
    const auto index = static_cast<int32_t>(placement);
    // A value outside the table becomes its number instead of reading past the array: 13 gives
    // "13" and -1 gives "-1".
    if (index < 0 || index >= static_cast<int32_t>(kNames.size())) return std::to_string(index);
    return std::string(kNames[static_cast<std::size_t>(index)]);
}

// Only the letters A to Z change, so Mine_Level_Enter becomes mine_level_enter.
std::string InterstitialText(AdsPlacement placement) {
    std::string text = ToString(placement);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string RebirthSkipText(int32_t rebirthLevel) {
    return fmt::format("rebirth_skip_lv_{}", rebirthLevel);
}

}  // namespace Game

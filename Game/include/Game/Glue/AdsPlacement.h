#pragma once
// Every ad request of the game names one of these. The values are fixed: editor buttons store them.
#include <cstdint>
#include <string>
#include <string_view>

namespace Game {

enum class AdsPlacement : int32_t {
    Unset = 0,
    Button_Teleport = 1,
    Mine_Level_Enter = 2,
    Popup_Pickaxe_Button_Close = 3,
    Popup_Upgrade_Button_Close = 4,
    Popup_Aura_Button_Close = 5,
    More_Coin = 6,
    Rebirth_Skip = 7,
    Mining_Double_Speed = 8,
    Popup_Index_Button_Close = 9,
    Popup_Skin_Button_Close = 10,
    Button_Free_Skin = 11,
    Popup_MoreCoin_Button_Close = 12,
};

// The name as spelled ("More_Coin"): the text of rewarded placements. A value outside the list gives
// its number, so a bad editor value still reaches the reports as something traceable.
std::string ToString(AdsPlacement placement);
// The name lower-cased in ASCII ("mine_level_enter"): the text of interstitial placements. ASCII keeps
// the text the same on every device whatever its language.
std::string InterstitialText(AdsPlacement placement);
// The rebirth page's skip button: "rebirth_skip_lv_{level}".
std::string RebirthSkipText(int32_t rebirthLevel);

}  // namespace Game

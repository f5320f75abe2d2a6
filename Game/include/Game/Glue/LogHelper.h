#pragma once
// The game's analytics events, each with one integer parameter, sent through the kit's event report.
#include <cstdint>

namespace Game {

class LogHelper {
public:
    LogHelper() = delete;

    static void LogTutorialStart(int32_t index);       // "tutorial_start", "step"
    static void LogTutorialDone(int32_t index);        // "tutorial_done", "step"
    static void LogRebirthSuccess(int32_t level);      // "rebirth_success", "rebirth_level"
    static void LogBestMineLevelEnter(int32_t level);  // "best_mine_level_reach", "mine_level_index"
    static void LogBestPickaxeBuy(int32_t index);      // "best_pickaxe_buy", "pickaxe_index"
};

}  // namespace Game

/*
 * Sends progress events to the kit, each with one integer parameter, through a shared helper.
 * Event and parameter names are fixed here, so callers supply only the number.
 */
#include <Game/Glue/LogHelper.h>

#include <string_view>

#include <TorvelSdk/TorvelSdk.h>

namespace Game {

namespace {

void Send(std::string_view eventName, std::string_view key, int32_t value) {
    ::TorvelSdk::TorvelSdk::LogEvent(eventName, {key, value});
}

}  // namespace

// The tutorial passes 1 to 6 here as its steps open, then 7 to LogTutorialDone.
void LogHelper::LogTutorialStart(int32_t index) {
    Send("tutorial_start", "step", index);
}
void LogHelper::LogTutorialDone(int32_t index) {
    Send("tutorial_done", "step", index);
}
void LogHelper::LogRebirthSuccess(int32_t level) {
    Send("rebirth_success", "rebirth_level", level);
}
void LogHelper::LogBestMineLevelEnter(int32_t level) {
    Send("best_mine_level_reach", "mine_level_index", level);
}
void LogHelper::LogBestPickaxeBuy(int32_t index) {
    Send("best_pickaxe_buy", "pickaxe_index", index);
}

}  // namespace Game

/*
 * Handles the trade of current strength for higher multipliers. The requirement follows from the
 * rebirth level, the Next functions work out multipliers for a level, and Apply stores whatever
 * multipliers it is given.
 */
#include <Game/Progress/Rebirth.h>

#include <Game/Config/FactoryConfig.h>
#include <Game/Config/Formulas.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/LogHelper.h>

namespace Game::Rebirth {

double RequiredStrength(int32_t rebirthLevel) {
    return Formulas::RebirthStrength(FactoryConfig::StrengthBase(), FactoryConfig::StrengthGrowth(),
                                     rebirthLevel);
}

double RequiredStrength() {
    return RequiredStrength(DataGame::RebirthLevel().Value());
}

bool IsReady() {
    // Reaching the requirement exactly is enough.
    return DataGame::Strength().Value() >= RequiredStrength();
}

float NextStrengthMulti(int32_t level, float base) {
    return Formulas::RebirthStrengthMulti(base, level);
}

float NextCoinMulti(int32_t level, float base) {
    return Formulas::RebirthCoinMulti(base, level);
}

// Does not test IsReady, so the caller must. The multipliers replace the old ones rather than
// multiplying them, and strength restarts at 1. The level is raised before logging, so a rebirth
// from level 2 reports 3.
void Apply(float strengthMulti, float coinMulti) {
    DataGame::RebirthLevel().SetValue(DataGame::RebirthLevel().Value() + 1);
    DataGame::Strength().SetValue(1);
    DataGame::StrengthMulti().SetValue(strengthMulti);
    DataGame::CoinMulti().SetValue(coinMulti);
    DataTutorial::IsTutRebirthCompleted().SetValue(true);
    LogHelper::LogRebirthSuccess(DataGame::RebirthLevel().Value());
}

}  // namespace Game::Rebirth

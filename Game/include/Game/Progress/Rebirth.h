#pragma once
// The rebirth rule: once strength reaches the requirement of the current rebirth level, strength goes back
// to 1, the level rises, and the strength and coin multipliers are replaced by those the left level gives.
// Coins, the bag, pickaxes, auras and upgrades stay.
#include <cstdint>

namespace Game::Rebirth {

// The strength the current rebirth level requires.
double RequiredStrength();
double RequiredStrength(int32_t rebirthLevel);
bool IsReady();
// The multipliers a rebirth from `level` sets (bases 1 unless a page overrides them).
float NextStrengthMulti(int32_t level, float base = 1.0f);
float NextCoinMulti(int32_t level, float base = 1.0f);
// Raises the level, resets strength to 1, sets the multipliers, ends the rebirth tutorial and reports
// the new level. Nothing is saved at once.
void Apply(float strengthMulti, float coinMulti);

}  // namespace Game::Rebirth

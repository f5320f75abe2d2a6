#pragma once
// The game's progression formulas, as pure functions of their inputs.
//
// Precision is part of each result: where a formula uses the single-precision power it computes in
// float and widens only the final value; where it uses the double power it computes in double. The order
// of the float products matters too (6 * p first, then tier), so keep every expression as written.
#include <cstdint>

namespace Game::Formulas {

// 1: hit points of mine level i (0-based). Level 0 always has 50.
double MineLevelHp(int32_t levelIndex, double hpMineStart, float hpMineGrowth);
// 1a: hit points of block k (0-based) of a level.
double BlockHp(double levelHp, int32_t blockIndex);
// 2: base coin value of a loot item.
double ItemCoin(int32_t mineLevel, float tier);
// 2a: coin value shown and paid for an item.
double ItemCoinPaid(double baseCoin, float coinMulti);
// 3a: reward of the more-coin page from the highest unlocked item value.
double MoreCoinReward(double highestUnlocked);
// 4: strength per dig of the pickaxe at list index n.
double StrengthPerDig(int32_t weaponIndex);
// 5: price of the pickaxe at list index n (the first is free).
double WeaponPrice(int32_t weaponIndex);
// 6: price of the aura at list index n.
double AuraPrice(int32_t auraIndex);
// 7: strength required for the next rebirth at the given rebirth level.
double RebirthStrength(double strengthBase, double strengthGrowth, int32_t rebirthLevel);
// 8: multipliers a rebirth sets from the level L it leaves.
float RebirthStrengthMulti(float base, int32_t level);
float RebirthCoinMulti(float base, int32_t level);
// 9: price of the next bag upgrade at the given bag capacity.
double BagUpgradePrice(double priceBase, float priceGrowth, int32_t bagCapacity);
// 10: price of the next speed upgrade at the given speed level.
double SpeedUpgradePrice(double priceBase, float priceGrowth, int32_t speedLevel);
// 11: strength gained by one hit. auraMultiplier is 1 when no aura is equipped.
double StrengthPerHit(double strengthPerDig, double hitMultiplier, float strengthMulti, float auraMultiplier);

}  // namespace Game::Formulas

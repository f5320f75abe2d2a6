/*
 * Holds the game's balance formulas as pure functions, mostly exponential curves over a level or
 * list index. Several round through single precision before widening to double, so switching them
 * to double throughout would shift the results slightly.
 */
#include <Game/Config/Formulas.h>

#include <cmath>

#include <Engine/Math/Mathf.h>

namespace Game::Formulas {

namespace {
// The single-precision power; integer exponents become float first.
float PowF(float base, int32_t exponent) {
    return Engine::Mathf::Pow(base, static_cast<float>(exponent));
}
double PowD(double base, int32_t exponent) {
    return std::pow(base, static_cast<double>(exponent));
}
}  // namespace

double MineLevelHp(int32_t levelIndex, double hpMineStart, float hpMineGrowth) {
    // The first level has a fixed value and ignores both configured parameters.
    if (levelIndex == 0) return 50.0;
    return hpMineStart * static_cast<double>(PowF(hpMineGrowth, levelIndex));
}

double BlockHp(double levelHp, int32_t blockIndex) {
    // Blocks get harder in equal steps: index 0 has levelHp, index 2 three times that.
    return levelHp * static_cast<double>(blockIndex + 1);
}

double ItemCoin(int32_t mineLevel, float tier) {
    // Level 1 gives a power of 1. Level 3 with tier 2 gives 5.5^2 = 30.25, times 6 = 181.5, times
    // 2 = 363.
    const float p = PowF(5.5f, mineLevel - 1);
    const float q = p * 6.0f;
    const float value = tier * q;
    return static_cast<double>(value);
}

double ItemCoinPaid(double baseCoin, float coinMulti) {
    return baseCoin * static_cast<double>(coinMulti);
}

double MoreCoinReward(double highestUnlocked) {
    return highestUnlocked * 60.0;
}

double StrengthPerDig(int32_t weaponIndex) {
    return static_cast<double>(PowF(3.2f, weaponIndex));
}

double WeaponPrice(int32_t weaponIndex) {
    // The first pickaxe is free; after it come 25, 137.5 and so on.
    if (weaponIndex == 0) return 0.0;
    const float price = PowF(5.5f, weaponIndex - 1) * 25.0f;
    return static_cast<double>(price);
}

double AuraPrice(int32_t auraIndex) {
    // Index 0 costs 500, index 1 costs 7000.
    const float price = PowF(14.0f, auraIndex) * 500.0f;
    return static_cast<double>(price);
}

double RebirthStrength(double strengthBase, double strengthGrowth, int32_t rebirthLevel) {
    // Level 1 yields strengthBase unchanged.
    return strengthBase * PowD(strengthGrowth, rebirthLevel - 1);
}

float RebirthStrengthMulti(float base, int32_t level) {
    return base + static_cast<float>(level) * 0.5f;
}
float RebirthCoinMulti(float base, int32_t level) {
    return base + static_cast<float>(level) * 0.3f;
}

double BagUpgradePrice(double priceBase, float priceGrowth, int32_t bagCapacity) {
    // Capacity 3, the default in DataGame::Init, costs exactly priceBase; each further slot
    // multiplies by priceGrowth.
    return priceBase * PowD(static_cast<double>(priceGrowth), bagCapacity - 3);
}

double SpeedUpgradePrice(double priceBase, float priceGrowth, int32_t speedLevel) {
    return priceBase * PowD(static_cast<double>(priceGrowth), speedLevel - 1);
}

double StrengthPerHit(double strengthPerDig, double hitMultiplier, float strengthMulti,
                      float auraMultiplier) {
    return strengthPerDig * hitMultiplier * static_cast<double>(strengthMulti) *
           static_cast<double>(auraMultiplier);
}

}  // namespace Game::Formulas

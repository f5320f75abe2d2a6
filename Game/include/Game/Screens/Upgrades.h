#pragma once
// Prices and limits of the two upgrades (bag slot, walking speed).
#include <cstdint>

namespace Game::Upgrades {

inline constexpr int32_t kMaxLevel = 20;

double BagPrice();
double SpeedPrice();

}  // namespace Game::Upgrades

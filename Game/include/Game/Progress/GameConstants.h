#pragma once
// Build indices of the game's scenes; build index 0 is the kit's splash.
#include <cstdint>

namespace Game::GameConstants {

inline constexpr int32_t SceneHome = 1;
inline constexpr int32_t SceneGame = 2;
inline int32_t levelIndex = 0;  // nothing reads it

}  // namespace Game::GameConstants

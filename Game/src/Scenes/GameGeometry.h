#pragma once
// The game scene's layout. Blocks are 4 units tall, so one fall moves exactly one block down; level i's
// chamber floor is at y = -16 i (level 0's is the surface) and its items stand on it.
#include <array>
#include <string_view>

#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

#include <Game/Scenes/Models.h>

namespace Game::Scenes::Geometry {

inline constexpr int kLevels = 8;
inline constexpr int kBlocksPerLevel = 3;
inline constexpr float kBlockHeight = 4.0f;
inline constexpr float kLevelSpacing = 16.0f;
inline constexpr float kItemLocalY = -13.0f;  // items stand at this local height of their level
inline constexpr float kChamberHeight = 4.0f;
inline constexpr float kShaftHalf = 2.0f;
inline constexpr float kLedgeThickness = 0.1f;  // the miners' ledge under each block top
inline constexpr float kChamberHalfX = 10.0f;
inline constexpr float kChamberMinZ = -30.0f;
inline constexpr float kChamberMaxZ = 8.0f;
inline constexpr float kSurfaceHalf = 30.0f;
inline constexpr float kSurfaceThickness = 1.0f;
inline constexpr float kMineBottomY = -128.0f;
// A block's trigger: 2.3 either side, from 0.3 below its top to 1.2 above.
inline constexpr float kTriggerHalf = 2.3f;
inline constexpr float kTriggerHeight = 1.5f;
inline constexpr float kTriggerCenterY = 0.45f;
inline constexpr Engine::Vector3 kStart{0, 0, 12};

constexpr float FloorY(int level) {
    return -kLevelSpacing * static_cast<float>(level);
}
constexpr float BlockTopY(int level, int block) {
    return FloorY(level) - kBlockHeight * static_cast<float>(block);
}

// Loot spawn points on a chamber floor (x, z), clear of the column's triggers.
inline constexpr std::array<Engine::Vector2, 6> kSpawns{
    {{-5, -7}, {5, -7}, {-6, -13}, {6, -13}, {-3, -19}, {3, -19}}};

struct TrainingSpot {
    float x, z;
    float multiplier;
    int rebirth;
};
inline constexpr std::array<TrainingSpot, 4> kTrainings{
    {{-18, -6, 2, 1}, {-18, 2, 5, 2}, {18, -6, 15, 3}, {18, 2, 50, 5}}};

struct StandSpot {
    const char* name;
    float x, z;
    Models::StandKind kind;
};
inline constexpr std::array<StandSpot, 4> kStands{{{"ShopSell", -8, 6, Models::StandKind::Sell},
                                                   {"ShopPickaxe", 8, 6, Models::StandKind::Pickaxe},
                                                   {"ShopAura", 8, 16, Models::StandKind::Aura},
                                                   {"ShopSkin", -8, 16, Models::StandKind::Skin}}};

// Home points of the computer miners (x, z on the surface): one miner each.
inline constexpr std::array<Engine::Vector2, 4> kHomes{{{-8, 20}, {8, 20}, {-14, 24}, {14, 24}}};
inline constexpr const char* kMinerTemplate = "Miner";

}  // namespace Game::Scenes::Geometry

#pragma once
// What a run of the game has reached, read from the saved records and the live game scene: the headless
// runner's state file and the scenario tests read it. Fields the current scene does not have keep their
// defaults (no player outside the game scene, no current level outside it).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <Engine/Math/Vector3.h>

namespace Game {

struct MinerSnapshot {
    Engine::Vector3 position;
    std::string state;  // "Training", "Mining" or "Shopping"
};

struct GameSnapshot {
    double coins = 0;
    double strength = 0;
    int32_t rebirthLevel = 0;
    std::vector<std::string> bag;  // names in order of collection
    int32_t bagCapacity = 0;
    int32_t currentLevel = -1;  // index of the current mine level; -1 outside the game scene
    int32_t bestMineLevel = 0;
    std::string equippedPickaxe;
    std::optional<Engine::Vector3> playerPosition;  // none outside the game scene
    bool mainTutorialCompleted = false;
    std::vector<MinerSnapshot> miners;  // the computer miners, empty until they exist
};

// Reads the records (loading them when they are not loaded yet) and the current scene.
GameSnapshot TakeSnapshot();

}  // namespace Game

#pragma once
// What the player's controls or a computer miner hand to KccController::SetInputs once per frame. The caller
// owns the record and reuses it.
#include <Engine/Math/Vector3.h>

namespace Game::Kcc {

class KccControllerInput {
public:
    // World-space move direction; its length (0 to 1) is the input strength.
    Engine::Vector3 MoveVector;
    // World-space facing wanted; zero keeps the facing.
    Engine::Vector3 LookVector;
    // A jump is requested now. The controller never clears it.
    bool Jump = false;
};

}  // namespace Game::Kcc

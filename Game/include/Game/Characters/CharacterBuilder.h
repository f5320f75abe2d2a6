#pragma once
// Assembles a character on an object: capsule, motor, controller and the character's components. The
// scene builders use it (only this floor knows the controller).
#include <memory>

#include <Engine/Core/GameObject.h>
#include <Engine/Input/InputAction.h>
#include <Ketterbol/Audio/AudioConfig.h>

#include <Game/Characters/Character.h>

namespace Engine {
class CameraImpulseSource;
}

namespace Game {

class PlayerControl;

inline constexpr int kCharacterLayer = 8;
// The layer of the ladders characters climb (the controller's ladder rays see only it).
inline constexpr int kLadderLayer = 9;
// The mine blocks' solids, which only the player stands on: a miner's auto-fall drops it one block into an
// intact column, so miners pass through the solids and stand on a thin ledge at each block top instead.
inline constexpr int kBlockSolidLayer = 10;
inline constexpr int kMinerLedgeLayer = 11;

struct CharacterSounds {
    std::shared_ptr<Ketterbol::Audio::AudioConfig> digSwing, digRock;
};

// `go` stands where the character's feet are. The skin goes under a child "ModelRoot", the aura under
// "AuraRoot".
Character& BuildCharacter(Engine::GameObject& go, bool isPlayer,
                          Engine::CameraImpulseSource* impulse = nullptr, const CharacterSounds& sounds = {});

// Adds the player's controls and the Player singleton to a character built by BuildCharacter.
PlayerControl& AddPlayerControls(Character& character, std::shared_ptr<Engine::InputActionAsset> controls);

}  // namespace Game

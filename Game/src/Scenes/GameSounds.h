#pragma once
// The game's sounds, synthesised once per run (no recorded audio ships): short, mono, 22 kHz.
#include <memory>

#include <Ketterbol/Audio/AudioConfig.h>

namespace Game::Scenes {

struct GameSounds {
    std::shared_ptr<Ketterbol::Audio::AudioConfig> digSwing, digRock, footstep, itemCollect, bagFull, sell;
    // The upgrades page's purchase and refusal, a rebirth, and a fly-to-bar icon reaching its counter.
    std::shared_ptr<Ketterbol::Audio::AudioConfig> upgradeSuccess, upgradeFail, rebirthSuccess, iconLand;
};

const GameSounds& Sounds();

}  // namespace Game::Scenes

#pragma once
// The game's music and world loops, synthesised once per run like its other sounds: 22 kHz mono clips that
// loop without a seam (every note ends inside the clip).
#include <memory>

#include <Ketterbol/Audio/AudioConfig.h>

namespace Game::Scenes {

struct GameMusic {
    // Music: the surface's bright arpeggio, the mine's low drone with bells.
    std::shared_ptr<Ketterbol::Audio::AudioConfig> surface, mine;
    // World loops, positional: the training area's hammering, two takes of wind over the shaft.
    std::shared_ptr<Ketterbol::Audio::AudioConfig> training, windA, windB;
};

const GameMusic& Music();

}  // namespace Game::Scenes

#pragma once
// The one audio service of the game: category and master volumes, the source pool and every player that
// is still going. Its state lives for one Engine::Runtime (made on first use), so each run starts with
// volumes at 1, an empty pool and no players.
//
//   auto player = AudioManager::Play(config, false);   // a one-shot: back to the pool when it ends
//   player->SetPosition(hit).SetPitch(1.1f);
//   auto music = AudioManager::Play(musicConfig, true);  // plays until stopped
//   music->FadeOut(1, true);
//
// Play puts the source at the world origin, so a positional sound played without SetPosition is heard
// there and not where the source's previous user left it.
#include <cstddef>
#include <memory>
#include <vector>

#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Audio/AudioPlayer.h>
#include <Ketterbol/Audio/AudioPool.h>
#include <Ketterbol/Core/KtValue.h>

namespace Ketterbol::Audio {

struct AudioState : std::enable_shared_from_this<AudioState> {
    std::shared_ptr<Core::KtValue<float>> volumeMaster = Core::KtValue<float>::Make(1);
    std::shared_ptr<Core::KtValue<float>> volumeMusic = Core::KtValue<float>::Make(1);
    std::shared_ptr<Core::KtValue<float>> volumeSound = Core::KtValue<float>::Make(1);
    AudioPool pool;
    std::vector<std::shared_ptr<AudioPlayer>> activePlayers;  // in start order
};

class AudioManager {
public:
    AudioManager() = delete;

    static Core::KtValue<float>& VolumeMaster();
    static Core::KtValue<float>& VolumeMusic();
    static Core::KtValue<float>& VolumeSound();
    static AudioPool& Pool();

    // Takes a source from the pool and starts the sound. A null config throws ArgumentNullError
    // ("config") before anything is taken.
    static std::shared_ptr<AudioPlayer> Play(const std::shared_ptr<AudioConfig>& config, bool isLoop);
    static std::shared_ptr<AudioPlayer> Play(const std::shared_ptr<AudioConfig>& config) {
        return Play(config, false);
    }
    // Stops every player of this config, last started first. A null config throws ("config").
    static void Stop(const std::shared_ptr<AudioConfig>& config);
    static void StopAll();

    // VolumeMusic for Music, VolumeSound for every other value.
    static Core::KtValue<float>& GetCategoryVolume(AudioCategory category);

    // The players not yet disposed, in start order.
    static const std::vector<std::shared_ptr<AudioPlayer>>& ActivePlayers();

private:
    friend class AudioPlayer;
    static AudioState& State();
    static void Register(AudioState& state, std::shared_ptr<AudioPlayer> player);
    static void Unregister(AudioState& state, const AudioPlayer& player);
    static Core::KtValue<float>& CategoryVolume(AudioState& state, AudioCategory category);
};

}  // namespace Ketterbol::Audio

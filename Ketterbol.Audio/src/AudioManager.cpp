/*
 * Keeps the audio state of the current runtime and turns a config into a running player. Play
 * takes a source from the pool, gives it to a new player and calls Start, which enters the player
 * in activePlayers through Register. Stopping runs the other way: the player returns its source,
 * and its Dispose calls Unregister.
 */
#include <Ketterbol/Audio/AudioManager.h>

#include <algorithm>

#include <Engine/Core/Runtime.h>
#include <Ketterbol/Core/ArgumentNullError.h>

namespace Ketterbol::Audio {

namespace {
// Players hold the state weakly (they may outlive the runtime), so it is shared.
struct SharedAudioState {
    std::shared_ptr<AudioState> state = std::make_shared<AudioState>();
};
}  // namespace

AudioState& AudioManager::State() {
    return *Engine::Runtime::Current().Service<SharedAudioState>().state;
}

Core::KtValue<float>& AudioManager::VolumeMaster() {
    return *State().volumeMaster;
}
Core::KtValue<float>& AudioManager::VolumeMusic() {
    return *State().volumeMusic;
}
Core::KtValue<float>& AudioManager::VolumeSound() {
    return *State().volumeSound;
}
AudioPool& AudioManager::Pool() {
    return State().pool;
}

const std::vector<std::shared_ptr<AudioPlayer>>& AudioManager::ActivePlayers() {
    return State().activePlayers;
}

Core::KtValue<float>& AudioManager::GetCategoryVolume(AudioCategory category) {
    return CategoryVolume(State(), category);
}

Core::KtValue<float>& AudioManager::CategoryVolume(AudioState& state, AudioCategory category) {
    return category == AudioCategory::Music ? *state.volumeMusic : *state.volumeSound;
}

std::shared_ptr<AudioPlayer> AudioManager::Play(const std::shared_ptr<AudioConfig>& config, bool isLoop) {
    if (!config) throw Core::ArgumentNullError("config");
    AudioState& state = State();
    Engine::AudioSource& source = state.pool.Get();
    // weak_from_this works because SharedAudioState owns the state through a shared_ptr. Start
    // dereferences what it locks from this reference, so the state must be held that way.
    auto player = std::make_shared<AudioPlayer>(AudioPlayer::Key{}, source, config, state.weak_from_this());
    player->Start(isLoop);
    return player;
}

void AudioManager::Stop(const std::shared_ptr<AudioConfig>& config) {
    if (!config) throw Core::ArgumentNullError("config");
    // A copy: each Stop takes its player out of the list.
    const std::vector<std::shared_ptr<AudioPlayer>> players = State().activePlayers;
    // Configs are compared by pointer, so two assets with equal fields count as different sounds.
    // If players 1 and 3 of three use this config, 3 stops first and then 1.
    for (auto it = players.rbegin(); it != players.rend(); ++it)
        if ((*it)->Config() == config) (*it)->Stop();
}

void AudioManager::StopAll() {
    // The copy keeps the loop valid while the list shrinks, and keeps the players alive until it
    // ends.
    const std::vector<std::shared_ptr<AudioPlayer>> players = State().activePlayers;
    for (auto it = players.rbegin(); it != players.rend(); ++it) (*it)->Stop();
}

void AudioManager::Register(AudioState& state, std::shared_ptr<AudioPlayer> player) {
    state.activePlayers.push_back(std::move(player));
}

void AudioManager::Unregister(AudioState& state, const AudioPlayer& player) {
    auto& list = state.activePlayers;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &player; });
    // A player that is not listed is ignored. erase keeps the others in start order, which
    // swapping with the last entry would not.
    if (it != list.end()) list.erase(it);
}

}  // namespace Ketterbol::Audio

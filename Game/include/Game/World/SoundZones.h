#pragma once
// Background music and world sounds placed in a scene: the music helper (one track at a time, cross-faded),
// the three starters of a track (on waking, on the first frame, on a character entering a zone), a sound
// player and a sound zone.
#include <memory>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Audio/AudioPlayer.h>

#include <Game/World/ICharacterCollidable.h>

namespace Game {

using AudioConfigPtr = std::shared_ptr<Ketterbol::Audio::AudioConfig>;

// The run's one music track. Its state belongs to the runtime, so a starter in any scene replaces the track
// another one started, and a new runtime starts silent.
class BGMHelper {
public:
    BGMHelper() = delete;

    static constexpr float s_fadeInDuration = 0.5f;
    static constexpr float s_fadeOutDuration = 0.5f;

    // A track that already plays is left alone; any other is cross-faded in over the current one.
    static void Play(const AudioConfigPtr& config);
    // Fades the current track out, then stops it.
    static void Stop();
    // The player of the track now playing, or null.
    static std::shared_ptr<Ketterbol::Audio::AudioPlayer> Current();
};

// Starts its track (or fades the music out, without one) when its object wakes.
class BGMPlayer : public Engine::Behaviour {
public:
    explicit BGMPlayer(AudioConfigPtr bgm = {}) : bgm_(std::move(bgm)) {}

protected:
    void Awake() override;

private:
    AudioConfigPtr bgm_;
};

// The same on its first frame.
class BGMStarter : public Engine::Behaviour {
public:
    explicit BGMStarter(AudioConfigPtr bgm = {}) : bgm_(std::move(bgm)) {}

protected:
    void Start() override;

private:
    AudioConfigPtr bgm_;
};

// The same when any character, the player or a computer miner, walks in; leaving does nothing.
class BGMTrigger : public Engine::Behaviour, public ICharacterCollidable {
public:
    explicit BGMTrigger(AudioConfigPtr bgm = {}) : bgm_(std::move(bgm)) {}

    void TriggerEntered(Character& character) override;

private:
    AudioConfigPtr bgm_;
};

// Plays one of its sounds, picked with the shared random generator, following its own transform.
class SFXPlayer : public Engine::Behaviour {
public:
    SFXPlayer(std::vector<AudioConfigPtr> configs, bool isLoop, bool playOnStart)
        : configs_(std::move(configs)), isLoop_(isLoop), playOnStart_(playOnStart) {}

    void Play();
    // The sound last started, or null.
    const std::shared_ptr<Ketterbol::Audio::AudioPlayer>& AudioEntity() const { return audioEntity_; }

protected:
    void Start() override;

private:
    std::vector<AudioConfigPtr> configs_;
    bool isLoop_;
    bool playOnStart_;
    std::shared_ptr<Ketterbol::Audio::AudioPlayer> audioEntity_;
};

// A zone that sounds while characters are in it. Each enter plays the sound once; a looping zone instead
// counts its occupants, starts its loop with the first, keeps it while anyone is inside, fades it out when
// the last one leaves and stops it at once when the zone is destroyed.
class SFXTrigger : public Engine::Behaviour, public ICharacterCollidable {
public:
    SFXTrigger(AudioConfigPtr config, bool isLoop, bool bindToTransform)
        : config_(std::move(config)), isLoop_(isLoop), bindToTransform_(bindToTransform) {}

    void TriggerEntered(Character& character) override;
    void TriggerExited(Character& character) override;

    // The loop now playing, or null.
    const std::shared_ptr<Ketterbol::Audio::AudioPlayer>& Loop() const { return loop_; }
    int Occupants() const { return static_cast<int>(occupants_.size()); }

protected:
    // Characters destroyed or switched off inside may report no exit: they are let go here.
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Ketterbol::Audio::AudioPlayer> StartSound(bool isLoop);
    void ReleaseLoop();

    AudioConfigPtr config_;
    bool isLoop_;
    bool bindToTransform_;
    std::shared_ptr<Ketterbol::Audio::AudioPlayer> loop_;
    std::vector<Engine::Ref<Character>> occupants_;
};

}  // namespace Game

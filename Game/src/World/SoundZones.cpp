/*
 * Starts and stops music and sound effects from component start-up and from characters crossing
 * trigger zones. The music components all go through BGMHelper, which keeps one current track in a
 * runtime service, so a new track fades out the one before it, whichever component started that.
 * Sound effects are held by their own component; a looping trigger counts who is inside and plays
 * until the last one is gone.
 */
#include <Game/World/SoundZones.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Core/ExtensionsArray.h>

#include <Game/Characters/Character.h>

namespace Game {

using Ketterbol::Audio::AudioManager;
using Ketterbol::Audio::AudioPlayer;

namespace {

struct MusicState {
    std::shared_ptr<AudioPlayer> player;
};

MusicState& Music() {
    return Engine::Runtime::Current().Service<MusicState>();
}

void PlayOrStop(const AudioConfigPtr& bgm) {
    if (bgm)
        BGMHelper::Play(bgm);
    else
        BGMHelper::Stop();
}

}  // namespace

std::shared_ptr<AudioPlayer> BGMHelper::Current() {
    MusicState& music = Music();
    // A track stopped by someone else (AudioManager::StopAll) no longer plays.
    if (music.player && music.player->IsDisposed()) music.player.reset();
    return music.player;
}

void BGMHelper::Play(const AudioConfigPtr& config) {
    std::shared_ptr<AudioPlayer> current = Current();
    // The same config keeps playing without a restart, so passing between zones that share a track
    // is seamless.
    if (current && current->Config() == config) return;
    if (current) current->FadeOut(s_fadeOutDuration, true);
    std::shared_ptr<AudioPlayer> next = AudioManager::Play(config, true);
    next->FadeIn(s_fadeInDuration, 1);
    Music().player = std::move(next);
}

void BGMHelper::Stop() {
    if (std::shared_ptr<AudioPlayer> current = Current()) current->FadeOut(s_fadeOutDuration, true);
    // Forgotten while still fading, so a Play of the same config during the fade starts a new
    // player instead of returning early.
    Music().player.reset();
}

void BGMPlayer::Awake() {
    PlayOrStop(bgm_);
}

void BGMStarter::Start() {
    PlayOrStop(bgm_);
}

void BGMTrigger::TriggerEntered(Character&) {
    PlayOrStop(bgm_);
}

void SFXPlayer::Start() {
    if (playOnStart_) Play();
}

void SFXPlayer::Play() {
    if (configs_.empty()) return;
    const AudioConfigPtr& config = Ketterbol::Core::ExtensionsArray::GetRandom(configs_);
    if (!config) return;
    audioEntity_ = AudioManager::Play(config, isLoop_);
    audioEntity_->BindTo(&GetTransform());
}

std::shared_ptr<AudioPlayer> SFXTrigger::StartSound(bool isLoop) {
    std::shared_ptr<AudioPlayer> player = AudioManager::Play(config_, isLoop);
    player->FadeIn(0.5f, 1);
    if (bindToTransform_) player->BindTo(&GetTransform());
    return player;
}

void SFXTrigger::TriggerEntered(Character& character) {
    if (!config_) return;
    if (!isLoop_) {
        StartSound(false);
        return;
    }
    const bool inside = std::any_of(occupants_.begin(), occupants_.end(),
                                    [&](const Engine::Ref<Character>& c) { return c.Get() == &character; });
    if (!inside) occupants_.emplace_back(character);
    // With two characters inside, the second entry finds the loop alive and starts nothing; one
    // exit leaves one occupant and the loop goes on, and the second exit releases it. A loop
    // disposed elsewhere is started again by the next entry.
    if (!loop_ || loop_->IsDisposed()) loop_ = StartSound(true);
}

void SFXTrigger::TriggerExited(Character& character) {
    std::erase_if(occupants_, [&](const Engine::Ref<Character>& c) { return !c || c.Get() == &character; });
    if (occupants_.empty()) ReleaseLoop();
}

namespace {

// Gone, or its capsule out of the world: such a character left without an exit notice.
bool LeftSilently(const Engine::Ref<Character>& ref) {
    const Character* c = ref.Get();
    if (!c || !c->GetGameObject().ActiveInHierarchy()) return true;
    const auto* capsule = c->GetGameObject().GetComponent<Engine::CapsuleCollider>();
    return capsule && !capsule->Enabled();
}

}  // namespace

// Without this sweep, a character destroyed or deactivated inside the zone would keep the loop
// playing, as no exit call removes it.
void SFXTrigger::Update() {
    if (occupants_.empty()) return;
    std::erase_if(occupants_, LeftSilently);
    if (occupants_.empty()) ReleaseLoop();
}

void SFXTrigger::ReleaseLoop() {
    if (!loop_) return;
    loop_->FadeOut(0.5f, true);
    // Dropped at once, so someone entering during the half-second fade gets a fresh loop rather
    // than the dying one.
    loop_.reset();
}

void SFXTrigger::OnDestroy() {
    if (loop_) loop_->Stop();
    loop_.reset();
    occupants_.clear();
}

}  // namespace Game

/*
 * Drives one audio source from the start of a sound to its end. Start configures and plays the
 * source, then registers the player and subscribes it to late updates and volume changes; a
 * one-shot also gets a coroutine that checks each frame whether it has ended. Volume changes,
 * SetVolume and fades meet in ApplyVolume, which works out the product afresh. Stop hands the
 * source back and then calls Dispose, which undoes the registrations. The callbacks hold weak
 * references, so they do not keep a player alive.
 */
#include <Ketterbol/Audio/AudioPlayer.h>

#include <algorithm>
#include <cmath>

#include <Engine/Audio/AudioSource.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/Random.h>
#include <Engine/Tasks/Awaitables.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Audio/AudioManager.h>

namespace Ketterbol::Audio {

namespace {
float Clamp01(float v) {
    // NaN is caught first because std::clamp would hand it back unchanged. 1.5 gives 1 and -0.2
    // gives 0.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

AudioPlayer::AudioPlayer(Key, Engine::AudioSource& source, std::shared_ptr<AudioConfig> config,
                         std::weak_ptr<AudioState> state)
    : config_(std::move(config)), source_(&source), state_(std::move(state)) {}

Engine::AudioSource* AudioPlayer::Source() const {
    if (isDisposed_) return nullptr;
    Engine::AudioSource* s = source_.Get();
    return IsUsable(s) ? s : nullptr;
}

void AudioPlayer::Start(bool isLoop) {
    isLoop_ = isLoop;
    Engine::AudioSource& s = *source_;
    // A pooled source still carries its last user's settings, so the ones below are written anew
    // for each sound.
    s.SetClip(config_->Clip());
    s.SetTime(0);
    s.SetLoop(isLoop);
    s.SetSpatialBlend(config_->Is3D() ? 1.0f : 0.0f);
    s.SetMinDistance(config_->Distance().x);
    s.SetMaxDistance(config_->Distance().y);
    const Engine::Vector2 range = config_->PitchVariationRange();
    // Drawn once per start, so a looping sound keeps its pitch from one round to the next. With
    // variation off the range is ignored.
    s.SetPitch(config_->PitchVariation() ? Engine::Random::Range(range.x, range.y) : 1.0f);
    // A pooled source is wherever its last user left it; a new sound starts at the origin.
    s.GetTransform().SetPosition(Engine::Vector3::Zero());
    playTime_ = static_cast<float>(Engine::Time::Elapsed());

    std::shared_ptr<AudioState> state = state_.lock();
    // Remembered so that Dispose can unsubscribe from the same values; weak, since they belong to
    // the state.
    masterVolume_ = state->volumeMaster;
    categoryVolume_ = config_->Category() == AudioCategory::Music ? state->volumeMusic : state->volumeSound;

    // Applied before Play, so the sound does not begin at the volume the source had before.
    ApplyVolume();
    s.Play();

    // Also ends with the source's object, so a sound still playing when the run ends leaves no watcher.
    if (!isLoop)
        Engine::Forget(WatchOneShot(weak_from_this(), Engine::CancellationSource::CreateLinked(
                                                          {cancelToken_.Token(), Engine::DestroyToken(s)})
                                                          .Token()));
    AudioManager::Register(*state, shared_from_this());

    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    // Without an instance the sound still plays, but BindTo then moves nothing, as OnLateUpdate is
    // called from here alone.
    if (Core::MonoCallback* callback = Core::MonoCallback::SafeInstance()) {
        callback_ = callback;
        callback->EventLateUpdate.Add(this, [weak] {
            if (auto p = weak.lock()) p->OnLateUpdate();
        });
    }
    // The old and new values are ignored because ApplyVolume reads both volumes itself. In the
    // subscriptions, this is only the key that Dispose removes by.
    auto onVolume = [weak](float, float) {
        if (auto p = weak.lock()) p->ApplyVolume();
    };
    state->volumeMaster->EventValueChanged.Add(this, onVolume);
    if (auto category = categoryVolume_.lock()) category->EventValueChanged.Add(this, onVolume);
}

Engine::Task<> AudioPlayer::WatchOneShot(std::weak_ptr<AudioPlayer> player, Engine::CancellationToken token) {
    while (!token.IsCancellationRequested()) {
        try {
            co_await Engine::NextFrame(token);
        } catch (const Engine::OperationCanceled&) {
            break;
        }
        // Locked after the await and let go before the next one, so the waiting coroutine does not
        // keep the player alive.
        std::shared_ptr<AudioPlayer> p = player.lock();
        if (!p || p->CheckOneShotEnd()) co_return;
    }
    // Disposed, or the source's object went: a live player is let go now rather than a frame later.
    if (std::shared_ptr<AudioPlayer> p = player.lock()) p->CheckOneShotEnd();
}

bool AudioPlayer::CheckOneShotEnd() {
    if (isDisposed_) return true;
    Engine::AudioSource* s = Source();
    // A source that someone else destroyed will never end: let the player go rather than watch it for ever.
    if (!s || (!s->IsPlaying() && !s->Loop() && !isPaused_)) {
        Stop();
        return true;
    }
    return false;
}

void AudioPlayer::ApplyVolume() {
    Engine::AudioSource* s = Source();
    std::shared_ptr<AudioState> state = state_.lock();
    if (!s || !state) return;
    // Category 0.5, player volume 0.8, scale 0.5 and master 0.5 give 0.5 × 0.4 × 0.5 = 0.1. The
    // product is not clamped here, so a scale above 1 can take it past 1.
    const float category = AudioManager::CategoryVolume(*state, config_->Category()).Value();
    s->SetVolume(category * (volume_ * config_->VolumeScale()) * state->volumeMaster->Value());
}

void AudioPlayer::OnLateUpdate() {
    // isBinding_ tells a player that was never bound from one whose target is gone; without it the
    // empty target of an unbound player would stop the sound.
    if (isDisposed_ || !isBinding_) return;
    Engine::Transform* target = bindTarget_.Get();
    Engine::AudioSource* s = Source();
    if (target && !target->IsDestroyRequested() && s)
        s->GetTransform().SetPosition(target->Position());
    else
        Stop();
}

AudioPlayer& AudioPlayer::SetPosition(Engine::Vector3 position) {
    if (Engine::AudioSource* s = Source()) s->GetTransform().SetPosition(position);
    return *this;
}

AudioPlayer& AudioPlayer::BindTo(Engine::Transform* target) {
    if (isDisposed_) return *this;
    // A null target is accepted too: the next OnLateUpdate finds no target and stops the player.
    isBinding_ = true;
    bindTarget_ = target;
    return *this;
}

AudioPlayer& AudioPlayer::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    ApplyVolume();
    return *this;
}

AudioPlayer& AudioPlayer::SetPitch(float pitch) {
    if (Engine::AudioSource* s = Source()) s->SetPitch(pitch);
    return *this;
}

AudioPlayer& AudioPlayer::Pause() {
    Engine::AudioSource* s = Source();
    if (!s || isPaused_) return *this;
    // CheckOneShotEnd reads this flag, so a paused one-shot is not taken for one that has ended.
    isPaused_ = true;
    s->Pause();
    return *this;
}

AudioPlayer& AudioPlayer::Resume() {
    Engine::AudioSource* s = Source();
    if (!s || !isPaused_) return *this;
    isPaused_ = false;
    s->UnPause();
    return *this;
}

AudioPlayer& AudioPlayer::FadeIn(float duration, float targetVolume) {
    if (!Source()) return *this;
    // Zeroed before Fade, whose tween reads its starting value from volume_.
    volume_ = 0;
    ApplyVolume();
    Fade(duration, targetVolume, false);
    return *this;
}

AudioPlayer& AudioPlayer::FadeOut(float duration, bool stopOnComplete) {
    if (!Source()) return *this;
    // The fade begins at the present volume_: a fade-in cut short at 0.6 goes down from 0.6.
    Fade(duration, 0, stopOnComplete);
    return *this;
}

void AudioPlayer::Fade(float duration, float target, bool stopOnComplete) {
    // Two live tweens would both write volume_, so the earlier one ends first. Callers must have
    // checked Source(), which is dereferenced below.
    fadeTween_.Kill();
    Engine::AudioSource& s = *Source();
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    fadeTween_ = Engine::Tweens::To(
        [weak] {
            auto p = weak.lock();
            return p ? p->volume_ : 0.0f;
        },
        [weak](float v) {
            if (auto p = weak.lock()) {
                p->volume_ = v;
                p->ApplyVolume();
            }
        },
        Clamp01(target), std::max(0.0f, duration));
    // The library's default update: scaled game time, so a fade waits while the game clock stands.
    fadeTween_.SetTarget(s).SetLink(s.GetGameObject());
    if (stopOnComplete)
        fadeTween_.OnComplete([weak] {
            if (auto p = weak.lock()) p->Stop();
        });
}

void AudioPlayer::Stop() {
    if (isDisposed_) return;
    std::shared_ptr<AudioPlayer> self = shared_from_this();  // the manager's list may hold the last reference
    // The source goes back before Dispose, after which Source() gives null and it could no longer
    // reach the pool. If the state is already gone, the source is only stopped.
    if (Engine::AudioSource* s = Source()) {
        s->Stop();
        if (auto state = state_.lock()) state->pool.Release(*s);
    }
    Dispose();
}

void AudioPlayer::Dispose() {
    if (isDisposed_) return;
    // Set before the teardown, so a call that comes back in during it, such as WatchOneShot waking
    // on the cancel, finds the player disposed and does nothing.
    isDisposed_ = true;
    // Unregister may drop the last other reference, and the lines after it still use members.
    // lock() gives null where shared_from_this would throw if no shared_ptr owned the player.
    std::shared_ptr<AudioPlayer> self = weak_from_this().lock();
    fadeTween_.Kill();
    cancelToken_.Cancel();
    if (auto state = state_.lock()) AudioManager::Unregister(*state, *this);
    if (Core::MonoCallback* callback = callback_.Get()) callback->EventLateUpdate.Remove(this);
    if (auto master = masterVolume_.lock()) master->EventValueChanged.Remove(this);
    if (auto category = categoryVolume_.lock()) category->EventValueChanged.Remove(this);
    source_ = nullptr;
}

}  // namespace Ketterbol::Audio

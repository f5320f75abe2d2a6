/*
 * Plays one main clip and any number of overlapping one-shots for a scene object, by driving
 * voices of the audio system's back end. Play and PlayOneShot set a voice's parameters, start it
 * and register the source with the system, which then calls Sync in each late update until nothing
 * is left to play. Params works out gain and direction from the source's and the listener's
 * transforms. The main voice is kept and reused between plays, while one-shot voices are destroyed
 * once they have stopped. Disabling stops all sound, and destruction gives the voices back.
 */
#include <Engine/Audio/AudioSource.h>

#include <algorithm>
#include <utility>

#include <Engine/Audio/AudioClip.h>
#include <Engine/Audio/AudioSystem.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>

namespace Engine {

// Gain is full up to the minimum distance, falls as minimum over distance, and stays constant past
// the maximum. With 1 and 500, a distance of 4 gives 0.25, and 1000 counts as 500 and gives 0.002.
// A maximum below the minimum is raised to it, which leaves the gain at 1 everywhere.
float Audio::LogarithmicRolloff(float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 0.0f);
    const float d = std::min(std::max(distance, lo), std::max(maxDistance, lo));
    // Both the distance and the minimum are 0 here, and the division below would have no value.
    if (d <= 0) return 1;
    return lo >= d ? 1.0f : lo / d;
}

AudioSystem* AudioSource::System() const {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindService<AudioSystem>() : nullptr;
}

VoiceParams AudioSource::Params(float volumeScale) const {
    VoiceParams p;
    p.pitch = pitch_;
    p.loop = loop_;
    p.gain = EffectiveVolume() * volumeScale;
    const AudioSystem* system = System();
    if (!system || spatialBlend_ <= 0) return p;  // flat: straight ahead
    const Vector3 ahead{0, 0, 1};
    // The inverse rotation brings the offset into the listener's own frame, so turning the
    // listener moves the sound. A source at the listener's exact position has no direction and
    // counts as straight ahead.
    const Vector3 rel = Quaternion::Inverse(system->ListenerRotation()) *
                        (GetTransform().Position() - system->ListenerPosition());
    const Vector3 dir = rel.SqrMagnitude() > 0 ? rel.Normalized() : ahead;
    const Vector3 blended = Vector3::Lerp(ahead, dir, spatialBlend_);
    // The blend can cancel out: a source directly behind at a blend of 0.5 averages (0, 0, 1) and
    // (0, 0, -1) to zero, which cannot be normalized.
    p.direction = blended.SqrMagnitude() > 1e-12f ? blended.Normalized() : ahead;
    return p;
}

float AudioSource::EffectiveVolume() const {
    if (mute_) return 0;
    float rolloff = 1;
    if (spatialBlend_ > 0) {
        const AudioSystem* system = System();
        const Vector3 listener = system ? system->ListenerPosition() : Vector3{};
        rolloff = Audio::LogarithmicRolloff(Vector3::Distance(GetTransform().Position(), listener),
                                            minDistance_, maxDistance_);
    }
    // The blend moves the distance factor between 1 and the full rolloff. Volume 0.8, rolloff 0.25
    // and blend 0.5 give 0.8 * (1 - 0.75 * 0.5) = 0.5.
    return volume_ * (1 + (rolloff - 1) * spatialBlend_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again must not interrupt it. A different one stops the main voice and
    // rewinds, but does not start playing by itself.
    if (clip == clip_) return;
    if (AudioSystem* system = System(); system && voice_) system->Backend().Stop(voice_);
    paused_ = false;
    startTime_ = 0;
    clip_ = std::move(clip);
}

// While the main voice plays or is paused, the back end knows the position. Once it has stopped,
// startTime_ holds where the next Play will begin.
double AudioSource::Time() const {
    AudioSystem* system = System();
    if (system && voice_ && system->Backend().State(voice_) != VoiceState::Stopped)
        return system->Backend().Offset(voice_);
    return startTime_;
}

void AudioSource::SetTime(double seconds) {
    // Without a clip the upper bound is 0, so the time can only be 0.
    const double t = std::clamp(seconds, 0.0, clip_ ? clip_->Length() : 0.0);
    AudioSystem* system = System();
    if (system && voice_ && system->Backend().State(voice_) != VoiceState::Stopped)
        system->Backend().Seek(voice_, t);
    else
        startTime_ = t;
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    // Sync passes the change to live voices at once instead of at the next late update. The
    // setters below do the same; with nothing playing, the value waits for the next Play.
    Sync();
}
void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    Sync();
}
void AudioSource::SetMinDistance(float d) {
    minDistance_ = std::max(d, 0.0f);
    Sync();
}
void AudioSource::SetMaxDistance(float d) {
    maxDistance_ = std::max(d, 0.0f);
    Sync();
}
void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    Sync();
}
void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    Sync();
}
void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Sync();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '{}': cannot play while the object is inactive or the source disabled",
                     Name());
        return;
    }
    AudioSystem& system = Runtime::Current().Service<AudioSystem>();
    AudioBackend& backend = system.Backend();
    if (!voice_) voice_ = backend.CreateVoice();
    paused_ = false;
    // Clearing paused_ makes a later UnPause return early, so one-shots held by the earlier Pause
    // have to be resumed here or they would stay silent.
    for (const OneShot& s : oneShots_)
        if (backend.State(s.voice) == VoiceState::Paused) backend.Resume(s.voice);
    // Parameters go in before the start, so the first moment already has the right gain, pitch and
    // loop setting.
    backend.SetParams(voice_, Params(1));
    backend.Play(voice_, clip_, startTime_);
    // A position set while stopped serves one Play; the next one starts from the beginning again.
    startTime_ = 0;
    system.AddPlaying(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '{}': cannot play while the object is inactive or the source disabled",
                     Name());
        return;
    }
    if (!clip) return;
    AudioSystem& system = Runtime::Current().Service<AudioSystem>();
    AudioBackend& backend = system.Backend();
    const OneShot shot{backend.CreateVoice(), std::max(volumeScale, 0.0f)};
    VoiceParams p = Params(shot.volumeScale);
    // A one-shot never follows the source's loop setting: it would not reach the stopped state
    // that lets Sync destroy its voice.
    p.loop = false;
    backend.SetParams(shot.voice, p);
    backend.Play(shot.voice, std::move(clip), 0);
    // A one-shot fired while the source is paused is held too, and starts to sound with the others
    // on UnPause or Play.
    if (paused_) backend.Pause(shot.voice);
    oneShots_.push_back(shot);
    system.AddPlaying(*this);
}

void AudioSource::Stop() {
    paused_ = false;
    startTime_ = 0;
    AudioSystem* system = System();
    if (!system) return;
    if (voice_) system->Backend().Stop(voice_);
    for (const OneShot& s : oneShots_) system->Backend().DestroyVoice(s.voice);
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioSystem* system = System();
    // A source with nothing audible does not become paused, so a later Play or one-shot is not
    // held by a pause that had no sound to act on.
    if (!system || paused_ || !IsPlaying()) return;
    paused_ = true;
    if (voice_) system->Backend().Pause(voice_);
    for (const OneShot& s : oneShots_) system->Backend().Pause(s.voice);
}

void AudioSource::UnPause() {
    AudioSystem* system = System();
    if (!paused_) return;
    paused_ = false;
    if (!system) return;
    if (voice_) system->Backend().Resume(voice_);
    for (const OneShot& s : oneShots_) system->Backend().Resume(s.voice);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* system = System();
    if (!system || paused_) return false;
    AudioBackend& backend = system->Backend();
    if (voice_ && backend.State(voice_) == VoiceState::Playing) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return backend.State(s.voice) == VoiceState::Playing; });
}

// Returns whether the source still has a live voice, which the system uses to decide if it stays
// listed. Paused voices count as live. The main voice is left in place when it has stopped, while
// stopped one-shots are destroyed and removed.
bool AudioSource::Sync() {
    AudioSystem* system = System();
    if (!system) return false;
    AudioBackend& backend = system->Backend();
    bool any = false;
    if (voice_ && backend.State(voice_) != VoiceState::Stopped) {
        backend.SetParams(voice_, Params(1));
        any = true;
    }
    std::erase_if(oneShots_, [&](const OneShot& s) {
        if (backend.State(s.voice) == VoiceState::Stopped) {
            backend.DestroyVoice(s.voice);
            return true;
        }
        VoiceParams p = Params(s.volumeScale);
        p.loop = false;
        backend.SetParams(s.voice, p);
        return false;
    });
    return any || !oneShots_.empty();
}

void AudioSource::ReleaseVoices() {
    AudioSystem* system = System();
    if (!system) return;
    if (voice_) system->Backend().DestroyVoice(voice_);
    for (const OneShot& s : oneShots_) system->Backend().DestroyVoice(s.voice);
    // 0 stands for no voice, so a later Play creates a new one instead of using a destroyed id.
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoices();
}

void AudioListener::OnEnable() {
    Runtime::Current().Service<AudioSystem>().AddListener(*this);
}

void AudioListener::OnDisable() {
    // Unlike OnEnable, this accepts that no runtime or audio system is there; then there is no
    // list to leave.
    if (Runtime* rt = Runtime::TryCurrent())
        if (AudioSystem* system = rt->FindService<AudioSystem>()) system->RemoveListener(*this);
}

}  // namespace Engine

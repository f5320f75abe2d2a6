#pragma once
// A sound emitter on an object.
//
// Playback runs in real (unscaled) time: the time scale never slows or stops it. IsPlaying() is false
// while paused and once the clip has ended (a looping clip plays until stopped). Deactivating the
// object or disabling the component stops it. 3D placement: the gain is
//   volume × lerp(1, rolloff(distance to the listener), spatialBlend)  (0 when muted),
// with the logarithmic roll-off minDistance / distance between minDistance and maxDistance (1 inside
// minDistance, minDistance / maxDistance beyond maxDistance); panning follows the direction from the
// listener, weighted by spatialBlend.
#include <memory>
#include <vector>

#include <Engine/Audio/AudioBackend.h>
#include <Engine/Core/Component.h>

namespace Engine {

class AudioClip;
class AudioSystem;

namespace Audio {
// The roll-off factor 0..1 of a positional sound at `distance`.
float LogarithmicRolloff(float distance, float minDistance, float maxDistance);
}  // namespace Audio

class AudioSource : public Behaviour {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // Seconds into the clip. While stopped it is where the next Play starts (then it reads 0 again).
    double Time() const;
    void SetTime(double seconds);

    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);  // clamped to 0..1
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float d);  // at least 0
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);  // at least 0
    // Also the playback rate; not clamped (only its size counts).
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts the clip from Time() (0 unless set); a source that is not active and enabled warns and
    // stays silent; without a clip nothing plays.
    void Play();
    // Plays the clip once more over what is playing, at volume × volumeScale; Stop and Pause reach it.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }

    // The gain handed to the back end now (see above), from the active listener's pose.
    float EffectiveVolume() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    AudioSystem* System() const;
    VoiceParams Params(float volumeScale) const;
    // Pushes gains and directions to the voices; drops finished one-shots. False once nothing plays.
    bool Sync();
    void ReleaseVoices();

    std::shared_ptr<const AudioClip> clip_;
    double startTime_ = 0;
    bool loop_ = false;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    float pitch_ = 1;
    float volume_ = 1;
    bool mute_ = false;
    bool paused_ = false;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

// Where the scene is heard from: the active listener's pose drives attenuation and panning. With
// several enabled, the last one enabled is used (and a warning says so once); with none, the origin.
class AudioListener : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine

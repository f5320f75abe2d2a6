#pragma once
// The handle of one playing sound, made by AudioManager::Play.
//
// Every setter returns the player for chaining. After Stop or Dispose the player is inert: a kept
// handle is harmless and every call does nothing (SetVolume only stores the value). Stop returns the
// source to the pool; Dispose only lets go of it. Dropping the last handle does neither: the manager
// holds every player until it is disposed.
//
// Volume = category volume × (player volume × the config's volume scale) × master volume, re-applied on
// every change of the master or category volume, on SetVolume and on every fade step.
//
// Fades run in unscaled time, so they finish while the time scale is 0 (the settings page holds it there).
#include <memory>

#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Tasks/Task.h>
#include <Engine/Tween/Tween.h>
#include <Ketterbol/Core/CancelToken.h>
#include <Ketterbol/Core/KtValue.h>
#include <Ketterbol/Core/MonoCallback.h>

namespace Engine {
class AudioSource;
class Transform;
}  // namespace Engine

namespace Ketterbol::Audio {

class AudioConfig;
class AudioManager;
struct AudioState;

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
    struct Key {
        explicit Key() = default;
    };

public:
    AudioPlayer(Key, Engine::AudioSource& source, std::shared_ptr<AudioConfig> config,
                std::weak_ptr<AudioState> state);
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    virtual ~AudioPlayer() = default;

    // Moves the source's object to a world position.
    AudioPlayer& SetPosition(Engine::Vector3 position);
    // From the next late frame on the source follows the target's world position; the player stops
    // once the target (or the source) is gone.
    AudioPlayer& BindTo(Engine::Transform* target);
    // Stored clamped to 0..1.
    AudioPlayer& SetVolume(float volume);
    // Not clamped.
    AudioPlayer& SetPitch(float pitch);
    AudioPlayer& Pause();
    AudioPlayer& Resume();
    // Volume to 0 now, then up to targetVolume (clamped to 0..1) over `duration` real seconds.
    AudioPlayer& FadeIn(float duration, float targetVolume);
    // Down to 0 over `duration` real seconds; then Stop when asked. A later fade replaces this one.
    AudioPlayer& FadeOut(float duration, bool stopOnComplete);
    // Stops the source, returns it to the pool and disposes the player.
    void Stop();
    // Releases the player once; later calls do nothing. The source is neither stopped nor returned.
    virtual void Dispose();

    const std::shared_ptr<AudioConfig>& Config() const { return config_; }
    // The source, or null once disposed or once someone else destroyed it.
    Engine::AudioSource* Source() const;
    // Game time (scaled seconds since start) when playing began.
    float PlayTime() const { return playTime_; }
    bool IsPaused() const { return isPaused_; }
    bool IsDisposed() const { return isDisposed_; }
    bool IsLoop() const { return isLoop_; }
    float Volume() const { return volume_; }

private:
    friend class AudioManager;
    void Start(bool isLoop);
    void ApplyVolume();
    void Fade(float duration, float target, bool stopOnComplete);
    void OnLateUpdate();
    // True once the one-shot has ended (or lost its source) and has been stopped.
    bool CheckOneShotEnd();
    static Engine::Task<> WatchOneShot(std::weak_ptr<AudioPlayer> player, Engine::CancellationToken token);

    bool isDisposed_ = false;
    bool isBinding_ = false;
    Engine::Ref<Engine::Transform> bindTarget_;
    float volume_ = 1;
    Engine::Tween fadeTween_;
    Core::CancelToken cancelToken_;
    std::shared_ptr<AudioConfig> config_;
    Engine::Ref<Engine::AudioSource> source_;
    float playTime_ = 0;
    bool isPaused_ = false;
    bool isLoop_ = false;

    std::weak_ptr<AudioState> state_;
    std::weak_ptr<Core::KtValue<float>> masterVolume_;
    std::weak_ptr<Core::KtValue<float>> categoryVolume_;
    Engine::Ref<Core::MonoCallback> callback_;
};

}  // namespace Ketterbol::Audio

#pragma once
// Where voices play. The sources compute gain and direction themselves (the same numbers on every back
// end); a back end only mixes: clip, offset, pitch, loop, gain and a direction relative to the listener.
//
// Back ends: OpenAL for the window, and the null back end for headless runs and tests, whose voices
// "play" in unscaled time: a clip lasts its length / |pitch| seconds of the runtime's unscaled clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include <Engine/Math/Vector3.h>

namespace Engine {

class AudioClip;

using VoiceId = uint32_t;
enum class VoiceState : uint8_t { Stopped, Playing, Paused };

struct VoiceParams {
    float gain = 1;
    // The playback rate; only its size counts (a voice does not play backwards), 0 holds the voice.
    float pitch = 1;
    bool loop = false;
    // Unit direction from the listener in the listener's frame (+x right, +y up, +z ahead).
    Vector3 direction{0, 0, 1};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Starts the clip at the offset (seconds, clamped to the clip); a null clip leaves the voice stopped.
    virtual void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, double offset) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Seek(VoiceId voice, double offset) = 0;
    virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
    virtual VoiceState State(VoiceId voice) = 0;
    // Seconds into the clip; 0 when stopped.
    virtual double Offset(VoiceId voice) = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    using Clock = std::function<double()>;
    explicit NullAudioBackend(Clock unscaledClock);

    std::string_view Name() const override { return "null"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, double offset) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Seek(VoiceId voice, double offset) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    VoiceState State(VoiceId voice) override;
    double Offset(VoiceId voice) override;

    // What a voice was last given (tests read gains and directions here); null for an unknown voice.
    const VoiceParams* Params(VoiceId voice) const;
    std::size_t VoiceCount() const { return voices_.size(); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        VoiceState state = VoiceState::Stopped;
        double offset = 0;  // at `since`
        double since = 0;
    };
    Voice* Find(VoiceId voice);
    // Brings the voice's offset and state up to the clock.
    void Advance(Voice& v);

    Clock clock_;
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace Engine

#pragma once
// OpenAL output. The device opens with the first voice; when it cannot, a null back end plays instead
// (one warning), so the game runs on without sound.
#include <memory>
#include <unordered_map>

#include <Engine/Audio/AudioBackend.h>

namespace Engine {

class OpenAlBackend final : public AudioBackend {
public:
    explicit OpenAlBackend(NullAudioBackend::Clock fallbackClock);
    ~OpenAlBackend() override;

    std::string_view Name() const override;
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

private:
    struct Device;
    // The open device, or null once the fallback took over.
    Device* Open();

    NullAudioBackend::Clock clock_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<NullAudioBackend> fallback_;
    bool tried_ = false;
};

}  // namespace Engine

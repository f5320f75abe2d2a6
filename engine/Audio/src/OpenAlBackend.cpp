/*
 * Plays voices through OpenAL, one AL source per voice, with sample buffers shared between voices
 * that play the same clip. CreateVoice opens the device on first use, and if that fails a null
 * back end takes over for good. The other methods therefore ask the fallback first and then look
 * the voice up, ignoring unknown ids. Volume over distance and the direction relative to the
 * listener arrive ready-made in the parameters, so OpenAL's own distance handling is switched off.
 */
#include "OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <Engine/Audio/AudioClip.h>
#include <Engine/Core/Log.h>

namespace Engine {

struct OpenAlBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Voice {
        ALuint source = 0;
        // Keeps the clip alive while the voice may still use its buffer, as BufferFor deletes the
        // buffers of expired clips.
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
    };
    struct Buffer {
        // A weak pointer, so the cache does not itself keep clips in memory.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    std::unordered_map<VoiceId, Voice> voices;
    std::unordered_map<uint64_t, Buffer> buffers;  // by clip id
    VoiceId next = 1;

    // The order matters: OpenAL refuses to delete a buffer still attached to a source, the AL
    // calls need the current context, and a context has to go before its device. If opening
    // failed, both maps are empty and just the parts that were opened are closed.
    ~Device() {
        for (auto& [id, v] : voices) alDeleteSources(1, &v.source);
        for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    Voice* Find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        // Buffers of clips nobody holds any more can go; no voice plays them.
        std::erase_if(buffers, [](auto& entry) {
            if (!entry.second.clip.expired()) return false;
            alDeleteBuffers(1, &entry.second.buffer);
            return true;
        });
        auto it = buffers.find(clip->Id());
        if (it != buffers.end()) return it->second.buffer;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto samples = clip->Samples();
        // OpenAL copies the samples, so the buffer does not point into the clip. It places mono
        // buffers in space; stereo ones play as they are, without regard to the source's position.
        alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size_bytes()), clip->Frequency());
        buffers.emplace(clip->Id(), Buffer{clip, buffer});
        return buffer;
    }
};

OpenAlBackend::OpenAlBackend(NullAudioBackend::Clock fallbackClock) : clock_(std::move(fallbackClock)) {}

OpenAlBackend::~OpenAlBackend() = default;

std::string_view OpenAlBackend::Name() const {
    return fallback_ ? "null (no audio device)" : "openal";
}

OpenAlBackend::Device* OpenAlBackend::Open() {
    // Opening is tried once. After a failure this returns null each time without another attempt
    // or a second warning, and fallback_ is set, which CreateVoice relies on.
    if (tried_) return device_.get();
    tried_ = true;
    auto d = std::make_unique<Device>();
    d->device = alcOpenDevice(nullptr);
    if (d->device) d->context = alcCreateContext(d->device, nullptr);
    if (!d->context || !alcMakeContextCurrent(d->context)) {
        Log::Warning("Audio: no output device could be opened; sound is off for this run");
        fallback_ = std::make_unique<NullAudioBackend>(clock_);
        // Leaving here destroys d, which closes a device that opened but got no usable context.
        return nullptr;
    }
    // Sources carry their own gain and a listener-relative direction: no distance model here.
    alDistanceModel(AL_NONE);
    device_ = std::move(d);
    return device_.get();
}

VoiceId OpenAlBackend::CreateVoice() {
    Device* d = Open();
    if (!d) return fallback_->CreateVoice();
    Device::Voice v;
    alGenSources(1, &v.source);
    // Positions are taken relative to the listener, so the AL listener can stay at its default
    // place and the direction from SetParams is used as it is.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    const VoiceId id = d->next++;
    d->voices.emplace(id, std::move(v));
    return id;
}

void OpenAlBackend::DestroyVoice(VoiceId voice) {
    if (fallback_) return fallback_->DestroyVoice(voice);
    Device* d = device_.get();
    if (!d) return;
    if (Device::Voice* v = d->Find(voice)) {
        // The source goes before the map entry, because erasing the entry may release the last
        // hold on the clip.
        alSourceStop(v->source);
        alDeleteSources(1, &v->source);
        d->voices.erase(voice);
    }
}

void OpenAlBackend::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, double offset) {
    if (fallback_) return fallback_->Play(voice, std::move(clip), offset);
    Device::Voice* v = device_ ? device_->Find(voice) : nullptr;
    if (!v) return;
    alSourceStop(v->source);
    // Detaches the old buffer before the old clip is released. If that was the clip's last owner,
    // BufferFor deletes the buffer, which OpenAL would refuse while it is attached.
    alSourcei(v->source, AL_BUFFER, 0);
    v->clip = std::move(clip);
    // With no clip or no samples the source is left stopped, which State reports, so the audio
    // source sees the sound as finished.
    if (!v->clip || v->clip->SampleCount() == 0) return;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(device_->BufferFor(v->clip)));
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offset, 0.0, v->clip->Length())));
    alSourcePlay(v->source);
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (fallback_) return fallback_->Stop(voice);
    if (Device::Voice* v = device_ ? device_->Find(voice) : nullptr) alSourceStop(v->source);
}

void OpenAlBackend::Pause(VoiceId voice) {
    if (fallback_) return fallback_->Pause(voice);
    Device::Voice* v = device_ ? device_->Find(voice) : nullptr;
    // A stopped voice must not become paused, since AudioSource::Pause calls this on its main
    // voice even when just a one-shot is playing.
    if (v && State(voice) == VoiceState::Playing) alSourcePause(v->source);
}

void OpenAlBackend::Resume(VoiceId voice) {
    if (fallback_) return fallback_->Resume(voice);
    Device::Voice* v = device_ ? device_->Find(voice) : nullptr;
    // The check is needed because alSourcePlay restarts a playing source from the beginning and
    // would also start a stopped one. UnPause calls this for voices that may have ended before the
    // pause.
    if (v && State(voice) == VoiceState::Paused) alSourcePlay(v->source);
}

void OpenAlBackend::Seek(VoiceId voice, double offset) {
    if (fallback_) return fallback_->Seek(voice, offset);
    Device::Voice* v = device_ ? device_->Find(voice) : nullptr;
    if (v && v->clip)
        alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offset, 0.0, v->clip->Length())));
}

void OpenAlBackend::SetParams(VoiceId voice, const VoiceParams& p) {
    if (fallback_) return fallback_->SetParams(voice, p);
    Device::Voice* v = device_ ? device_->Find(voice) : nullptr;
    if (!v) return;
    // OpenAL rejects a negative gain and would keep the old value, so it is raised to 0.
    alSourcef(v->source, AL_GAIN, std::max(p.gain, 0.0f));
    // OpenAL takes positive rates only; a pitch of 0 is as good as holding the voice.
    alSourcef(v->source, AL_PITCH, std::max(std::abs(p.pitch), 1e-4f));
    alSourcei(v->source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Our frame has +z ahead; OpenAL's listener looks down -z.
    alSource3f(v->source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
}

VoiceState OpenAlBackend::State(VoiceId voice) {
    if (fallback_) return fallback_->State(voice);
    Device::Voice* v = device_ ? device_->Find(voice) : nullptr;
    if (!v) return VoiceState::Stopped;
    // Starts as stopped, so a query that fails and writes nothing reads as a finished voice. A
    // source that has not played yet is in AL's initial state and is reported as stopped as well.
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
}

double OpenAlBackend::Offset(VoiceId voice) {
    if (fallback_) return fallback_->Offset(voice);
    Device::Voice* v = device_ ? device_->Find(voice) : nullptr;
    // A stopped voice reports 0, as the null back end does when a clip runs out.
    if (!v || State(voice) == VoiceState::Stopped) return 0;
    ALfloat offset = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &offset);
    return offset;
}

}  // namespace Engine

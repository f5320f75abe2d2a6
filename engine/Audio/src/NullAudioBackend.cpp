/*
 * Simulates playback without sound: each voice carries a state, an offset and the clock time at
 * which that offset was valid. There is no timer; Advance brings a voice up to date whenever it is
 * queried or changed. Code that waits for a clip to end or reads its position therefore still
 * works with no audio device.
 */
#include <Engine/Audio/AudioBackend.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <Engine/Audio/AudioClip.h>

namespace Engine {

NullAudioBackend::NullAudioBackend(Clock unscaledClock) : clock_(std::move(unscaledClock)) {}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::Advance(Voice& v) {
    const double now = clock_();
    if (v.state != VoiceState::Playing) {
        v.since = now;
        return;
    }
    const double length = v.clip ? v.clip->Length() : 0;
    // Elapsed time counts at the size of the pitch, so a negative pitch also runs forward. In a 2
    // s clip at offset 1.5, 0.5 s at pitch 2 reach 2.5: a loop wraps to 0.5, otherwise the voice
    // stops at 0.
    double offset = v.offset + (now - v.since) * std::abs(double(v.params.pitch));
    v.since = now;
    // A hair of slack so that frames summing to the length in float steps count as the end.
    if (length <= 0) {
        // An empty clip stops even when it loops, since fmod by a length of 0 gives NaN.
        v.state = VoiceState::Stopped;
        offset = 0;
    } else if (offset >= length - 1e-9) {
        if (v.params.loop) {
            offset = std::fmod(offset, length);
        } else {
            v.state = VoiceState::Stopped;
            offset = 0;
        }
    }
    v.offset = offset;
}

VoiceId NullAudioBackend::CreateVoice() {
    const VoiceId id = next_++;
    voices_.emplace(id, Voice{});
    return id;
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, double offset) {
    Voice* v = Find(voice);
    if (!v) return;
    v->clip = std::move(clip);
    v->state = v->clip ? VoiceState::Playing : VoiceState::Stopped;
    v->offset = v->clip ? std::clamp(offset, 0.0, v->clip->Length()) : 0;
    v->since = clock_();
    // Settles the edge cases at once: an empty clip, or a start at the very end without looping,
    // is stopped before Play returns.
    Advance(*v);
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = VoiceState::Stopped;
        v->offset = 0;
    }
}

void NullAudioBackend::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    // Counts the time up to now, so a voice that has already run out stays stopped instead of
    // becoming paused.
    Advance(*v);
    if (v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void NullAudioBackend::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->state != VoiceState::Paused) return;
    v->state = VoiceState::Playing;
    // Restarts the count from now, so the time spent paused is not added to the offset.
    v->since = clock_();
}

void NullAudioBackend::Seek(VoiceId voice, double offset) {
    Voice* v = Find(voice);
    if (!v || v->state == VoiceState::Stopped || !v->clip) return;
    // Moves the voice's time mark to now; otherwise the time before the seek would be added to the
    // new offset.
    Advance(*v);
    v->offset = std::clamp(offset, 0.0, v->clip->Length());
    Advance(*v);
}

void NullAudioBackend::SetParams(VoiceId voice, const VoiceParams& params) {
    Voice* v = Find(voice);
    if (!v) return;
    Advance(*v);  // the old rate counts up to now
    v->params = params;
}

VoiceState NullAudioBackend::State(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return VoiceState::Stopped;
    Advance(*v);
    return v->state;
}

double NullAudioBackend::Offset(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return 0;
    Advance(*v);
    return v->offset;
}

const VoiceParams* NullAudioBackend::Params(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second.params;
}

}  // namespace Engine

// The WAV reader: any bytes give a clip or a reason, and a clip's own WAV image reads back the same.
#include <cstdint>
#include <span>
#include <string>

#include <Engine/Audio/AudioClip.h>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    const auto clip = Engine::AudioClip::FromWav(std::span(data, size), "fuzz", &reason);
    if (!clip) {
        Fuzz::Check(!reason.empty(), "a refused file has a reason");
        return 0;
    }
    const auto back = Engine::AudioClip::FromWav(clip->ToWav(), "back");
    Fuzz::Check(back && back->Frequency() == clip->Frequency() && back->Channels() == clip->Channels(),
                "the written image reads back");
    Fuzz::Check(std::equal(back->Samples().begin(), back->Samples().end(), clip->Samples().begin(),
                           clip->Samples().end()),
                "the samples survive");
    return 0;
}

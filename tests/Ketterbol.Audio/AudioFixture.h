#pragma once
// A runtime on the null audio back end, driven by the manual clock, with a short tone and configs of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <Engine/Audio/AudioClip.h>
#include <Engine/Audio/AudioSource.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Ketterbol/Audio/AudioManager.h>

namespace AudioTest {

using namespace Ketterbol::Audio;

struct NullAudio {
    NullAudio() { setenv("KT_AUDIO", "null", 1); }
};

class AudioFixture : public ::testing::Test {
protected:
    // Frames of 20 ms until `seconds` of real time have passed.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02 + 0.5); i < n; ++i) rt_.Frame(0.02);
    }
    std::shared_ptr<AudioConfig> Config(AudioConfig::Fields fields = {}) {
        if (!fields.clip) fields.clip = tone_;
        return AudioConfig::Make(std::move(fields));
    }

    NullAudio env_;
    Engine::Runtime rt_;
    // 0.1 s at pitch 1.
    std::shared_ptr<const Engine::AudioClip> tone_ = Engine::AudioClip::Tone("tone", 440, 0.1f, 8000);
};

}  // namespace AudioTest

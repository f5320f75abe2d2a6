#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <Engine/Audio/AudioClip.h>
#include <Engine/Audio/AudioSource.h>
#include <Engine/Audio/AudioSystem.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>

using namespace Engine;

namespace {

// OpenAL with a chosen driver list: "null" is the library's own silent device, an unknown name opens
// no device at all. No sound card is needed either way. The library reads the list once per process,
// so each case runs in a child process of its own.
template <class Body>
void InChild(const char* drivers, Body body) {
    EXPECT_EXIT(
        {
            setenv("KT_AUDIO", "openal", 1);
            setenv("ALSOFT_DRIVERS", drivers, 1);
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

void NoDevice() {
    Runtime rt;
    auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.SetClip(AudioClip::Silence("s", 0.1f, 8000));
    Log::Capture log;
    source.Play();
    source.Play();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(rt.Service<AudioSystem>().Backend().Name(), "null (no audio device)");
    EXPECT_TRUE(source.IsPlaying());
    rt.RunFrames(6, 0.02);
    EXPECT_FALSE(source.IsPlaying());
}

void NullDevice() {
    Runtime rt;
    auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.SetClip(AudioClip::Tone("t", 440, 2.0f, 8000));
    source.SetSpatialBlend(1);
    Log::Capture log;
    source.Play();
    ASSERT_EQ(rt.Service<AudioSystem>().Backend().Name(), "openal");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    source.SetTime(1.5);
    EXPECT_NEAR(source.Time(), 1.5, 1e-3);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    rt.Frame(0.02);  // the late-frame hand-over of gain and direction
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0);
}

TEST(OpenAlTest, NoDeviceFallsBackToTheNullBackEndWithOneWarning) {
    InChild("no-such-driver", NoDevice);
}

TEST(OpenAlTest, ADeviceTakesPlayPauseSeekAndStop) {
    InChild("null", NullDevice);
}

}  // namespace

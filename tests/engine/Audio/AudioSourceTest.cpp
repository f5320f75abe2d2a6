/*
 * Checks the timing, volume and placement of audio sources against a null backend. The fixture
 * requests that backend and builds a speaker with a one-second clip; tests start it and pass time
 * with Run in steps of 20 ms. Sources play through the runtime's AudioSystem, which also tracks
 * the listener, and Null gives access to the voices the backend holds. Since playback is observed
 * between frames, the end of a sound is checked shortly before and shortly after it is due.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <Engine/Audio/AudioClip.h>
#include <Engine/Audio/AudioSource.h>
#include <Engine/Audio/AudioSystem.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>

using namespace Engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // The members below are already built when this body runs, so in the first test of the
        // process the setting works only if no backend has been chosen by then.
        setenv("KT_AUDIO", "null", 1);
        source_.SetClip(clip_);
    }
    // Runs frames of 20 ms until `seconds` of real time have passed.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count. A quotient such as 0.58 / 0.02 may come
        // out just under 29, and plain truncation would lose a frame.
        for (int i = 0, n = static_cast<int>(seconds / 0.02 + 0.5); i < n; ++i) rt_.Frame(0.02);
    }
    // Casting a reference throws std::bad_cast if another backend is in use, so a wrong setup
    // fails the test instead of giving a null pointer.
    NullAudioBackend& Null() { return dynamic_cast<NullAudioBackend&>(rt_.Service<AudioSystem>().Backend()); }

    // Members are built in this order: the runtime comes before the object, and the object before
    // its component.
    Runtime rt_;
    std::shared_ptr<const AudioClip> clip_ = AudioClip::Tone("beep", 440, 1.0f, 8000);
    GameObject& go_ = GameObject::Create("Speaker");
    AudioSource& source_ = go_.AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthInRealTimeWhateverTheTimeScale) {
    EXPECT_EQ(rt_.Service<AudioSystem>().Backend().Name(), "null");
    // Stops game time entirely, so the clip can only advance on the unscaled time given to Frame.
    Time::SetTimeScale(0);
    source_.Play();
    EXPECT_TRUE(source_.IsPlaying());
    Run(0.98);
    EXPECT_TRUE(source_.IsPlaying());
    EXPECT_NEAR(source_.Time(), 0.98, 1e-6);
    // Two more frames bring the total from 0.98 s to 1.02 s, past the clip's end. The position
    // then returns to 0.
    Run(0.04);
    EXPECT_FALSE(source_.IsPlaying());
    EXPECT_EQ(source_.Time(), 0.0);
}

TEST_F(AudioSourceTest, PausedIsNotPlayingAndKeepsItsPlace) {
    source_.Play();
    Run(0.4);
    source_.Pause();
    EXPECT_FALSE(source_.IsPlaying());
    EXPECT_TRUE(source_.IsPaused());
    Run(2);  // far past the clip's end
    EXPECT_NEAR(source_.Time(), 0.4, 1e-6);
    source_.UnPause();
    EXPECT_TRUE(source_.IsPlaying());
    // Only played time counts: 0.4 + 0.58 = 0.98 s is still inside the clip, and the two seconds
    // spent paused add nothing.
    Run(0.58);
    EXPECT_TRUE(source_.IsPlaying());
    Run(0.04);
    EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(AudioSourceTest, PitchIsThePlaybackRate) {
    struct Case {
        float pitch;
        double length;
    };
    // The expected length is 1 s divided by the size of the pitch, so -2 lasts as long as 2. Each
    // run is checked 0.04 s before that length and 0.02 s after it.
    for (const Case c : {Case{2, 0.5}, Case{0.5, 2.0}, Case{-2, 0.5}}) {
        source_.SetPitch(c.pitch);
        source_.Play();
        Run(c.length - 0.04);
        EXPECT_TRUE(source_.IsPlaying()) << c.pitch;
        Run(0.06);
        EXPECT_FALSE(source_.IsPlaying()) << c.pitch;
    }
    // Changing the pitch midway counts each stretch at its own rate: 0.5 s at 1, the rest at 2.
    source_.SetPitch(1);
    source_.Play();
    Run(0.5);
    source_.SetPitch(2);
    // Half a second of the clip is left, which takes 0.25 s at double rate: still playing after
    // 0.22 s, finished after 0.26 s.
    Run(0.22);
    EXPECT_TRUE(source_.IsPlaying());
    Run(0.04);
    EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(AudioSourceTest, TimeSetBeforePlayIsWhereItStartsAndALoopPlaysUntilStopped) {
    source_.SetTime(0.75);
    EXPECT_DOUBLE_EQ(source_.Time(), 0.75);
    source_.Play();
    Run(0.2);
    EXPECT_NEAR(source_.Time(), 0.95, 1e-6);
    Run(0.1);
    EXPECT_FALSE(source_.IsPlaying());

    source_.SetLoop(true);
    source_.Play();
    EXPECT_DOUBLE_EQ(source_.Time(), 0.0);  // a set time serves one Play
    // Two and a half passes over a one-second clip leave the position at 0.5.
    Run(2.5);
    EXPECT_TRUE(source_.IsPlaying());
    EXPECT_NEAR(source_.Time(), 0.5, 1e-6);
    source_.Stop();
    EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatingOrDisablingStopsAndAnInactiveSourceDoesNotStart) {
    source_.Play();
    go_.SetActive(false);
    EXPECT_FALSE(source_.IsPlaying());
    {
        Log::Capture log;
        // An inactive source refuses to start and logs one warning, so the call is not lost
        // silently.
        source_.Play();
        EXPECT_FALSE(source_.IsPlaying());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    go_.SetActive(true);
    source_.Play();
    source_.SetEnabled(false);
    EXPECT_FALSE(source_.IsPlaying());
    source_.SetEnabled(true);
    EXPECT_FALSE(source_.IsPlaying());  // nothing resumes by itself
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    source_.SetClip(nullptr);
    source_.Play();
    EXPECT_FALSE(source_.IsPlaying());
    source_.PlayOneShot(nullptr);
    EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndStopAndPauseReachThem) {
    // The sound lasts 0.3 s: 0.1 s before the pause and 0.18 s after it make 0.28 s, still
    // playing, and two more frames pass the end. The second spent paused does not count.
    source_.PlayOneShot(AudioClip::Silence("short", 0.3f, 8000), 0.5f);
    EXPECT_TRUE(source_.IsPlaying());
    Run(0.1);
    source_.Pause();
    EXPECT_FALSE(source_.IsPlaying());
    Run(1);
    source_.UnPause();
    Run(0.18);
    EXPECT_TRUE(source_.IsPlaying());
    Run(0.04);
    EXPECT_FALSE(source_.IsPlaying());
    EXPECT_EQ(Null().VoiceCount(), 0u);  // finished one-shot voices are let go

    // The clip and a one-shot now play together, so the source goes silent only if Stop ends both.
    source_.Play();
    source_.PlayOneShot(clip_);
    source_.Stop();
    EXPECT_FALSE(source_.IsPlaying());
}

TEST(AudioRolloffTest, LogarithmicBetweenTheDistances) {
    struct Case {
        float distance, min, max, expected;
    };
    // Between the distances the gain is min / distance, so 2 with a minimum of 1 gives 0.5. Below
    // min it is 1, and beyond max it holds its value there: 50 gives the same 0.1 as 10. A minimum
    // of 0 gives 0 except at distance 0, and a max below min still yields 1.
    const Case cases[] = {
        {0.5f, 1, 10, 1},  {1, 1, 10, 1},    {2, 1, 10, 0.5f}, {5, 1, 10, 0.2f}, {10, 1, 10, 0.1f},
        {50, 1, 10, 0.1f}, {4, 2, 10, 0.5f}, {3, 0, 10, 0},    {0, 0, 10, 1},    {5, 2, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Audio::LogarithmicRolloff(c.distance, c.min, c.max), c.expected)
            << c.distance << " " << c.min << " " << c.max;
}

TEST_F(AudioSourceTest, TheListenersPoseGivesTheGainAndTheDirection) {
    GameObject& ear = GameObject::Create("Camera");
    ear.AddComponent<AudioListener>();
    ear.GetTransform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(0, 90, 0));  // looking along +x
    go_.GetTransform().SetPosition({0, 0, 4});  // on the listener's left
    source_.SetMinDistance(1);
    source_.SetMaxDistance(10);
    source_.SetVolume(0.8f);

    struct Case {
        float blend;
        bool mute;
        float volume;
    };
    // At distance 4 with a minimum of 1 the rolloff is 0.25, and the blend mixes it with full gain
    // before the volume applies. For 0.5 that is 0.8 * (0.5 + 0.125) = 0.5.
    for (const Case& c :
         {Case{0, false, 0.8f}, Case{1, false, 0.2f}, Case{0.5f, false, 0.5f}, Case{1, true, 0}}) {
        source_.SetSpatialBlend(c.blend);
        source_.SetMute(c.mute);
        EXPECT_FLOAT_EQ(source_.EffectiveVolume(), c.volume) << c.blend;
    }

    source_.SetMute(false);
    source_.SetSpatialBlend(1);
    source_.SetLoop(true);
    source_.Play();
    go_.GetTransform().SetPosition({2, 0, 0});  // straight ahead, moved after Play
    rt_.Frame(0.02);
    // Voice 1 is the one started by the Play above. The pointer is read again after a later frame,
    // so the backend must update this voice's parameters in place.
    const VoiceParams* p = Null().Params(1);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->gain, 0.4f);
    // The direction is relative to the listener: z points ahead and negative x points left,
    // whatever the world axes are.
    EXPECT_NEAR(p->direction.z, 1, 1e-5f);

    go_.GetTransform().SetPosition({0, 0, 4});
    rt_.Frame(0.02);
    EXPECT_NEAR(p->direction.x, -1, 1e-5f);
    EXPECT_FLOAT_EQ(p->gain, 0.2f);
}

TEST_F(AudioSourceTest, TheLastListenerEnabledIsUsedAndTwoAreWarnedAboutOnce) {
    Log::Capture log;
    GameObject& a = GameObject::Create("A");
    a.GetTransform().SetPosition({1, 0, 0});
    a.AddComponent<AudioListener>();
    GameObject& b = GameObject::Create("B");
    b.GetTransform().SetPosition({5, 0, 0});
    b.AddComponent<AudioListener>();
    AudioSystem& system = rt_.Service<AudioSystem>();
    EXPECT_EQ(system.ListenerPosition(), (Vector3{5, 0, 0}));
    b.SetActive(false);
    EXPECT_EQ(system.ListenerPosition(), (Vector3{1, 0, 0}));
    // Enabling B a second time makes two active listeners again, yet the warning count stays at
    // one.
    b.SetActive(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // Destroying the listener in use must hand over to the one still enabled, just as deactivating
    // it did; the frame lets the destruction take effect.
    Destroy(b);
    rt_.Frame(0.02);
    EXPECT_EQ(system.ListenerPosition(), (Vector3{1, 0, 0}));
    a.SetActive(false);
    // With no listener left the system returns null, and the position falls back to the origin.
    EXPECT_EQ(system.Listener(), nullptr);
    EXPECT_EQ(system.ListenerPosition(), Vector3::Zero());
}

}  // namespace

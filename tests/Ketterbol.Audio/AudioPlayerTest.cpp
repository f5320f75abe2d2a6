/*
 * Exercises the audio manager and its players on the null back end: volume mixing, pooling of
 * sources, pausing, fades, following a target, and teardown. Play takes a source from the pool,
 * sets it up from a config and subscribes the player to volume changes and the late frame;
 * stopping undoes all this and hands the source back. Time moves only when a test runs frames, so
 * the checks depend on how many have passed since Play. Tests keep their own shared pointer to a
 * player, which lets them inspect it after the manager has dropped it.
 */
#include <gtest/gtest.h>

#include <Engine/Core/Log.h>
#include <Engine/Platform/Random.h>
#include <Ketterbol/Audio/AudioScript.h>
#include <Ketterbol/Core/ArgumentNullError.h>
#include <Ketterbol/Core/MonoCallback.h>

#include "AudioFixture.h"

using namespace AudioTest;
using Engine::Vector3;

namespace {

using Ketterbol::Core::MonoCallback;

// The player's address is the subscription key and is only compared, so this can be asked about a
// disposed player too.
bool InLateFrame(const AudioPlayer* player) {
    return MonoCallback::Instance()->EventLateUpdate.Contains(Engine::HandlerKey{player, nullptr});
}

// The expected volume is category volume times clamped player volume times config scale times
// master. In the third table row that is 0.5 * 0.5 * 1 * 0.5 = 0.125.
struct VolumeCase {
    float master, music, sound;
    AudioCategory category;
    float scale, playerVolume;
    float expected;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class VolumeProduct : public AudioFixture, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeProduct, SourcePlaysAtCategoryTimesPlayerTimesScaleTimesMaster) {
    const VolumeCase c = GetParam();
    AudioManager::VolumeMaster().SetValue(c.master);
    AudioManager::VolumeMusic().SetValue(c.music);
    AudioManager::VolumeSound().SetValue(c.sound);
    auto player = AudioManager::Play(Config({.category = c.category, .volumeScale = c.scale}), true);
    player->SetVolume(c.playerVolume);
    EXPECT_FLOAT_EQ(player->Source()->Volume(), c.expected);
}

// The first two rows differ only in category: the music volume of 0.5 halves the first and leaves
// the second at 0.8.
INSTANTIATE_TEST_SUITE_P(Table, VolumeProduct,
                         ::testing::Values(VolumeCase{1, 0.5f, 1, AudioCategory::Music, 0.8f, 1, 0.4f},
                                           VolumeCase{1, 0.5f, 1, AudioCategory::Sound, 0.8f, 1, 0.8f},
                                           VolumeCase{0.5f, 1, 0.5f, AudioCategory::Sound, 1, 0.5f, 0.125f},
                                           VolumeCase{0.5f, 0.25f, 1, AudioCategory::Music, 0.5f, 1, 0.0625f},
                                           // the player's own volume is clamped to 0..1
                                           VolumeCase{1, 1, 1, AudioCategory::Sound, 0.5f, 1.5f, 0.5f},
                                           VolumeCase{1, 1, 1, AudioCategory::Sound, 0.5f, -1, 0},
                                           // any category other than music takes the sound volume
                                           VolumeCase{1, 0.3f, 0.6f, static_cast<AudioCategory>(7), 1, 1,
                                                      0.6f}));

using AudioManagerTest = AudioFixture;

TEST_F(AudioManagerTest, VolumeChangesReachEveryPlayingPlayerOfThatCategoryAtOnce) {
    auto music1 = AudioManager::Play(Config({.category = AudioCategory::Music, .volumeScale = 0.8f}), true);
    auto music2 = AudioManager::Play(Config({.category = AudioCategory::Music}), true);
    auto sound = AudioManager::Play(Config({.category = AudioCategory::Sound}), true);

    // Nothing is run between a change and its check: the new volume has to reach the sources
    // inside SetValue.
    AudioManager::VolumeMusic().SetValue(0);
    EXPECT_EQ(music1->Source()->Volume(), 0);
    EXPECT_EQ(music2->Source()->Volume(), 0);
    EXPECT_EQ(sound->Source()->Volume(), 1);

    AudioManager::VolumeMusic().SetValue(0.5f);
    // Master applies on top of the category: 0.8 * 0.5 * 0.5 = 0.2 for the first music player, 0.5
    // * 0.5 = 0.25 for the second, and 0.5 for the sound.
    AudioManager::VolumeMaster().SetValue(0.5f);
    EXPECT_FLOAT_EQ(music1->Source()->Volume(), 0.2f);
    EXPECT_FLOAT_EQ(music2->Source()->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(sound->Source()->Volume(), 0.5f);

    // Stopped players leave the volume lists and the late frame.
    for (auto* p : {music1.get(), music2.get(), sound.get()}) EXPECT_TRUE(InLateFrame(p));
    // The local shared pointers keep the players alive, so the raw pointers used below stay valid
    // after this.
    AudioManager::StopAll();
    EXPECT_TRUE(AudioManager::ActivePlayers().empty());
    EXPECT_TRUE(AudioManager::VolumeMaster().EventValueChanged.Empty());
    EXPECT_TRUE(AudioManager::VolumeMusic().EventValueChanged.Empty());
    EXPECT_TRUE(AudioManager::VolumeSound().EventValueChanged.Empty());
    for (auto* p : {music1.get(), music2.get(), sound.get()}) EXPECT_FALSE(InLateFrame(p));
}

TEST_F(AudioManagerTest, GetCategoryVolumeGivesMusicForMusicAndSoundForEverythingElse) {
    // Addresses are compared, not values: callers must get the live setting itself, so that
    // setting or subscribing through it has effect.
    EXPECT_EQ(&AudioManager::GetCategoryVolume(AudioCategory::Music), &AudioManager::VolumeMusic());
    EXPECT_EQ(&AudioManager::GetCategoryVolume(AudioCategory::Sound), &AudioManager::VolumeSound());
    EXPECT_EQ(&AudioManager::GetCategoryVolume(static_cast<AudioCategory>(2)), &AudioManager::VolumeSound());
    EXPECT_EQ(AudioManager::VolumeMaster().Value(), 1);
}

TEST_F(AudioManagerTest, PlaySetsUpThePooledSourceFromTheConfig) {
    // A fixed seed makes the random pitch repeatable.
    Engine::Random::InitState(7);
    auto config = Config(
        {.is3D = true, .distance = {2, 30}, .pitchVariation = true, .pitchVariationRange = {0.8f, 1.2f}});
    // 0.1 s at full speed and 0.1 s at half speed give 0.15 s of game time, which the player must
    // record as its play time.
    Run(0.1);
    Engine::Time::SetTimeScale(0.5f);
    Run(0.1);
    auto player = AudioManager::Play(config, true);
    Engine::AudioSource& s = *player->Source();
    EXPECT_EQ(s.Clip(), tone_);
    EXPECT_TRUE(s.Loop());
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.SpatialBlend(), 1);
    EXPECT_EQ(s.MinDistance(), 2);
    EXPECT_EQ(s.MaxDistance(), 30);
    EXPECT_GE(s.Pitch(), 0.8f);
    EXPECT_LE(s.Pitch(), 1.2f);
    EXPECT_EQ(s.GetGameObject().Name(), "AudioPlayer");
    // Sources live in the persistent area, not in an ordinary scene.
    EXPECT_EQ(&s.GetGameObject().GetScene(), &rt_.PersistentArea());
    EXPECT_NEAR(player->PlayTime(), 0.15f, 1e-4);  // scaled game time
    EXPECT_EQ(player->Config(), config);
    // Leaves an odd pitch on the source on purpose, to show that the next Play resets it.
    player->SetPitch(3).Stop();

    // The same source again, flat and without variation: every setting is made afresh.
    auto flat = AudioManager::Play(Config(), false);
    EXPECT_EQ(flat->Source(), &s);
    EXPECT_EQ(s.SpatialBlend(), 0);
    EXPECT_EQ(s.Pitch(), 1);
    EXPECT_FALSE(s.Loop());
}

TEST_F(AudioManagerTest, NullConfigIsRefusedBeforeASourceIsTaken) {
    // Counted before the calls: a refused call must not have created a source object.
    const std::size_t objects = rt_.ObjectCount();
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                AudioManager::Play(nullptr, false);
            else
                AudioManager::Stop(nullptr);
            // Reached only when the call did not throw.
            FAIL() << "no error";
        } catch (const Ketterbol::Core::ArgumentNullError& e) {
            EXPECT_EQ(e.ParamName(), "config");
        }
    }
    EXPECT_EQ(rt_.ObjectCount(), objects);
}

TEST_F(AudioManagerTest, FinishedOneShotReturnsItsSourceAndTheNextPlayReusesIt) {
    auto player = AudioManager::Play(Config(), false);
    Engine::AudioSource* source = player->Source();
    // The id, not the address, is what proves reuse, since a new object could be placed at an old
    // address.
    const uint64_t id = source->InstanceId();
    // 0.06 s of a 0.1 s clip has played; the next run brings the total to 0.14 s, past its end.
    Run(0.06);
    EXPECT_FALSE(player->IsDisposed());
    Run(0.08);  // the clip ended; the watch looks once per frame
    EXPECT_TRUE(player->IsDisposed());
    EXPECT_EQ(player->Source(), nullptr);
    EXPECT_TRUE(AudioManager::ActivePlayers().empty());
    // An idle source's object is switched off while it waits in the pool.
    EXPECT_FALSE(source->GetGameObject().ActiveSelf());
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 1);

    const std::size_t objects = rt_.ObjectCount();
    auto next = AudioManager::Play(Config(), false);
    EXPECT_EQ(next->Source()->InstanceId(), id);
    EXPECT_TRUE(next->Source()->GetGameObject().ActiveSelf());
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 0);
    EXPECT_EQ(rt_.ObjectCount(), objects);
}

TEST_F(AudioManagerTest, ConfigWithoutClipPlaysSilenceAndReturnsAFrameLater) {
    // Made directly because the fixture's Config helper would fill in the tone for a missing clip.
    auto player = AudioManager::Play(AudioConfig::Make(), false);
    EXPECT_FALSE(player->Source()->IsPlaying());
    rt_.Frame(0.02);
    EXPECT_TRUE(player->IsDisposed());
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 1);
}

TEST_F(AudioManagerTest, PausedOneShotIsKeptUntilResumedAndFinished) {
    auto player = AudioManager::Play(Config(), false);
    Run(0.04);
    player->Pause();
    EXPECT_TRUE(player->IsPaused());
    // Ten times the clip's length: a paused source is not playing, yet the watch must not take it
    // for finished.
    Run(1);
    EXPECT_FALSE(player->IsDisposed());
    player->Resume();
    EXPECT_FALSE(player->IsPaused());
    // 0.04 s before the pause and 0.04 s after it make 0.08 s, still short of 0.1 s. The next 0.06
    // s goes past the end.
    Run(0.04);
    EXPECT_FALSE(player->IsDisposed());
    Run(0.06);
    EXPECT_TRUE(player->IsDisposed());
}

TEST_F(AudioManagerTest, StopTwiceReturnsTheSourceOnceAndLeavesAnInertPlayer) {
    auto player = AudioManager::Play(Config(), true);
    Engine::AudioSource* source = player->Source();
    player->Stop();
    EXPECT_NO_THROW(player->Stop());
    // Stop and Dispose may be mixed and repeated; only the first gives the source back, so the
    // pool counts one.
    player->Dispose();
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 1);
    EXPECT_FALSE(source->IsPlaying());

    // Every later call does nothing; SetVolume only stores the value.
    player->SetPosition({3, 0, 0}).SetPitch(2).Pause().FadeIn(1, 1).SetVolume(0.3f);
    EXPECT_EQ(player->Volume(), 0.3f);
    EXPECT_FALSE(player->IsPaused());
    // The source belongs to the pool now and may serve another sound, so calls through the old
    // player must not touch it.
    EXPECT_EQ(source->Pitch(), 1);
    EXPECT_EQ(source->GetTransform().Position(), Vector3::Zero());

    // Handing the same source back again is a programmer error.
    EXPECT_THROW(AudioManager::Pool().Release(*source), std::logic_error);
}

TEST_F(AudioManagerTest, StopConfigStopsEveryCopyOfThatConfigAndNothingElse) {
    // The two configs have equal content, so this also shows that players are matched by config
    // object and not by value.
    auto a = Config();
    auto b = Config();
    auto a1 = AudioManager::Play(a, true);
    // Started between the copies of a, so the stop has to remove entries on both sides of a
    // survivor.
    auto b1 = AudioManager::Play(b, true);
    auto a2 = AudioManager::Play(a, false);
    auto a3 = AudioManager::Play(a, true);
    AudioManager::Stop(a);
    EXPECT_TRUE(a1->IsDisposed());
    EXPECT_TRUE(a2->IsDisposed());
    EXPECT_TRUE(a3->IsDisposed());
    EXPECT_FALSE(b1->IsDisposed());
    EXPECT_TRUE(b1->Source()->IsPlaying());
    ASSERT_EQ(AudioManager::ActivePlayers().size(), 1u);
    EXPECT_EQ(AudioManager::ActivePlayers()[0], b1);
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 3);
}

// Fades run on the game clock: they stand still while it is stopped and go on when it runs again.
TEST_F(AudioManagerTest, FadeOutWithStopRunsOnTheGameClock) {
    Engine::Time::SetTimeScale(0);  // the settings page holds the game clock here
    auto player = AudioManager::Play(Config(), true);
    player->FadeOut(0.5f, true);
    // A full second of real time with the game clock stopped, twice the fade's length, must not
    // move the volume.
    Run(1);
    EXPECT_FALSE(player->IsDisposed());
    EXPECT_FLOAT_EQ(player->Volume(), 1);
    Engine::Time::SetTimeScale(1);
    // 0.26 s is about half of the 0.5 s fade, so the volume lies between the ends. The following
    // 0.3 s completes it and triggers the stop.
    Run(0.26);
    EXPECT_FALSE(player->IsDisposed());
    EXPECT_LT(player->Volume(), 1);
    EXPECT_GT(player->Volume(), 0);
    Run(0.3);
    EXPECT_TRUE(player->IsDisposed());
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 1);
}

TEST_F(AudioManagerTest, FadeInBeforeTheFadeOutEndsKillsItSoThePlayerKeepsPlaying) {
    auto player = AudioManager::Play(Config(), true);
    player->FadeOut(1, true);
    Run(0.2);
    // Fading in starts from silence at once, whatever volume the interrupted fade had reached.
    player->FadeIn(0.5f, 0.8f);
    EXPECT_EQ(player->Volume(), 0);
    EXPECT_EQ(player->Source()->Volume(), 0);
    // Runs beyond the 1 s at which the fade-out would have stopped the player, and beyond the 0.5
    // s fade-in.
    Run(2);
    EXPECT_FALSE(player->IsDisposed());
    EXPECT_FLOAT_EQ(player->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(player->Source()->Volume(), 0.8f);
    EXPECT_TRUE(player->Source()->IsPlaying());
}

TEST_F(AudioManagerTest, BoundPlayerFollowsItsTargetAndStopsWhenTheTargetIsDestroyed) {
    Engine::GameObject& target = Engine::GameObject::Create("Target");
    // Looped, so only the loss of the target can end it.
    auto player = AudioManager::Play(Config({.is3D = true}), true);
    player->BindTo(&target.GetTransform());
    Engine::Transform& source = player->Source()->GetTransform();
    for (int i = 1; i <= 3; ++i) {
        // Moved before the frame runs, and the source must match within that same frame, with no
        // lag.
        target.GetTransform().SetPosition({static_cast<float>(i), 2, 0});
        rt_.Frame(0.02);
        EXPECT_EQ(source.Position(), Vector3(static_cast<float>(i), 2, 0));
    }
    Engine::Destroy(target);
    rt_.Frame(0.02);
    EXPECT_TRUE(player->IsDisposed());
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 1);
}

TEST_F(AudioManagerTest, ANewSoundStartsAtTheOriginNotWhereThePooledSourceWasLeft) {
    auto first = AudioManager::Play(Config({.is3D = true}), true);
    Engine::AudioSource* source = first->Source();
    first->SetPosition({10, 0, -4});
    first->Stop();
    auto second = AudioManager::Play(Config({.is3D = true}), false);
    ASSERT_EQ(second->Source(), source);
    EXPECT_EQ(source->GetTransform().Position(), Vector3::Zero());
}

TEST_F(AudioManagerTest, OneShotWhoseSourceWasDestroyedBySomeoneElseIsLetGo) {
    auto player = AudioManager::Play(Config(), false);
    Engine::Destroy(player->Source()->GetGameObject());
    // The player stops reporting the source as soon as Destroy is called, before any frame has
    // run.
    EXPECT_EQ(player->Source(), nullptr);
    Run(0.04);
    EXPECT_TRUE(player->IsDisposed());
    EXPECT_TRUE(AudioManager::ActivePlayers().empty());
    EXPECT_TRUE(AudioManager::VolumeSound().EventValueChanged.Empty());
    EXPECT_FALSE(InLateFrame(player.get()));
    // A destroyed source must not go back to the pool, where a later Play would pick it up.
    EXPECT_EQ(AudioManager::Pool().CountInactive(), 0);
    // The pool makes a new source for the next sound.
    auto next = AudioManager::Play(Config(), false);
    EXPECT_NE(next->Source(), nullptr);
}

TEST_F(AudioManagerTest, AtMostMaxSizeSourcesAreKeptIdle) {
    // The bound is inclusive, which starts one player more than the pool keeps.
    for (int i = 0; i <= AudioPool::MaxSize; ++i) AudioManager::Play(Config(), true);
    AudioManager::StopAll();
    EXPECT_EQ(AudioManager::Pool().CountInactive(), AudioPool::MaxSize);
    // Taken before the frame, while the surplus object still counts; it is the one that
    // disappears.
    const std::size_t objects = rt_.ObjectCount();
    rt_.Frame(0.02);  // the extra source's object goes at the end of the frame
    EXPECT_EQ(rt_.ObjectCount(), objects - 1);
}

TEST_F(AudioManagerTest, AudioScriptPlaysItsConfigOnce) {
    auto& script = Engine::GameObject::Create("Button").AddComponent<AudioScript>();
    auto config = Config();
    script.PlayOneShot(config);
    ASSERT_EQ(AudioManager::ActivePlayers().size(), 1u);
    // The player must not loop, otherwise a button sound would never end or return its source.
    EXPECT_FALSE(AudioManager::ActivePlayers()[0]->IsLoop());
    EXPECT_EQ(AudioManager::ActivePlayers()[0]->Config(), config);
}

}  // namespace

namespace {

TEST(AudioTeardown, PlayersKeptPastTheirRuntimeAreInert) {
    // Selects the null back end before the runtime below is built.
    NullAudio env;
    std::shared_ptr<AudioPlayer> oneShot, music;
    // Declared outside the block, so it is still capturing when the runtime is torn down.
    Engine::Log::Capture log;
    {
        // A runtime of its own in a block, because the fixture's would outlive the test body and
        // the players could not be used after it.
        Engine::Runtime rt;
        // One second long, so the one-shot is still playing after the single frame below.
        auto clip = Engine::AudioClip::Tone("tone", 440, 1, 8000);
        oneShot = AudioManager::Play(AudioConfig::Make({.clip = clip}), false);
        music = AudioManager::Play(AudioConfig::Make({.clip = clip, .category = AudioCategory::Music}), true);
        music->FadeOut(5, true);
        rt.Frame(0.02);
    }  // torn down with a one-shot watch waiting and a fade running
    // The watch ends with its source's object, so the teardown finds no task left behind.
    EXPECT_FALSE(log.Contains("still live"));
    EXPECT_EQ(oneShot->Source(), nullptr);
    // With the runtime gone these calls must do nothing harmful, and both players must still end
    // up disposed.
    oneShot->Stop();
    music->SetVolume(0.5f).FadeIn(1, 1).Pause();
    music->Stop();
    EXPECT_TRUE(oneShot->IsDisposed());
    EXPECT_TRUE(music->IsDisposed());
}

}  // namespace

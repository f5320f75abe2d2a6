/*
 * Checks the fake vibrator, the effect values handed to it and the bridge that decides which
 * vibrator is in use. The fake writes each call down as text: Calls lists them all, while Effects
 * leaves out the capability queries. The bridge behaves as a desktop without a vibrator until a
 * test installs a fake, and that lasts only as long as the Runtime it was installed in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/PlatformBridge.h>
#include <Engine/Platform/Vibrator.h>

using Engine::FakeVibrator;
using Engine::PlatformError;
using Engine::VibrationEffect;
namespace Bridge = Engine::PlatformBridge;

namespace {

using Strings = std::vector<std::string>;

TEST(FakeVibratorTest, RecordsEveryCallInOrderAndKeepsEffectsApartFromQueries) {
    FakeVibrator v;
    // The answers to the capability queries are plain fields, so a test can pose as an older phone
    // before making its calls.
    v.apiLevel = 25;
    v.hasAmplitudeControl = false;
    EXPECT_EQ(v.ApiLevel(), 25);
    EXPECT_TRUE(v.HasVibrator());
    EXPECT_FALSE(v.HasAmplitudeControl());
    v.Vibrate(20);
    const int64_t pattern[] = {0, 20, 20, 80};
    v.Vibrate(pattern, -1);
    v.Vibrate(VibrationEffect::CreateOneShot(40, 120));
    v.Vibrate(VibrationEffect::CreateWaveform({0, 20, 20, 80}, {0, 40, 0, 255}, -1));
    v.Vibrate(VibrationEffect::CreateWaveform({0, 40}, 1));
    v.Cancel();
    v.VibrateDefault();

    EXPECT_EQ(v.Calls(),
              (Strings{"apiLevel", "hasVibrator", "hasAmplitudeControl", "vibrate(20)",
                       "vibrate([0,20,20,80],-1)", "oneShot(40,120)",
                       "waveform([0,20,20,80],[0,40,0,255],-1)", "waveform([0,40],1)", "cancel", "default"}));
    EXPECT_EQ(v.Effects(),
              (Strings{"vibrate(20)", "vibrate([0,20,20,80],-1)", "oneShot(40,120)",
                       "waveform([0,20,20,80],[0,40,0,255],-1)", "waveform([0,40],1)", "cancel", "default"}));
}

TEST(FakeVibratorTest, ScriptedFailureThrowsOnceOnTheMatchingCallAfterRecordingIt) {
    FakeVibrator v;
    // The failure is tied to the name a call is recorded under. It stays armed through the plain
    // vibrate below and is used up by the first one-shot.
    v.FailNext("oneShot", "permission refused");
    v.Vibrate(20);  // another call is untouched
    // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        {
            try {
                v.Vibrate(VibrationEffect::CreateOneShot(20, 40));
            } catch (const PlatformError& e) {
                EXPECT_STREQ(e.what(), "permission refused");
                throw;
            }
        },
        PlatformError);
    EXPECT_NO_THROW(v.Vibrate(VibrationEffect::CreateOneShot(20, 40)));
    // The failed one-shot is listed as well as the one that worked, since recording comes before
    // the throw.
    EXPECT_EQ(v.Effects(), (Strings{"vibrate(20)", "oneShot(20,40)", "oneShot(20,40)"}));

    v.FailNext("apiLevel");
    EXPECT_THROW(v.ApiLevel(), PlatformError);
    // The failure is spent, so the query answers again, with the level a new fake starts with.
    EXPECT_EQ(v.ApiLevel(), 26);
}

TEST(VibrationEffectTest, WaveformAmplitudesMustMatchTheTimings) {
    // Three timings with two amplitudes would leave the last step without a strength, so the
    // effect is refused when it is created.
    EXPECT_THROW(VibrationEffect::CreateWaveform({0, 20, 20}, {0, 40}, -1), std::invalid_argument);
    // An amplitude of 0 is accepted, and it is a different value from kDefaultAmplitude.
    const VibrationEffect e = VibrationEffect::CreateOneShot(80, 0);
    EXPECT_EQ(e.kind, VibrationEffect::Kind::OneShot);
    EXPECT_EQ(VibrationEffect::kDefaultAmplitude, -1);
}

TEST(PlatformBridgeTest, DesktopByDefaultAndTestsCanInstallAFakePhoneForOneRun) {
    EXPECT_FALSE(Bridge::IsAndroid());  // no run at all
    // Held in an optional so that the run can be ended and a new one started in the middle of the
    // test.
    std::optional<Engine::Runtime> rt(std::in_place);
    EXPECT_FALSE(Bridge::IsAndroid());
    Engine::Vibrator& desktop = Bridge::GetVibrator();
    EXPECT_FALSE(desktop.HasActivity());
    EXPECT_FALSE(desktop.HasVibrator());
    EXPECT_EQ(desktop.ApiLevel(), 0);
    {
        Engine::Log::Capture log;
        Bridge::Vibrate();  // the plain vibration is harmless here
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0u);
    }

    auto fake = std::make_shared<FakeVibrator>();
    // The test keeps its own share of the fake, so the recorded effects can be read directly. The
    // second argument makes IsAndroid answer true.
    Bridge::InstallForTests(fake, true);
    EXPECT_TRUE(Bridge::IsAndroid());
    Bridge::Vibrate();
    Bridge::GetVibrator().Vibrate(20);
    EXPECT_EQ(fake->Effects(), (Strings{"default", "vibrate(20)"}));

    rt.reset();  // the next run is the desktop again
    rt.emplace();
    EXPECT_FALSE(Bridge::IsAndroid());
    EXPECT_FALSE(Bridge::GetVibrator().HasVibrator());
}

}  // namespace

/*
 * Checks which platform calls the haptics make, by putting a FakeVibrator in place of the phone
 * and comparing the text of the calls it recorded. Effects lists what was played or cancelled,
 * while Calls also shows queries such as apiLevel, which is how the tests see when initialisation
 * runs. A Rig ties a runtime to a fake device, so a new Rig starts with haptics that are not yet
 * initialised. Haptic is the layer that logs platform failures, and HapticAndroid below it lets
 * them through as exceptions.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Platform/PlatformBridge.h>
#include <Engine/Platform/Vibrator.h>
#include <Ketterbol/Haptic/Haptic.h>
#include <Ketterbol/Haptic/HapticAndroid.h>

namespace {

using namespace Ketterbol::Haptic;
using Engine::FakeVibrator;
using Strings = std::vector<std::string>;

// Filled by position in the tables below, so a new or moved field shifts the values of those rows.
struct Device {
    const char* name;
    bool android;
    int apiLevel;
    bool activity;
    bool vibrator;
    bool amplitudeControl;
};

// Needs a live runtime to install into. The returned pointer is the same fake the bridge uses, so
// a test can change the device or make a call fail later on.
std::shared_ptr<FakeVibrator> Install(const Device& d) {
    auto fake = std::make_shared<FakeVibrator>();
    fake->apiLevel = d.apiLevel;
    fake->hasActivity = d.activity;
    fake->hasVibrator = d.vibrator;
    fake->hasAmplitudeControl = d.amplitudeControl;
    Engine::PlatformBridge::InstallForTests(fake, d.android);
    return fake;
}

// This and the next device sit on either side of API level 26, where one-shot and waveform effects
// take over from the plain vibrate calls.
const Device kPhone = {"phone", true, 26, true, true, true};
const Device kOldPhone = {"old phone", true, 25, true, true, true};

// A scripted device and a fresh runtime (the haptics state lives per runtime).
struct Rig {
    Engine::Runtime rt;  // first: the fake device is installed into this run
    std::shared_ptr<FakeVibrator> device;
    explicit Rig(const Device& d) : device(Install(d)) {}
};

// The members are set up in order, so rig has to stay above device, which copies its pointer.
struct Phone : ::testing::Test {
    Rig rig{kPhone};
    std::shared_ptr<FakeVibrator> device = rig.device;
};

// The order matches the columns of the expected calls below. The last value is no named kind and
// must play nothing, without an error.
const std::vector<HapticType> kKinds = {
    HapticType::Default, HapticType::ImpactLight, HapticType::ImpactMedium, HapticType::ImpactHeavy,
    HapticType::Success, HapticType::Failure,     HapticType::Warning,      static_cast<HapticType>(99)};

TEST(HapticKinds, EachKindOnEachDeviceMakesTheExpectedBridgeCalls) {
    const Strings nothingButDefault = {"default", "", "", "", "", "", "", ""};
    struct Row {
        Device device;
        Strings expected;  // per kind, in kKinds order; "" plays nothing
    };
    // Timings alternate between off and on, starting with off, and -1 means no repeat. Success is
    // [0,20,20,80]: no wait, 20 ms on, 20 off, 80 on. With amplitude control it gets [0,40,0,255],
    // so it is a light impact followed by a heavy one. Without control, one-shots go out at 255
    // and waveforms carry timings only.
    const std::vector<Row> rows = {
        {{"API 25: legacy calls without amplitudes", true, 25, true, true, true},
         {"default", "vibrate(20)", "vibrate(40)", "vibrate(80)", "vibrate([0,20,20,80],-1)",
          "vibrate([0,40,20,40,20,80,20,20],-1)", "vibrate([0,80,20,40],-1)", ""}},
        {{"API 26 without amplitude control", true, 26, true, true, false},
         {"default", "oneShot(20,255)", "oneShot(40,255)", "oneShot(80,255)", "waveform([0,20,20,80],-1)",
          "waveform([0,40,20,40,20,80,20,20],-1)", "waveform([0,80,20,40],-1)", ""}},
        {{"API 26 with amplitude control", true, 26, true, true, true},
         {"default", "oneShot(20,40)", "oneShot(40,120)", "oneShot(80,255)",
          "waveform([0,20,20,80],[0,40,0,255],-1)",
          "waveform([0,40,20,40,20,80,20,20],[0,120,0,120,0,255,0,40],-1)",
          "waveform([0,80,20,40],[0,255,0,120],-1)", ""}},
        {{"no vibrator", true, 30, true, false, false}, nothingButDefault},
        {{"no activity", true, 30, false, true, true}, nothingButDefault},
        {{"not the phone", false, 30, true, true, true}, nothingButDefault},
    };
    for (const Row& row : rows) {
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            // A fresh rig for each kind keeps the recorded effects of one from showing up in the
            // next.
            Rig rig(row.device);
            Haptic::Init();
            Haptic::Vibrate(kKinds[k]);
            const Strings expected = row.expected[k].empty() ? Strings{} : Strings{row.expected[k]};
            EXPECT_EQ(rig.device->Effects(), expected) << row.device.name << ", " << ToString(kKinds[k]);
        }
    }
}

TEST_F(Phone, DisabledPlaysNothingAndTheSwitchActsAtTheNextRequest) {
    EXPECT_TRUE(Haptic::Enabled());
    Haptic::SetEnabled(false);
    for (HapticType kind : kKinds) Haptic::Vibrate(kind);
    EXPECT_TRUE(device->Effects().empty());
    Haptic::SetEnabled(true);
    Haptic::Vibrate(HapticType::ImpactLight);
    // Just one effect: the requests made while switched off were dropped, not kept for later.
    EXPECT_EQ(device->Effects(), Strings{"oneShot(20,40)"});
}

TEST(HapticAndroid, OneShotAmplitudeRules) {
    struct Row {
        int amplitude;
        bool amplitudeControl;
        int defaultAmplitude;
        int sent;
    };
    // Above 255 is cut to 255, and a negative value also becomes 255. Zero asks for the device's
    // own default, here -1 or 77. Without amplitude control the result is 255 whatever was asked.
    const std::vector<Row> rows = {
        {100, true, -1, 100}, {255, true, -1, 255}, {300, true, -1, 255},  {-5, true, -1, 255},
        {0, true, -1, -1},    {0, true, 77, 77},    {100, false, -1, 255}, {0, false, 77, 255},
    };
    for (const Row& row : rows) {
        Rig rig({"phone", true, 26, true, true, row.amplitudeControl});
        // Set before the first Vibrate, because that call sets off initialisation, which reads the
        // default once.
        rig.device->defaultAmplitude = row.defaultAmplitude;
        HapticAndroid::Vibrate(30, row.amplitude, false);
        EXPECT_EQ(rig.device->Effects(), Strings{"oneShot(30," + std::to_string(row.sent) + ")"})
            << "amplitude " << row.amplitude << ", control " << row.amplitudeControl;
    }
}

TEST(HapticAndroid, CancelComesBeforeThePlayOnEveryPath) {
    const std::vector<int64_t> pattern = {0, 10, 10, 10};
    for (const Device& d : {kPhone, kOldPhone}) {
        Rig rig(d);
        // The last argument asks for a cancel first. On API 25 the amplitude of 50 has no place in
        // the call and is left out.
        HapticAndroid::Vibrate(30, 50, true);
        HapticAndroid::Vibrate(pattern, 2, true);
        const Strings expected =
            d.apiLevel >= 26 ? Strings{"cancel", "oneShot(30,50)", "cancel", "waveform([0,10,10,10],2)"}
                             : Strings{"cancel", "vibrate(30)", "cancel", "vibrate([0,10,10,10],2)"};
        EXPECT_EQ(rig.device->Effects(), expected) << d.name;
    }
}

TEST_F(Phone, WaveformAmplitudesAreLimitedInPlaceOrDropped) {
    const std::vector<int64_t> pattern = {0, 10, 10, 10};
    // Covers both ends of the range: -3 becomes 0 and 300 becomes 255. A negative value is thus
    // silent here, whereas a one-shot turns it into full strength.
    std::vector<int> amplitudes = {-3, 300, 0, 128};
    HapticAndroid::Vibrate(pattern, amplitudes, -1, false);
    EXPECT_EQ(amplitudes, (std::vector<int>{0, 255, 0, 128}));  // the caller's array

    // Two amplitudes for four timings do not match, so the pattern is played without them.
    std::vector<int> shorter = {0, 300};
    HapticAndroid::Vibrate(pattern, shorter, -1, false);
    EXPECT_EQ(shorter, (std::vector<int>{0, 300}));  // dropped, so left alone
    EXPECT_EQ(device->Effects(),
              (Strings{"waveform([0,10,10,10],[0,255,0,128],-1)", "waveform([0,10,10,10],-1)"}));

    // Changed after initialisation and still obeyed, so amplitude control is asked for at play
    // time and not remembered.
    device->hasAmplitudeControl = false;
    device->Clear();
    std::vector<int> unused = {0, 300, 0, 300};
    HapticAndroid::Vibrate(pattern, unused, -1, false);
    EXPECT_EQ(unused[1], 300);
    EXPECT_EQ(device->Effects(), Strings{"waveform([0,10,10,10],-1)"});
}

TEST_F(Phone, InitialisesOnceAndOnlyOnThePhone) {
    EXPECT_FALSE(Haptic::HasVibrator());  // nothing is held before initialisation
    // The first request initialises by itself. Neither the second request nor the explicit Init
    // may query the device again, which the counts of 1 confirm.
    Haptic::Vibrate(HapticType::ImpactLight);
    Haptic::Vibrate(HapticType::Success);
    Haptic::Init();
    EXPECT_TRUE(Haptic::HasVibrator());
    EXPECT_EQ(std::count(device->Calls().begin(), device->Calls().end(), "apiLevel"), 1);
    EXPECT_EQ(std::count(device->Calls().begin(), device->Calls().end(), "defaultAmplitude"), 1);
}

TEST(HapticAndroid, AmplitudeControlNeedsApiLevel26) {
    Rig rig(kOldPhone);  // the vibrator itself claims control
    Haptic::Init();
    EXPECT_TRUE(HapticAndroid::HasVibrator());
    // The API level overrules the vibrator's own claim, and the default amplitude is then not
    // asked for.
    EXPECT_FALSE(HapticAndroid::HasAmplitudeControl());
    EXPECT_EQ(std::count(rig.device->Calls().begin(), rig.device->Calls().end(), "defaultAmplitude"), 0);
}

TEST(HapticAndroid, WithoutAnActivityInitialisationCompletesWithNoVibrator) {
    Rig rig({"no activity", true, 30, false, true, true});
    Haptic::Init();
    Haptic::Vibrate(HapticType::ImpactHeavy);
    Haptic::Vibrate(HapticType::Warning);
    EXPECT_FALSE(Haptic::HasVibrator());
    // The exact list shows that initialisation stops at the missing activity, and that the two
    // requests after it neither repeat the queries nor play anything.
    EXPECT_EQ(rig.device->Calls(), (Strings{"apiLevel", "hasActivity"}));
}

TEST_F(Phone, APlatformFailureIsLoggedAndTheActionGoesOn) {
    Engine::Log::Capture log;
    device->FailNext("oneShot", "vibrate permission refused");
    // Called directly, the Android layer throws. The same kind of failure through Haptic is logged
    // with the name of the effect, and the caller carries on.
    EXPECT_THROW(HapticAndroid::Vibrate(HapticType::ImpactLight), Engine::PlatformError);

    device->FailNext("waveform", "vibrate permission refused");
    device->FailNext("default", "no motor");
    EXPECT_NO_THROW(Haptic::Vibrate(HapticType::Success));
    EXPECT_NO_THROW(Haptic::Vibrate(HapticType::Default));
    EXPECT_TRUE(log.Contains("Success failed: vibrate permission refused", Engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("Default failed: no motor", Engine::LogLevel::Error));

    device->Clear();
    // The failures set up above are used up by one call each, so the next effect plays as usual.
    Haptic::Vibrate(HapticType::ImpactMedium);
    EXPECT_EQ(device->Effects(), Strings{"oneShot(40,120)"});
}

TEST_F(Phone, AFailedInitIsNotRetriedByEveryRequest) {
    Engine::Log::Capture log;
    device->FailNext("hasActivity", "activity gone");
    EXPECT_NO_THROW(Haptic::Init());
    EXPECT_TRUE(log.Contains("activity gone", Engine::LogLevel::Error));
    // The failed attempt counts as done: three more requests add no call to the list checked
    // below.
    for (int i = 0; i < 3; ++i) Haptic::Vibrate(HapticType::ImpactLight);
    EXPECT_FALSE(Haptic::HasVibrator());
    EXPECT_EQ(device->Calls(), (Strings{"apiLevel", "hasActivity"}));
}

TEST(Haptic, AFailedImpliedInitWaitsForAnExplicitOne) {
    Rig rig(kPhone);
    rig.device->FailNext("apiLevel", "bridge not ready");
    EXPECT_NO_THROW(Haptic::Vibrate(HapticType::ImpactLight));
    // The first request failed at the very first query. This one must not try again, so apiLevel
    // appears once.
    Haptic::Vibrate(HapticType::ImpactLight);
    EXPECT_EQ(rig.device->Calls(), Strings{"apiLevel"});

    // An explicit Init does try again, and the request after it plays.
    Haptic::Init();
    Haptic::Vibrate(HapticType::ImpactLight);
    EXPECT_EQ(rig.device->Effects(), Strings{"oneShot(20,40)"});
}

}  // namespace

/*
 * Checks countdown labels, a widget that follows a world object on the screen and some small UI
 * helpers by stepping a Runtime by hand. Each Runtime is declared before the objects built in it,
 * and Frame is given its seconds, so results do not hang on the real clock. Listeners append to a
 * trace string or a list of flags, which lets a test check the order and number of events as well
 * as the end state. Time scale, screen, platform and density are set through static calls, so a
 * setting must be in place before the code that reads it runs.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/PlatformBridge.h>
#include <Engine/Render/Camera.h>
#include <Engine/Render/RenderWorld.h>
#include <Engine/Ui/Screen.h>
#include <Engine/Ui/Text.h>

#include <Game/Screens/UITextTimeCountdown.h>
#include <Game/Screens/UITrackWorldTransform.h>
#include <Game/Screens/UiWidgets.h>
#include <Game/Screens/UtilsScreen.h>

namespace {

using namespace Engine;
using namespace Game;

// A countdown on a fresh object with a label (or none), its ticks and its end written into one trace.
template <class T>
struct Countdown {
    // Declared before widget because members are initialised in this order and Make needs the
    // object.
    GameObject& go = GameObject::Create("Countdown");
    T& widget;
    std::string trace;
    // The listeners capture this, so a Countdown must stay at its address for as long as its
    // widget can still raise events.
    explicit Countdown(bool withLabel = true) : widget(Make(go, withLabel)) {
        widget.EventTickSecond.Add(this, [this] { trace += "T"; });
        widget.EventTimeUp.Add(&trace, [this] { trace += "U"; });
    }
    // The Text goes on first, so it is already there whenever the widget looks for it.
    static T& Make(GameObject& go, bool withLabel) {
        if (withLabel) go.AddComponent<Text>();
        return go.AddComponent<T>();
    }
    // Needs a label: Text() is null on a countdown made with withLabel false, and this would
    // dereference it.
    std::string Label() { return widget.Text()->GetText(); }
};

TEST(UiCountdown, TicksAtEachWholeSecondThenEndsOnceAndStops) {
    Runtime rt;
    Countdown<UITextTimeCountdownMS> c;
    c.widget.Construct(2.5f);
    EXPECT_EQ(c.Label(), "00:03");
    EXPECT_TRUE(c.widget.Enabled());

    std::vector<std::string> traces;
    // The eighth frame comes after the end and must add nothing, which proves that a finished
    // countdown neither ticks nor ends again.
    for (int i = 0; i < 8; ++i) {
        rt.Frame(0.4);
        traces.push_back(c.trace);
    }
    // Remaining 2.1, 1.7, 1.3, 0.9, 0.5, 0.1, then below 0: ticks on passing 2, 1 and 0, the end after.
    const std::vector<std::string> expected = {"", "T", "T", "TT", "TT", "TT", "TTTU", "TTTU"};
    EXPECT_EQ(traces, expected);
    EXPECT_FALSE(c.widget.Enabled());
    EXPECT_EQ(c.widget.TimeRemain(), 0.0f);
    EXPECT_EQ(c.Label(), "00:00");
}

TEST(UiCountdown, WithoutALabelItStillCountsAndEnds) {
    Runtime rt;
    Countdown<UITextTimeCountdownHMS> c(false);
    c.widget.Construct(1.5f);
    EXPECT_EQ(c.widget.Text(), nullptr);
    // Remaining goes 1.5, 0.5, -0.5: the first frame passes 1 and ticks, the second passes 0 and
    // both ticks and ends, hence TTU.
    rt.Frame(1.0);
    rt.Frame(1.0);
    EXPECT_EQ(c.trace, "TTU");
    EXPECT_FALSE(c.widget.Enabled());
}

TEST(UiCountdown, ZeroOrNoNumberIsDisabledAtOnceAndNeverEnds) {
    Runtime rt;
    // NaN is listed beside zero and a negative because it compares false with every number, so a
    // plain test for t <= 0 would let it through.
    for (float t : {0.0f, -3.0f, std::nanf("")}) {
        Countdown<UITextTimeCountdownMS> c;
        c.widget.Construct(t);
        EXPECT_FALSE(c.widget.Enabled()) << t;
        rt.Frame(0.5);
        rt.Frame(0.5);
        EXPECT_EQ(c.trace, "") << t;
    }
}

TEST(UiCountdown, RunsInRealTimeUnlessToldOtherwise) {
    Runtime rt;
    Countdown<UITextTimeCountdownMS> real;
    Countdown<UITextTimeCountdownMS> scaled;
    scaled.widget.SetUnscaledTime(false);
    real.widget.Construct(10.0f);
    scaled.widget.Construct(10.0f);
    // With scale 0 the scaled countdown gets no time at all, while the real one still loses 2 *
    // 0.25 s and stands at 9.5.
    Time::SetTimeScale(0.0f);
    rt.Frame(0.25);
    rt.Frame(0.25);
    EXPECT_FLOAT_EQ(real.widget.TimeRemain(), 9.5f);
    EXPECT_FLOAT_EQ(scaled.widget.TimeRemain(), 10.0f);
}

TEST(UiCountdown, LabelsShowMinutesOrHoursAndTheirFormats) {
    Runtime rt;
    Countdown<UITextTimeCountdownMS> ms;
    Countdown<UITextTimeCountdownHMS> hms;
    const struct {
        float t;
        const char* ms;
        const char* hms;
    } cases[] = {
        // the HMS label shows one second more, so they differ at whole seconds
        {59.0f, "00:59", "00:01:00"},   {58.5f, "00:59", "00:00:59"}, {125.0f, "02:05", "00:02:06"},
        {3599.5f, "60:00", "01:00:00"}, {0.0f, "00:00", "00:00:01"},
    };
    // The same two widgets are constructed again for each row, so Construct must also restart a
    // running countdown and rewrite its label. MS rounds up (58.5 gives 59) and HMS takes the
    // floor plus one (58.5 gives 59, but 59 gives 60, shown as 00:01:00). Minutes in MS do not
    // wrap: 3599.5 becomes 60:00.
    for (const auto& c : cases) {
        ms.widget.Construct(c.t);
        hms.widget.Construct(c.t);
        EXPECT_EQ(ms.Label(), c.ms) << c.t;
        EXPECT_EQ(hms.Label(), c.hms) << c.t;
    }

    hms.widget.SetStringHeader("Ends in");
    hms.widget.Construct(59.0f);
    EXPECT_EQ(hms.Label(), "Ends in 00:01:00");
    // Editor formats: plain and padded numbers, braces, and typos shown as written.
    ms.widget.SetTextFormat("{0}m {1:000}s {{x}} {2} {1:0.0} {x");
    ms.widget.Construct(125.0f);
    EXPECT_EQ(ms.Label(), "2m 005s {x} {2} {1:0.0} {x");
}

// A 1000 x 500 screen seen by a main camera at the origin looking along +z; the widget follows the
// target with the default offset (0, 1, 0), so a target at (0, -1, d) is at the screen centre.
struct TrackFixture : testing::Test {
    // First member, because target and renderer are created by their own initialisers and need a
    // running world.
    Runtime rt;
    Camera* camera = nullptr;
    Transform& target = GameObject::Create("Target").GetTransform();
    GameObject& renderer = GameObject::Create("Renderer");
    UITrackWorldTransform* widget = nullptr;
    std::vector<bool> raised;

    void SetUp() override {
        RenderWorld::Current().SetScreenSize(1000, 500);
        camera = &GameObject::Create("Camera").AddComponent<Camera>();
        camera->SetMain(true);
        GameObject& go = GameObject::Create("Label");
        // A scale other than 1 shows that the distance factor multiplies the label's own scale
        // instead of replacing it.
        go.GetTransform().SetLocalScale({2, 2, 2});
        widget = &go.AddComponent<UITrackWorldTransform>();
        widget->SetTarget(&target);
        widget->SetObjRenderer(&renderer);
        widget->EventVisible.Add(this, [this](UITrackWorldTransform&, bool v) { raised.push_back(v); });
    }
    // Moves the target and runs one frame, since the widget takes up the new position during the
    // frame.
    void At(Vector3 p) {
        target.SetPosition(p);
        rt.Frame(0.02);
    }
};

TEST_F(TrackFixture, FollowsTheTargetAndScalesByDistance) {
    // The factor falls in a straight line from 1.5 at distance 5 to 0.5 at 20 and is clamped
    // outside: 12.5 is halfway, giving 1.0, so the label's scale of 2 stays 2.
    const struct {
        float distance;
        float factor;
    } cases[] = {{2, 1.5f}, {5, 1.5f}, {12.5f, 1.0f}, {20, 0.5f}, {40, 0.5f}};
    for (const auto& c : cases) {
        At({0, -1, c.distance});
        EXPECT_TRUE(widget->IsVisible());
        const Vector3 p = widget->GetTransform().Position();
        EXPECT_NEAR(p.x, 500.0f, 0.01f);
        EXPECT_NEAR(p.y, 250.0f, 0.01f);
        EXPECT_NEAR(widget->GetTransform().LocalScale().x, 2.0f * c.factor, 1e-4f) << c.distance;
    }
    EXPECT_EQ(raised, std::vector<bool>{true});  // raised on changes only
    EXPECT_TRUE(renderer.ActiveSelf());

    // Equal distances: full scale everywhere.
    widget->SetDistances(8, 8);
    // Equal distances leave a span of zero to divide by. The expected 3 is the scale 2 times the
    // full factor 1.5, even at 30, well beyond both distances.
    At({0, -1, 30});
    EXPECT_NEAR(widget->GetTransform().LocalScale().x, 3.0f, 1e-4f);
}

TEST_F(TrackFixture, VisibleOnlyInFrontAndWithinThePadding) {
    // Half the screen width at distance 10 is 10 * tan(30°) * 2 = 11.547 world units.
    const float halfWidth = 11.547f;
    At({0, -1, 10});
    At({0, -1, -10});  // behind: its screen point is the centre, yet it is not shown
    EXPECT_FALSE(widget->IsVisible());
    EXPECT_FALSE(renderer.ActiveSelf());

    At({halfWidth * 1.1f, -1, 10});  // 50 px off the right edge: inside the 100 px padding
    EXPECT_TRUE(widget->IsVisible());
    At({halfWidth * 1.3f, -1, 10});  // 150 px off
    EXPECT_FALSE(widget->IsVisible());
    EXPECT_EQ(raised, (std::vector<bool>{true, false, true, false}));
    EXPECT_NEAR(widget->GetTransform().Position().x, 1050.0f, 0.5f);  // stays where it was last seen

    // No target or no camera: nothing moves and nothing is raised.
    widget->SetTarget(nullptr);
    At({0, -1, 10});
    // Immediate, so the camera is already gone when the next frame runs. The widget was last
    // hidden, so a wrongly handled frame with the target at the centre would raise a fifth event.
    DestroyImmediate(camera->GetGameObject());
    widget->SetTarget(&target);
    At({0, -1, 10});
    EXPECT_EQ(raised.size(), 4u);
}

TEST(UiWidgets, VersionLabelHapticButtonAndBillboard) {
    Runtime rt;
    // Set before the label component is added, because the text is checked without running a
    // frame.
    AppInfo::SetVersion("2.3.1");
    GameObject& versionObject = GameObject::Create("Version");
    versionObject.AddComponent<Text>();
    auto& version = versionObject.AddComponent<UITextVersion>();
    EXPECT_EQ(version.Text()->GetText(), "Version 2.3.1");

    auto vibrator = std::make_shared<FakeVibrator>();
    PlatformBridge::InstallForTests(vibrator, true);
    GameObject& buttonObject = GameObject::Create("Button");
    auto& button = buttonObject.AddComponent<Button>();
    buttonObject.AddComponent<UIButtonHapic>();
    rt.Frame(0.02);  // the listener is added on the first frame
    // Drops whatever was recorded during setup, so a non-empty list can come only from the press.
    vibrator->Clear();
    button.Press();
    EXPECT_FALSE(vibrator->Effects().empty());

    auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.SetMain(true);
    camera.GetTransform().SetRotation(Quaternion::Euler(10, 40, 0));
    auto& billboard = GameObject::Create("Billboard").AddComponent<UILookCamera>();
    rt.Frame(0.02);
    const Quaternion r = billboard.GetTransform().Rotation();
    const Quaternion c = camera.GetTransform().Rotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared. A billboard that never turned would give cos 5° * cos 20°, about 0.936, and fail.
    EXPECT_NEAR(std::abs(Quaternion::Dot(r, c)), 1.0f, 1e-5f);
}

TEST(UiWidgets, ScreenDensityIsReadOnThePhoneOnly) {
    Runtime rt;
    Screen::Reset();
    UtilsScreen::DPI = 0.0f;
    UtilsScreen::InitOnStartup();  // the desktop
    EXPECT_EQ(UtilsScreen::DPI, 0.0f);

    PlatformBridge::InstallForTests(nullptr, true);
    Screen::SetDpi(420.0f);
    UtilsScreen::InitOnStartup();
    EXPECT_EQ(UtilsScreen::DPI, 420.0f);

    Log::Capture log;
    // An unusable density of 0 must leave the earlier 420 in place and log an error.
    Screen::SetDpi(0.0f);
    UtilsScreen::InitOnStartup();
    EXPECT_EQ(UtilsScreen::DPI, 420.0f);
    EXPECT_TRUE(log.Contains("density", LogLevel::Error));
    // DPI and the screen are static and outlive this test, so both are put back for the tests that
    // follow.
    Screen::Reset();
    UtilsScreen::DPI = 0.0f;
}

}  // namespace

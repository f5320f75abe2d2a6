/*
 * Plays animation sequences frame by frame and checks where their targets stand, from chaining,
 * restarts and speed-based timing to nesting, enable and disable actions and refused builds. The
 * tests describe steps as JSON, have the fixture load them onto an object, then build or play the
 * sequence and advance the runtime in quarter-second frames. Building alone already moves a
 * target: a relative step starts from the pose the step before it ends in, so a fresh build leaves
 * the target at the end pose until the first frame. Several expectations rest on this, among them
 * those of the failed builds, which must leave the target untouched.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tweens.h>

#include <Ketterbol/AnimationSequencer/AnimationSequenceSteps.h>

#include "SequenceFixture.h"

namespace AnimationSequencerTests {
namespace {

// One row of a playback table. Waits add up from row to row, so rows with 1, 1 and 2 look at
// frames 1, 2 and 4.
struct Sample {
    int frame;  // frames of kDt since the previous sample
    float value;
};

// Two moves of 1 unit and 1 s each. The second starts where the first ends, so it runs from 1 to 2
// and not from 0 to 1: six frames in, at 1.5 s, y is 1 + 0.5 = 1.5.
TEST_F(SequenceTest, RelativeMovesChainFromEachStepsEnd) {
    GameObject& go = GameObject::Create("Mover");
    AnimationSequence& s = Make(go, {{"_steps", {Move({0, 1, 0}), Move({0, 1, 0})}}});

    // Play() is not needed here: a sequence built by Sequence() advances with the frames that
    // follow.
    s.Sequence();
    // Built but not yet started: the target waits at the last step's end.
    EXPECT_FLOAT_EQ(go.GetTransform().LocalPosition().y, 2.0f);

    for (const Sample& row : std::vector<Sample>{{1, 0.25f}, {1, 0.5f}, {2, 1.0f}, {2, 1.5f}, {2, 2.0f}}) {
        Frames(row.frame);
        EXPECT_NEAR(go.GetTransform().LocalPosition().y, row.value, 1e-4) << "frame " << rt.Time().frameCount;
    }
}

// Both flags act on one enabling and Restart has the last word, so the door begins at 0 and not at
// 4. The callback must count once for the enabling and the run together; a completion that fired
// it as well would make it 2.
TEST_F(SequenceTest, CompleteThenRestartOnEnablePlaysFromTheStart) {
    GameObject& go = GameObject::Create("Door");
    int calls = 0;
    // Left inactive, so that the callback has its listener before the enable action runs.
    AnimationSequence& s =
        Make(go,
             {{"_actionOnEnable", {"Complete", "Restart"}},
              {"_steps", {Move({0, 4, 0}, 1, false), {{"type", "AnimationSequenceStepCallback"}}}}},
             false);
    // The listed names are combined into one flag value, here 6 for Complete and Restart together.
    EXPECT_EQ(static_cast<int>(s.OnEnableAction()), 6);
    dynamic_cast<Ketterbol::AnimationSequencer::AnimationSequenceStepCallback&>(*s.Steps()[1])
        .Callback()
        .Add(&calls, [&] { ++calls; });
    go.SetActive(true);

    EXPECT_FLOAT_EQ(go.GetTransform().LocalPosition().y, 0.0f);
    for (const Sample& row : std::vector<Sample>{{1, 1.0f}, {1, 2.0f}, {2, 4.0f}}) {
        Frames(row.frame);
        EXPECT_NEAR(go.GetTransform().LocalPosition().y, row.value, 1e-4);
    }
    EXPECT_EQ(calls, 1);
    // The move ends on the fourth frame; one more runs before the finished sequence is expected to
    // be gone.
    Frames(1);
    EXPECT_FALSE(s.Current().IsActive());
}

// Runs one relative move twice. With auto-kill the second run is a new build from x = 1, so its
// first frame gives 1 + 0.25 * 1 = 1.25. Without it the old build replays from 0 and the same
// frame gives 0.25.
TEST_F(SequenceTest, SecondRunStartsFromTheValuesOfItsBuild) {
    struct Case {
        bool autoKill;
        float secondStart;
        float secondEnd;
    };
    for (const Case& c : {Case{true, 1, 2}, Case{false, 0, 1}}) {
        GameObject& go = GameObject::Create("Slider");
        AnimationSequence& s = Make(go, {{"_isAutoKill", c.autoKill}, {"_steps", {Move({1, 0, 0})}}});
        s.Play();
        // Four frames finish the move and the fifth lets auto-kill show in IsActive().
        Frames(5);
        ASSERT_NEAR(go.GetTransform().LocalPosition().x, 1.0f, 1e-4);
        EXPECT_EQ(s.Current().IsActive(), !c.autoKill);

        // Auto-killed: rebuilt from where the target is now. Kept: replayed with the values of its first
        // build.
        s.Restart();
        Frames(1);
        EXPECT_NEAR(go.GetTransform().LocalPosition().x,
                    c.secondStart + 0.25f * (c.secondEnd - c.secondStart), 1e-4)
            << "autoKill " << c.autoKill;
        Frames(3);
        EXPECT_NEAR(go.GetTransform().LocalPosition().x, c.secondEnd, 1e-4) << "autoKill " << c.autoKill;
        Engine::DestroyImmediate(go);
    }
}

// With _isSpeedBased the _duration field is read as a speed in units per second, and the step
// lasts distance / speed: from 100 to 104 at 2 takes 2 s. What counts as distance depends on the
// value, such as degrees for a rotation or the length of the change in channels for a colour. Only
// the built duration is checked, so no frame runs.
TEST_F(SequenceTest, SpeedBasedDurationsMeasureTheDistanceTravelled) {
    const json red = {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}};
    const json blue = {{"r", 0}, {"g", 0}, {"b", 1}, {"a", 1}};
    struct Case {
        const char* name;
        json step;
        float expected;
        bool warns = false;
    };
    // Cases without _duration run at a speed of 1, so the fade covers 0.5 of alpha in 0.5 s. The
    // rotation covers 90 degrees at 90 per second, and red to blue is sqrt(1 + 1) long at a speed
    // of sqrt(2), so both take 1 s.
    const std::vector<Case> cases = {
        // From y = 100: a relative step travels its value, not the distance from 100 to its value.
        {"relative move", {{"type", "AnimationSequenceStepTransformMove"}, {"_value", {{"y", 1}}}}, 1},
        {"absolute move",
         {{"type", "AnimationSequenceStepTransformMove"},
          {"_relative", false},
          {"_value", {{"y", 104}}},
          {"_duration", 2}},
         2},
        // Relative changed start: from 102 to 106.
        {"changed start",
         {{"type", "AnimationSequenceStepTransformMove"},
          {"_changeStartValue", true},
          {"_valueStart", {{"y", 2}}},
          {"_value", {{"y", 6}}},
          {"_duration", 2}},
         2},
        // 270 degrees the shortest way is a quarter turn back.
        {"rotate",
         {{"type", "AnimationSequenceStepTransformRotate"},
          {"_relative", false},
          {"_value", {{"y", 270}}},
          {"_duration", 90}},
         1},
        // Red to blue has the same channel sum but is a real change of colour.
        {"colour",
         {{"type", "AnimationSequenceStepGraphicColor"},
          {"_relative", false},
          {"_changeStartValue", true},
          {"_valueStart", red},
          {"_value", blue},
          {"_duration", std::sqrt(2.0f)}},
         1},
        {"fade", {{"type", "AnimationSequenceStepCanvasGroup"}, {"_alpha", -0.5}}, 0.5f},
        {"anchor 3D along z",
         {{"type", "AnimationSequenceStepRectTransformAnchorPos3D"}, {"_value", {{"z", 5}}}},
         0},
        {"speed 0",
         {{"type", "AnimationSequenceStepTransformMove"}, {"_value", {{"y", 1}}}, {"_duration", 0}},
         0,
         true},
    };
    for (const Case& c : cases) {
        GameObject& go = GameObject::Create(c.name);
        go.GetTransform().SetLocalPosition({0, 100, 0});
        // One object carries a target for each kind of step in the table, so all cases share this
        // setup.
        go.AddComponent<TestGraphic>();
        go.AddComponent<TestCanvasGroup>();
        go.AddComponent<TestRect>();
        json step = c.step;
        step["_isSpeedBased"] = true;
        AnimationSequence& s = Make(go, {{"_steps", {step}}});
        // Opened right before the build, because that is where a speed becomes a duration.
        // Dividing by a speed of 0 gives no usable length, so that case expects length 0 and a
        // warning.
        Engine::Log::Capture log;
        EXPECT_NEAR(s.Sequence().Duration(), c.expected, 1e-4) << c.name;
        EXPECT_EQ(log.Contains("jumps to its end", Engine::LogLevel::Warning), c.warns) << c.name;
        Engine::DestroyImmediate(go);
    }
}

// The steps leave out _duration and last 1 s, so two frames reach the middle. Join starts the
// second and third together with the first; appended, they would not all be halfway at the same
// moment.
TEST_F(SequenceTest, UiStepsTweenTheirTargetsHalfway) {
    GameObject& go = GameObject::Create("Badge");
    auto& graphic = go.AddComponent<TestGraphic>();
    auto& group = go.AddComponent<TestCanvasGroup>();
    auto& rect = go.AddComponent<TestRect>();
    // Start values are set before the build, since a step without a changed start takes its start
    // from the target. The goal colour gives no alpha, which reads as opaque, so halfway from red
    // is (0.5, 0, 0.5, 1).
    graphic.SetColor({1, 0, 0, 1});
    rect.SetAnchoredPosition3D({10, 20, 7});
    AnimationSequence& s = Make(go, {{"_steps",
                                      {{{"type", "AnimationSequenceStepGraphicColor"},
                                        {"_relative", false},
                                        {"_value", {{"r", 0}, {"b", 1}}}},
                                       {{"type", "AnimationSequenceStepCanvasGroup"},
                                        {"_addType", "Join"},
                                        {"_relative", false},
                                        {"_alpha", 0}},
                                       {{"type", "AnimationSequenceStepRectTransformAnchorPos"},
                                        {"_addType", "Join"},
                                        {"_value", {{"x", 1}, {"y", 1}, {"z", 9}}},
                                        {"_snapping", true}}}}});
    s.Play();
    Frames(2);
    EXPECT_TRUE(ApproxEqual(graphic.Color(), Color(0.5f, 0, 0.5f, 1)));
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-4);
    // 10.5 and 20.5 snap to the even neighbours; the 2D step leaves z alone.
    ExpectNear(rect.AnchoredPosition3D(), {10, 20, 7}, "anchored position");
}

TEST_F(SequenceTest, DisableActionsPauseOrKill) {
    GameObject& go = GameObject::Create("Lift");
    AnimationSequence& s = Make(go, {{"_actionOnEnable", {"PlayForward"}},
                                     {"_actionOnDisable", {"Pause"}},
                                     {"_steps", {Move({0, 1, 0}, 1, false)}}});
    // Make has activated the object, and that first enabling already started the play.
    Frames(2);
    go.SetActive(false);
    // These frames must not count: had the sequence run on, y would now be 1.
    Frames(2);
    EXPECT_NEAR(go.GetTransform().LocalPosition().y, 0.5f, 1e-4);
    EXPECT_TRUE(s.Current().IsActive());

    go.SetActive(true);  // the same sequence goes on
    Frames(1);
    EXPECT_NEAR(go.GetTransform().LocalPosition().y, 0.75f, 1e-4);

    s.SetOnDisableAction(AnimationSequence::ActionOnDisable::Kill |
                         AnimationSequence::ActionOnDisable::Pause);
    go.SetActive(false);
    EXPECT_FALSE(s.Current().IsActive());
    EXPECT_NEAR(go.GetTransform().LocalPosition().y, 0.75f, 1e-4);
}

// Pause builds nothing on demand and so leaves no tweens behind, while Play builds a sequence when
// there is none. The activation inside Make builds nothing here either, as the data sets no enable
// action.
TEST_F(SequenceTest, PauseBeforeAnyBuildDoesNothingAndPlayBuilds) {
    GameObject& go = GameObject::Create("Idle");
    AnimationSequence& s = Make(go, {{"_steps", {Move({0, 1, 0})}}});
    s.Pause();
    EXPECT_FALSE(s.Current().IsActive());
    EXPECT_EQ(Engine::Tweens::ActiveCount(), 0);
    s.Play();
    EXPECT_TRUE(s.Current().IsActive());
}

// Looks at what enabling alone puts on the target, before any build. An absolute start of 5 shows
// at once, while a relative one has to wait for the build.
TEST_F(SequenceTest, EnableSetupPlacesAbsoluteChangedStartsOnly) {
    GameObject& absolute = GameObject::Create("Absolute");
    Make(absolute, {{"_steps",
                     {{{"type", "AnimationSequenceStepTransformMove"},
                       {"_relative", false},
                       {"_changeStartValue", true},
                       {"_valueStart", {{"y", 5}}}}}}});
    EXPECT_FLOAT_EQ(absolute.GetTransform().LocalPosition().y, 5.0f);

    // A relative step starts at (where the target is when built) + start: placing it on enable as well would
    // count the start twice.
    GameObject& relative = GameObject::Create("Relative");
    AnimationSequence& s = Make(relative, {{"_steps",
                                            {{{"type", "AnimationSequenceStepTransformMove"},
                                              {"_changeStartValue", true},
                                              {"_valueStart", {{"y", 5}}},
                                              {"_value", {{"y", 1}}}}}}});
    EXPECT_FLOAT_EQ(relative.GetTransform().LocalPosition().y, 0.0f);
    // Built at y = 0, the step runs from 0 + 5 to 0 + 1, and a quarter of the way is 5 - 0.25 * 4
    // = 4. With the start already placed on enable it would run from 10 to 6 and show 9.
    s.Play();
    Frames(1);
    EXPECT_NEAR(relative.GetTransform().LocalPosition().y, 4.0f, 1e-4);  // from 5 toward 1
}

// Mixes four placements: appended, joined, inserted at a time and prepended. The prepended 0.5 s
// pushes everything else back, so move and scale fill 0.5 s to 1.5 s and the whole lasts 1.5 s.
TEST_F(SequenceTest, CallbacksIntervalsAndPlacement) {
    GameObject& go = GameObject::Create("Timeline");
    std::vector<double> firedAt;
    AnimationSequence& s =
        Make(go, {{"_steps",
                   {Move({1, 0, 0}),
                    {{"type", "AnimationSequenceStepTransformScale"},
                     {"_addType", "Join"},
                     {"_value", {{"x", 1}, {"y", 1}, {"z", 1}}}},
                    {{"type", "AnimationSequenceStepCallback"}, {"_addType", "Insert"}, {"_insertTime", 0.5}},
                    {{"type", "AnimationSequenceStepInterval"}, {"_duration", 0.5}, {"_isPrepend", true}}}}});
    // Steps() keeps the order of the data, not of the timeline, so the callback is at index 2 even
    // though the interval after it in the list plays first.
    dynamic_cast<Ketterbol::AnimationSequencer::AnimationSequenceStepCallback&>(*s.Steps()[2])
        .Callback()
        .Add(&firedAt, [&] { firedAt.push_back(rt.Time().frameCount * kDt); });
    s.Play();
    EXPECT_FLOAT_EQ(s.Current().Duration(), 1.5f);

    // Rows fall at 0.5, 1 and 1.5 s: the end of the prepended wait, then the middle and the end of
    // both tweens.
    struct Row {
        int frames;
        float x;
        float scale;
    };
    Engine::Transform& t = go.GetTransform();
    for (const Row& row : std::vector<Row>{{2, 0, 1}, {2, 0.5f, 1.5f}, {2, 1, 2}}) {
        Frames(row.frames);
        EXPECT_NEAR(t.LocalPosition().x, row.x, 1e-4);
        EXPECT_NEAR(t.LocalScale().x, row.scale, 1e-4);
    }
    // Inserted at 0.5, moved later by the prepended interval.
    EXPECT_EQ(firedAt, std::vector<double>({1.0}));
}

// Loading new data replaces the step list while the sequence plays, so a built sequence has to
// hold all it needs by itself, including the callback's listeners. After four frames the move is
// over and the callback behind it has fired once.
TEST_F(SequenceTest, BuiltSequenceOutlivesReplacedSteps) {
    GameObject& go = GameObject::Create("Reloaded");
    int calls = 0;
    AnimationSequence& s =
        Make(go, {{"_steps", {Move({1, 0, 0}), {{"type", "AnimationSequenceStepCallback"}}}}});
    // The listener is added while the step can still be reached; after the load below Steps() is
    // empty.
    dynamic_cast<Ketterbol::AnimationSequencer::AnimationSequenceStepCallback&>(*s.Steps()[1])
        .Callback()
        .Add(&calls, [&] { ++calls; });
    s.Play();
    s.LoadFromJson({{"_steps", json::array()}});  // the old steps are gone; the built sequence plays on
    Frames(4);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(go.GetTransform().LocalPosition().x, 1.0f, 1e-4);
}

// Building a parent ends the other sequence's own run and rebuilds it as part of the parent. B's
// first build leaves it at y = 1, so the nested one takes it from 1 to 2. A's second followed by
// B's makes 2 s.
TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
    GameObject& b = GameObject::Create("B");
    AnimationSequence& inner = Make(b, {{"_steps", {Move({0, 1, 0})}}});
    // A handle kept by value to see that the first build is ended, since Current() refers to the
    // new one after the rebuild.
    const Engine::Sequence before = inner.Sequence();  // moves B to y = 1

    GameObject& a = GameObject::Create("A");
    AnimationSequence& outer =
        Make(a, {{"_steps", {Move({1, 0, 0}), {{"type", "AnimationSequenceStepOther"}, {"_other", "B"}}}}});
    outer.Play();
    // The other was stopped and built afresh inside this one, from where its first build left B.
    EXPECT_FALSE(before.IsActive());
    EXPECT_TRUE(inner.Current().IsNested());
    EXPECT_FLOAT_EQ(outer.Current().Duration(), 2.0f);

    // Rows fall at 0.5, 1.5 and 2 s. At 1.5 s B is halfway through its own second, at 1 + 0.5 =
    // 1.5.
    struct Row {
        int frames;
        float ax;
        float by;
    };
    // B waits at its step's end until the nested sequence starts.
    for (const Row& row : std::vector<Row>{{2, 0.5f, 2}, {4, 1, 1.5f}, {2, 1, 2}}) {
        Frames(row.frames);
        EXPECT_NEAR(a.GetTransform().LocalPosition().x, row.ax, 1e-4);
        EXPECT_NEAR(b.GetTransform().LocalPosition().y, row.by, 1e-4);
    }
}

// A sequence that reaches itself, directly or through B, could never finish building, so Play()
// has to throw. A's plain move stands first in the list on purpose: a build leaves its targets at
// their end, so x would read 1 if that step had been built before the loop was found.
TEST_F(SequenceTest, SequenceThatWouldNestItselfIsRefused) {
    const json other = {{"type", "AnimationSequenceStepOther"}, {"_other", "A"}};
    struct Case {
        const char* name;
        bool throughB;
    };
    for (const Case& c : {Case{"itself", false}, Case{"through another", true}}) {
        GameObject& a = GameObject::Create("A");
        GameObject& b = GameObject::Create("B");
        const json toB = {{"type", "AnimationSequenceStepOther"}, {"_other", "B"}};
        AnimationSequence& s = Make(a, {{"_steps", {Move({1, 0, 0}), c.throughB ? toB : other}}});
        // B points back at A in both cases, which closes the loop only when A nests B.
        Make(b, {{"_steps", {other}}});

        try {
            s.Play();
            // Reached only when Play() does not throw. ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AnimationSequenceError& e) {
            EXPECT_NE(std::string(e.what()).find("inside itself"), std::string::npos) << e.what();
        }
        // Refused before anything moved or was made.
        EXPECT_FLOAT_EQ(a.GetTransform().LocalPosition().x, 0.0f) << c.name;
        EXPECT_FALSE(s.Current().IsActive()) << c.name;
        EXPECT_EQ(Engine::Tweens::ActiveCount(), 0) << c.name;
        // Steps look up the other sequence by name, so this round's A and B must be gone before
        // the next round creates theirs.
        Engine::DestroyImmediate(a);
        Engine::DestroyImmediate(b);
    }
}

// Puts a good move in front of each bad step. The build has to fail as a whole: x stays 0, though
// the move alone would leave it at 1 once built.
TEST_F(SequenceTest, UnbuildableStepsFailTheBuildAndMoveNothing) {
    // Needed by the last case: with a loop count of -1 it has no finite length for a parent to
    // make room for.
    Make("Endless", {{"_loopCount", -1}});
    struct Case {
        json step;
        const char* message;
    };
    // For a nested sequence the message also gives the path when one was set but nothing was found
    // there.
    const std::vector<Case> cases = {
        {{{"type", "AnimationSequenceStepTransformMove"}, {"_isSelf", false}}, "has no Transform to animate"},
        {{{"type", "AnimationSequenceStepTransformMove"}, {"_isSelf", false}, {"_owner", "Nowhere/Child"}},
         "has no Transform to animate"},
        {{{"type", "AnimationSequenceStepGraphicColor"}}, "has no Graphic to animate"},
        {{{"type", "AnimationSequenceStepOther"}}, "has no other sequence"},
        {{{"type", "AnimationSequenceStepOther"}, {"_other", "Ghost"}}, "has no other sequence at 'Ghost'"},
        {{{"type", "AnimationSequenceStepOther"}, {"_other", "Endless"}},
         "nests 'Endless', which loops for ever"},
    };
    for (const Case& c : cases) {
        GameObject& go = GameObject::Create("Broken");
        AnimationSequence& s = Make(go, {{"_steps", {Move({1, 0, 0}), c.step}}});
        try {
            s.Sequence();
            ADD_FAILURE() << c.message << ": no error";
        } catch (const AnimationSequenceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FLOAT_EQ(go.GetTransform().LocalPosition().x, 0.0f);
        Engine::DestroyImmediate(go);
    }
}

// With _isSelf false the step animates the object at _owner and not the one holding the sequence.
// The display name shows the raw path until playing has found the object, then that object's own
// name.
TEST_F(SequenceTest, OwnerByPathInsideTheHierarchy) {
    GameObject& page = GameObject::Create("Page");
    GameObject& panel = GameObject::Create("Panel", &page.GetTransform());
    AnimationSequence& s = Make(page, {{"_steps",
                                        {{{"type", "AnimationSequenceStepTransformMove"},
                                          {"_isSelf", false},
                                          {"_owner", "Page/Panel"},
                                          {"_value", {{"x", 2}}}}}}});
    EXPECT_EQ(s.Steps()[0]->DisplayName(), "Transform Page/Panel: Local Move");
    s.Play();
    Frames(4);
    EXPECT_NEAR(panel.GetTransform().LocalPosition().x, 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(page.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_EQ(s.Steps()[0]->DisplayName(), "Transform Panel: Local Move");
}

// LocalAxisAdd turns on top of the current pose, so the second quarter has to begin at 90 degrees:
// forward goes from +z to +x after 1 s and to -z after 2 s. If both began from the unturned pose,
// the end would be +x again.
TEST_F(SequenceTest, AddModeRotationsChainFromTheTurnedPose) {
    GameObject& go = GameObject::Create("Wheel");
    const json quarter = {{"type", "AnimationSequenceStepTransformRotate"},
                          {"_rotateMode", "LocalAxisAdd"},
                          {"_value", {{"y", 90}}}};
    AnimationSequence& s = Make(go, {{"_steps", {quarter, quarter}}});
    s.Sequence();
    ExpectNear(go.GetTransform().Forward(), {0, 0, -1}, "after build");  // two quarter turns
    Frames(4);
    ExpectNear(go.GetTransform().Forward(), {1, 0, 0}, "after 1 s");
    Frames(4);
    ExpectNear(go.GetTransform().Forward(), {0, 0, -1}, "after 2 s");
}

// Frames must pass a Manual sequence by. If the two frames counted, 0.75 s would have gone by and
// y would be 1.5; the single step of 0.25 s gives 2 * 0.25 = 0.5.
TEST_F(SequenceTest, ManualSequenceAdvancesOnlyWhenStepped) {
    GameObject& go = GameObject::Create("Platform");
    AnimationSequence& s = Make(go, {{"_updateType", "Manual"}, {"_steps", {Move({0, 2, 0}, 1, false)}}});
    Engine::Sequence seq = s.Sequence();
    Frames(2);
    seq.ManualUpdate(0.25f, 0.0f);
    EXPECT_NEAR(go.GetTransform().LocalPosition().y, 0.5f, 1e-4);
}

TEST_F(SequenceTest, DestroyingTheObjectKillsItsSequence) {
    GameObject& go = GameObject::Create("Doomed");
    AnimationSequence& s = Make(go, {{"_steps", {Move({0, 2, 0})}}});
    // Held by value so that it can still be asked once the component is gone. Engine::Destroy,
    // unlike the DestroyImmediate used in the loops above, is followed by a frame before the
    // result is checked.
    const Engine::Sequence seq = s.Sequence();
    Engine::Destroy(go);
    Frames(1);
    EXPECT_FALSE(seq.IsActive());
}

}  // namespace
}  // namespace AnimationSequencerTests

/*
 * Covers single tweens: how they start, loop, finish and die, which clock drives them, and how
 * they act on scene objects. Tests set up tweens on the fixture's floats or on a transform, step
 * the runtime to chosen times and compare the value with one worked out from the linear ease. A
 * handle stays usable after its tween has died, so many tests end by asking whether the tween is
 * still active. Callback order is read from the fixture's log, which TakeLog empties on each call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>

#include "TweenFixture.h"

namespace TweenTests {
namespace {

struct Row {
    double time;
    float value;
};

// Times are absolute seconds on the fixture's clock and must ascend, because RunTo does nothing
// for a time already reached. The test object is passed in since the clock lives there.
void ExpectRows(TweenTest& test, float& v, std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        test.RunTo(r.time);
        EXPECT_NEAR(v, r.value, 1e-5f) << "at t = " << r.time;
    }
}

TEST_F(TweenTest, PlaysFromTheNextUpdateAndDiesAtItsEnd) {
    // The kill callback follows the complete callback in the same update, as the log below shows.
    Tween t = Linear(x, 10.0f, 1.0f).OnComplete(Note("complete")).OnKill(Note("kill"));
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(x, 0.0f);  // nothing moves before the library's first update
    ExpectRows(*this, x, {{0.25, 2.5f}, {0.5, 5.0f}, {0.75, 7.5f}});
    EXPECT_TRUE(t.IsActive());
    RunTo(1.0);
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"complete", "kill"}));
    // A dead handle is inert.
    t.Restart();
    // Setters on a dead handle still return something that can be chained, and they neither throw
    // nor bring the tween back.
    t.SetLoops(3).SetEase(Ease::InQuad);
    EXPECT_EQ(t.Duration(), 0.0f);
    RunFor(0.5);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenTest, ValueTypesThroughGettersAndSetters) {
    Color colour = Color::Red();
    Vector2 anchored;
    Vector4 v4;
    Quaternion q;
    Tweens::To([&] { return colour; }, [&](Color c) { colour = c; }, Color::Blue(), 1.0f)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return anchored; }, [&](Vector2 v) { anchored = v; }, Vector2{3, 5}, 1.0f)
        .SetEase(Ease::Linear)
        .SetSnapping();
    Tweens::To([&] { return v4; }, [&](Vector4 v) { v4 = v; }, Vector4{2, 4, 6, 8}, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](Quaternion r) { q = r; }, Quaternion::Euler(0, 90, 0), 1.0f)
        .SetEase(Ease::Linear);
    RunTo(0.5);
    EXPECT_TRUE(ApproxEqual(colour, Color(0.5f, 0, 0.5f, 1)));
    EXPECT_EQ(anchored, (Vector2{2, 2}));  // (1.5, 2.5) snapped, halves to even
    EXPECT_EQ(v4, (Vector4{1, 2, 3, 4}));
    // Half of the 90 degree turn. Comparing the angle between the two rotations avoids depending
    // on how the quaternion's components are signed.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, LoopTypesAsTimeAgainstValue) {
    struct Case {
        LoopType type;
        float at[4];  // t = 0.5, 1.0, 1.5, 2.0
    };
    // At 2.0, Restart has gone through 0 to 1 a second time, Yoyo has come back to 0, and
    // Incremental has added the whole span again to reach 2.
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 1.0f, 0.5f, 1.0f}},
        {LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f}},
        {LoopType::Incremental, {0.5f, 1.0f, 1.5f, 2.0f}},
    };
    float v[3] = {0, 0, 0};
    int steps[3] = {0, 0, 0};
    Tween tweens[3];
    // The setters hold references into v, and the step callbacks copy i but refer to steps, so
    // both arrays must outlive the tweens.
    for (int i = 0; i < 3; ++i)
        tweens[i] =
            Linear(v[i], 1.0f, 1.0f).SetLoops(2, cases[i].type).OnStepComplete([&steps, i] { ++steps[i]; });
    for (int row = 0; row < 4; ++row) {
        RunTo(0.5 * (row + 1));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(v[i], cases[i].at[row], 1e-5f) << "case " << i << " row " << row;
    }
    for (int i = 0; i < 3; ++i) {
        // The last loop also counts as a step, so two loops give two calls.
        EXPECT_EQ(steps[i], 2);
        EXPECT_FALSE(tweens[i].IsActive());
    }
}

TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
    Tween t = Linear(x, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete(Note("complete"));
    // Duration includes the loops by default, which makes it infinite here. Passing false gives
    // the length of a single loop.
    EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(t.Duration(false), 1.0f);
    RunTo(10.25);
    // Ten whole loops are done, so the eleventh runs forwards and stands at 0.25.
    EXPECT_NEAR(x, 0.25f, 1e-4f);
    RunTo(11.5);
    // Eleven loops are done, so the twelfth runs backwards: 1 - 0.5.
    EXPECT_NEAR(x, 0.5f, 1e-4f);  // on the way back
    EXPECT_EQ(t.CompletedLoops(), 11);
    t.Complete();  // endless: nothing to complete
    RunFor(0.25);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, UpdateTypesAndManualSteppingOfOneTween) {
    float normal = 0, late = 0, fixed = 0, manualA = 0, manualB = 0, manualReal = 0;
    Linear(normal, 1.0f, 1.0f);
    Linear(late, 1.0f, 1.0f).SetUpdate(UpdateType::Late);
    Linear(fixed, 1.0f, 1.0f).SetUpdate(UpdateType::Fixed);
    Tween a = Linear(manualA, 1.0f, 1.0f).SetUpdate(UpdateType::Manual);
    Linear(manualB, 1.0f, 1.0f).SetUpdate(UpdateType::Manual);
    // The second argument makes the tween independent of the time scale, which decides which of
    // the two manual steps it uses.
    Tween real = Linear(manualReal, 1.0f, 1.0f).SetUpdate(UpdateType::Manual, true);
    rt.Frame(0.1);  // five fixed steps of 0.02
    EXPECT_NEAR(normal, 0.1f, 1e-5f);
    EXPECT_NEAR(late, 0.1f, 1e-5f);
    EXPECT_NEAR(fixed, 0.1f, 1e-5f);
    // Manual tweens ignore the frame entirely.
    EXPECT_EQ(manualA, 0.0f);
    // The first argument is the scaled step and the second the unscaled one. This tween takes the
    // 0.5, and manualB stays at 0 because only the tween it is called on moves.
    a.ManualUpdate(0.5f, 0.0f);
    real.ManualUpdate(0.5f, 0.25f);  // an independent tween takes the unscaled step
    EXPECT_FLOAT_EQ(manualA, 0.5f);
    EXPECT_EQ(manualB, 0.0f);
    EXPECT_FLOAT_EQ(manualReal, 0.25f);
    a.ManualUpdate(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(manualA, 1.0f);
    // A manual step that reaches the end also kills the tween before it returns, with no library
    // update in between.
    EXPECT_FALSE(a.IsActive());
}

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsRunAtTimeScaleZero) {
    // RunTo keeps counting real seconds while scaled time stands still.
    Time::SetTimeScale(0.0f);
    float scaled = 0, unscaled = 0;
    Linear(scaled, 1.0f, 1.0f);
    Linear(unscaled, 1.0f, 1.0f).SetUpdate(true);
    // Delayed calls use real time unless the last argument is false, as in the next line.
    Tweens::DelayedCall(0.75f, Note("real"));
    Tweens::DelayedCall(0.75f, Note("scaled"), false);
    ExpectRows(*this, unscaled, {{0.5, 0.5f}, {1.0, 1.0f}});
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1.0f);
    // Scaled time starts from zero only now, so 0.75 s brings the scaled call exactly to its
    // moment and the scaled tween to 0.75.
    RunFor(0.75);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"scaled"}));
    EXPECT_FLOAT_EQ(scaled, 0.75f);
}

TEST_F(TweenTest, DelayRestartAndTimeScale) {
    Tween t = Linear(x, 1.0f, 1.0f).SetDelay(0.5f).SetAutoKill(false);
    EXPECT_EQ(t.Duration(), 1.0f);  // the delay is not part of it
    // The 0.5 s delay comes first: at 0.75, the tween has run for 0.25.
    ExpectRows(*this, x, {{0.25, 0.0f}, {0.75, 0.25f}, {1.0, 0.5f}});
    t.Restart();  // back to the start at once, then the delay again
    EXPECT_EQ(x, 0.0f);
    // The restart happened at 1.0, so the delay lasts until 1.5.
    ExpectRows(*this, x, {{1.5, 0.0f}, {1.75, 0.25f}});
    // Passing false leaves out the delay: restarted at 1.75, the tween already stands at 0.25 by
    // 2.0.
    t.Restart(false);
    ExpectRows(*this, x, {{2.0, 0.25f}});
    // The tween's own time scale also scales its delay.
    t.SetTimeScale(2.0f).Restart();
    // At double speed, the delay takes 0.25 s and the tween itself 0.5 s, so a restart at 2.0
    // finishes at 2.75.
    ExpectRows(*this, x, {{2.25, 0.0f}, {2.5, 0.5f}, {2.75, 1.0f}});
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());  // not auto-killed
    // Values that would break the clock are refused when they are set: a negative scale, a delay
    // that is not a number and a negative duration.
    EXPECT_THROW(t.SetTimeScale(-1.0f), std::invalid_argument);
    EXPECT_THROW(t.SetDelay(std::nanf("")), std::invalid_argument);
    EXPECT_THROW(Linear(y, 1.0f, -1.0f), std::invalid_argument);
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheTweenStartsUnlessGiven) {
    Linear(x, 10.0f, 1.0f).SetDelay(0.5f);
    Linear(y, 4.0f, 1.0f).From(2.0f).SetDelay(0.5f);
    Linear(z, 1.0f, 1.0f).SetRelative().SetDelay(0.5f);
    RunTo(0.25);
    x = 5.0f;  // changed during the delay: the tween starts from here
    z = 3.0f;  // relative: ends at start + 1
    RunTo(0.5);
    EXPECT_EQ(y, 2.0f);  // the explicit start is written once the tween starts
    RunTo(1.0);
    // All three tweens are halfway at 1.0: x runs from 5 to 10, y from 2 to 4 and z from 3 to 4.
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_FLOAT_EQ(y, 3.0f);
    EXPECT_FLOAT_EQ(z, 3.5f);
    Tween started = Linear(x, 1.0f, 1.0f);
    RunFor(0.25);
    // A start value can be given only until the tween has started, and one frame has already
    // started this one.
    EXPECT_THROW(started.From(0.0f), std::logic_error);
    // The start must have the type that the tween animates; a vector does not fit a float tween.
    EXPECT_THROW(Linear(x, 1.0f, 1.0f).From(Vector3::One()), std::invalid_argument);
}

TEST_F(TweenTest, CompleteOnAnAutoKillTweenThenPlayBackwards) {
    Tween back = Linear(x, 1.0f, 1.0f).OnComplete(Note("complete")).OnRewind(Note("rewind"));
    Tween plain = Linear(y, 1.0f, 1.0f).OnKill(Note("killed"));
    // Complete jumps to the end and runs OnComplete inside the call. Because the kill waits,
    // PlayBackwards below can still save this tween, while plain, which nobody turns around, dies
    // in the next update.
    back.Complete();
    plain.Complete();
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_TRUE(plain.IsActive());  // the kill waits for the next library update
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"complete"}));
    back.PlayBackwards();
    ExpectRows(*this, x, {{0.25, 0.75f}, {0.5, 0.5f}});
    EXPECT_FALSE(plain.IsActive());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"killed"}));
    RunTo(1.0);
    EXPECT_EQ(x, 0.0f);
    // Rewound: stopped at the start, still alive.
    EXPECT_TRUE(back.IsActive());
    EXPECT_FALSE(back.IsPlaying());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"rewind"}));
    back.PlayForward();
    RunTo(2.0);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(back.IsActive());
    // OnComplete runs again for this second forward finish. Nothing turns the tween around this
    // time, so the automatic kill goes through.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"complete"}));
}

// A press effect: a scale tween built once, parked at rest, then replayed both ways from where it is.
TEST_F(TweenTest, NonAutoKillScaleReplayedForwardsAndBackwards) {
    Transform& t = GameObject::Create("button").GetTransform();
    t.SetLocalScale({2, 2, 2});
    // A copy of the resting scale, used for the end value now and for the exact comparison at the
    // end.
    const Vector3 rest = t.LocalScale();
    Tween press = Tweens::Scale(t, Vector3::Scale(rest, {0.9f, 0.9f, 1.0f}), 0.1f)
                      .SetEase(Ease::Linear)
                      .SetAutoKill(false)
                      .SetUpdate(true);
    // Restart followed by Pause leaves the tween standing at its start, ready for the calls below
    // to play it in either direction.
    press.Restart();
    press.Pause();
    Time::SetTimeScale(0.0f);  // real time: a paused game does not stop it
    auto sx = [&] { return t.LocalScale().x; };
    press.PlayForward();  // down
    // Frames are run directly here, so the fixture's clock stays at zero. Half of the 0.1 s takes
    // the scale halfway from 2 to 1.8.
    rt.Frame(0.05);
    EXPECT_NEAR(sx(), 1.9f, 1e-5f);
    press.PlayBackwards();  // dragged off
    // Turning around continues from the current position: a quarter of the way back gives 1.95,
    // with no jump to either end.
    rt.Frame(0.025);
    EXPECT_NEAR(sx(), 1.95f, 1e-5f);
    press.PlayForward();  // back on, held
    // Only 0.075 s are left to play. The excess is cut off at the end value, and the tween stays
    // alive because automatic kill is off.
    rt.Frame(0.1);
    EXPECT_NEAR(sx(), 1.8f, 1e-5f);
    EXPECT_TRUE(press.IsActive());
    press.PlayBackwards();  // up
    rt.Frame(0.1);
    // Exact equality, because playing back to the start must not leave a rounding error that grows
    // with every press.
    EXPECT_EQ(t.LocalScale(), rest);
    EXPECT_TRUE(press.IsActive());
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargetsAlone) {
    Transform& a = GameObject::Create("a").GetTransform();
    Transform& b = GameObject::Create("b").GetTransform();
    // Only its address matters. It identifies a group of tweens that have no scene object as their
    // target.
    int token = 0;
    Tween moveA = Tweens::LocalMove(a, {1, 0, 0}, 1.0f);
    Tweens::Scale(a, 2.0f, 1.0f);
    Tween moveB = Tweens::LocalMove(b, {1, 0, 0}, 1.0f);
    Linear(x, 1.0f, 1.0f).SetTarget(TweenTarget::Token(&token));
    EXPECT_TRUE(Tweens::IsTweening(a));
    // Both the move and the scale on this transform count.
    EXPECT_EQ(Tweens::KillTarget(a), 2);
    // Passing true completes the tweens before killing them.
    EXPECT_EQ(Tweens::KillTarget(TweenTarget::Token(&token), true), 1);
    EXPECT_EQ(x, 1.0f);  // completed before the kill
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_FALSE(moveA.IsActive());
    RunTo(0.5);
    // The kill came before the first update, so the move and the scale never wrote anything.
    EXPECT_EQ(a.LocalPosition(), Vector3::Zero());
    EXPECT_EQ(a.LocalScale(), Vector3::One());
    EXPECT_GT(b.LocalPosition().x, 0.0f);
    EXPECT_TRUE(moveB.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, LinksAndDeadTargets) {
    GameObject& owner = GameObject::Create("owner");
    GameObject& mover = GameObject::Create("mover");
    Tween call = Tweens::DelayedCall(0.5f, Note("fired")).SetLink(owner).OnKill(Note("link killed"));
    Tween move = Tweens::LocalMove(mover.GetTransform(), {4, 0, 0}, 1.0f);
    Tween unrelated = Linear(x, 1.0f, 1.0f);
    // The delayed call does not animate the owner, so only the link connects the two. The move, in
    // contrast, loses the very object it writes to.
    Destroy(owner);
    DestroyImmediate(mover);
    RunTo(1.0);
    EXPECT_FALSE(call.IsActive());
    EXPECT_FALSE(move.IsActive());
    // "fired" is missing although 0.5 s have passed, so the link killed the call before its time
    // came.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"link killed"}));
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(unrelated.IsActive());
}

TEST_F(TweenTest, RotateModes) {
    Transform& t = GameObject::Create("r").GetTransform();
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    auto expectRotation = [&](Quaternion expected) {
        EXPECT_GT(std::abs(Quaternion::Dot(t.LocalRotation(), expected)), 1.0f - 1e-5f);
    };
    // Shortest way: 350 -> 10 turns 20 degrees forward through 0.
    t.SetLocalEulerAngles({0, 350, 0});
    Tweens::LocalRotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    RunFor(0.5);
    // Half of the 20 degrees takes 350 to 360, which is no rotation at all.
    expectRotation(Quaternion::Identity());
    RunFor(0.5);
    // Beyond 360: 0 -> 720 passes 180 a quarter of the way.
    t.SetLocalEulerAngles({0, 0, 0});
    Tweens::LocalRotate(t, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    RunFor(0.25);
    expectRotation(Quaternion::Euler(0, 180, 0));
    // Lets the tween finish and die. Otherwise it would overwrite the rotation that is set by hand
    // next.
    RunFor(0.75);
    // Added rotations: about the parent's axes (applied after) or about the object's own (applied before).
    const Quaternion start = Quaternion::Euler(90, 0, 0);
    const Quaternion add = Quaternion::Euler(0, 90, 0);
    t.SetLocalRotation(start);
    // No ease is set because only the end rotation is checked, and that is the same for any ease.
    Tweens::LocalRotate(t, {0, 90, 0}, 0.25f, RotateMode::WorldAxisAdd);
    RunFor(0.25);
    // The order of the product is what separates the two modes. With a start of 90 degrees about
    // x, swapping the factors gives a different rotation, so a mix-up would be noticed.
    expectRotation(add * start);
    t.SetLocalRotation(start);
    Tweens::LocalRotate(t, {0, 90, 0}, 0.25f, RotateMode::LocalAxisAdd);
    RunFor(0.25);
    expectRotation(start * add);
    // Incremental loops of an added rotation keep adding.
    t.SetLocalRotation(Quaternion::Identity());
    Tweens::LocalRotate(t, {0, 30, 0}, 0.25f, RotateMode::LocalAxisAdd).SetLoops(3, LoopType::Incremental);
    RunFor(0.75);
    // Three loops of 30 degrees. Restarting loops would end at 30.
    expectRotation(Quaternion::Euler(0, 90, 0));
}

TEST_F(TweenTest, BezierPathRunsEvenlyAlongTheCurve) {
    Transform& t = GameObject::Create("icon").GetTransform();
    t.SetPosition({0, 0, 0});
    // Symmetric controls: half the length is at the curve's middle, (p0 + 3 c0 + 3 c1 + p1) / 8.
    const Vector3 points[] = {{0, 4, 0}, {8, 4, 0}, {8, 0, 0}};
    // The array holds two control points and the end. The path starts at the current position, set
    // to the origin above, so the middle is ((24 + 8) / 8, (12 + 12) / 8) = (4, 3).
    Tweens::MoveBezier(t, points, 1.0f).SetEase(Ease::Linear);
    RunTo(0.5);
    EXPECT_NEAR(t.Position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(t.Position().y, 3.0f, 1e-3f);
    RunTo(1.0);
    EXPECT_EQ(t.Position(), (Vector3{8, 0, 0}));
    // A straight path with crowded controls still moves at an even speed.
    const Vector3 straight[] = {{1, 0, 0}, {2, 0, 0}, {10, 0, 0}};
    // The start is given explicitly because the first path left the transform at (8, 0, 0).
    Tweens::MoveBezier(t, straight, 1.0f, 50, Space::Self).SetEase(Ease::Linear).From(Vector3{0, 0, 0});
    RunTo(1.25);
    // A quarter of the 10 units is 2.5. Feeding 0.25 straight into the curve formula would give
    // about 0.86, since the control points crowd near the start. The wide tolerance leaves room
    // for an approximated length.
    EXPECT_NEAR(t.LocalPosition().x, 2.5f, 0.05f);
    const Vector3 two[] = {{1, 0, 0}, {2, 0, 0}};
    // A path needs its three points, and the count after the duration must be above zero.
    EXPECT_THROW(Tweens::MoveBezier(t, two, 1.0f), std::invalid_argument);
    EXPECT_THROW(Tweens::MoveBezier(t, points, 1.0f, 0), std::invalid_argument);
}

TEST_F(TweenTest, CallbackExceptionsAreLoggedAndTheFrameGoesOn) {
    Log::Capture capture;
    // The tween that throws is updated in the same frame as the one below, which must still reach
    // its end.
    Linear(x, 1.0f, 0.25f).OnComplete([] { throw std::runtime_error("boom"); });
    Linear(y, 1.0f, 0.25f);
    RunTo(0.25);
    EXPECT_TRUE(capture.Contains("boom", LogLevel::Error));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    // The exception does not prevent the automatic kill: the throwing tween is gone as well.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace TweenTests

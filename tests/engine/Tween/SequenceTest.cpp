/*
 * Builds tween sequences out of float tweens, intervals and callbacks, then steps a manual clock
 * and compares values and callback order at chosen times. Most timeline tests are tables: each row
 * advances the clock to an absolute time, checks x, y and z, and empties the call log. The
 * remaining tests cover ownership, meaning what a sequence refuses to take in, how it shields the
 * tweens inside it, and what happens when a target dies or a callback acts on its own sequence.
 */
#include <gtest/gtest.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>

#include "TweenFixture.h"

namespace TweenTests {
namespace {

using Lines = std::vector<std::string>;

struct Row {
    double time;
    Vector3 xyz;
    Lines calls;
};

struct SequenceTest : TweenTest {
    // Times count from the start of the test, not from the previous row, so rows must be in
    // ascending order. The log is emptied on each row, so calls lists only what ran since the row
    // before, and an empty list asserts that nothing ran.
    void ExpectRows(std::initializer_list<Row> rows) {
        for (const Row& r : rows) {
            RunTo(r.time);
            SCOPED_TRACE(testing::Message() << "at t = " << r.time);
            EXPECT_NEAR(x, r.xyz.x, 1e-5f);
            EXPECT_NEAR(y, r.xyz.y, 1e-5f);
            EXPECT_NEAR(z, r.xyz.z, 1e-5f);
            EXPECT_EQ(TakeLog(), r.calls);
        }
    }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacks) {
    Sequence s = Tweens::NewSequence();
    // Append places an item at the current end, Join at the start of the previous item, and Insert
    // at a given time without moving what follows. The second x tween has no start value of its
    // own and picks up the 1 that the first one left.
    s.Append(Linear(x, 1.0f, 1.0f))            // [0, 1]
        .Join(Linear(y, 2.0f, 0.5f))           // [0, 0.5]
        .AppendInterval(0.5f)                  // to 1.5
        .Append(Linear(x, 3.0f, 1.0f))         // [1.5, 2.5], starts from x = 1
        .Insert(0.25f, Linear(z, 1.0f, 0.5f))  // [0.25, 0.75]
        .AppendCallback(Note("end"))           // 2.5
        .InsertCallback(1.25f, Note("mid"))
        .JoinCallback(Note("joined mid"))  // with the previous item, at 1.25
        .InsertCallback(0.0f, Note("start"));
    s.OnComplete(Note("complete"));
    // Only the appended parts add up here: 1 + 0.5 + 1. The inserted z tween ends at 0.75, inside
    // that length.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // At 0.25, y is halfway through its 0.5 s and reads 1. At 2.0, the second x tween is halfway
    // from 1 to 3 and reads 2. At 2.5, the callback placed at the end runs before OnComplete.
    ExpectRows({
        {0.25, {0.25f, 1, 0}, {"start"}},
        {0.5, {0.5f, 2, 0.5f}, {}},
        {0.75, {0.75f, 2, 1}, {}},
        {1.0, {1, 2, 1}, {}},
        {1.25, {1, 2, 1}, {"mid", "joined mid"}},
        {1.5, {1, 2, 1}, {}},
        {2.0, {2, 2, 1}, {}},
        {2.5, {3, 2, 1}, {"end", "complete"}},
    });
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequenceKeepsItsLoopsLayoutAndDelayButNotItsClock) {
    Sequence inner = Tweens::NewSequence();
    inner.Append(Linear(x, 1.0f, 0.5f)).Append(Linear(x, 0.0f, 0.5f));
    // Loops and delay become part of the parent's layout. The time scale and the manual update
    // type are ignored once nested; otherwise the inner part would run ten times too fast or not
    // move at all.
    inner.SetLoops(2).SetDelay(0.25f).SetTimeScale(10.0f).SetUpdate(UpdateType::Manual);
    Sequence outer = Tweens::NewSequence();
    // PrependInterval comes last in the chain, yet shifts everything already added by 0.5.
    outer.Append(Linear(y, 1.0f, 0.5f)).Append(inner).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(outer.Duration(), 3.25f);  // 0.5 + 0.5, then 0.25 of delay and 2 loops of 1
    EXPECT_TRUE(inner.IsNested());
    // The inner sequence starts at 1.0 and waits until 1.25. Then x rises until 1.75, falls until
    // 2.25, and does the same again until 3.25.
    ExpectRows({
        {0.5, {0, 0, 0}, {}},
        {0.75, {0, 0.5f, 0}, {}},
        {1.25, {0, 1, 0}, {}},
        {1.5, {0.5f, 1, 0}, {}},
        {1.75, {1, 1, 0}, {}},
        {2.0, {0.5f, 1, 0}, {}},
        {2.5, {0.5f, 1, 0}, {}},  // second loop restarted from 0
        {3.0, {0.5f, 1, 0}, {}},
        {3.25, {0, 1, 0}, {}},
    });
    EXPECT_FALSE(inner.IsActive());  // killed with its parent
}

TEST_F(SequenceTest, YoyoSequencePassesCallbacksBothWays) {
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(x, 1.0f, 1.0f)).InsertCallback(0.5f, Note("half")).SetLoops(2, LoopType::Yoyo);
    s.OnStepComplete(Note("loop"));
    // The callback at 0.5 is crossed again on the way back, at 1 + (1 - 0.5) = 1.5. The step
    // callback runs at the end of both loops, including the last.
    ExpectRows({
        {0.5, {0.5f, 0, 0}, {"half"}},
        {1.0, {1, 0, 0}, {"loop"}},
        {1.25, {0.75f, 0, 0}, {}},
        {1.5, {0.5f, 0, 0}, {"half"}},
        {2.0, {0, 0, 0}, {"loop"}},
    });
}

TEST_F(SequenceTest, RelativeStepsChainBecauseEachTakesItsStartWhenReached) {
    Transform& t = GameObject::Create("lift").GetTransform();
    Sequence s = Tweens::NewSequence();
    // Both steps mean "one up from here". If the second took its start while the sequence was
    // being built, it would run from 0 to 1 again and end at 1 instead of 2.
    s.Append(Tweens::LocalMove(t, {0, 1, 0}, 1.0f).SetRelative().SetEase(Ease::Linear))
        .Append(Tweens::LocalMove(t, {0, 1, 0}, 1.0f).SetRelative().SetEase(Ease::Linear));
    RunTo(1.5);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 1.5f);
    RunTo(2.0);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 2.0f);
}

TEST_F(SequenceTest, CompleteThenPlayBackwardsAndRestartWithDelay) {
    // A page animation: one run must fit 0.5 s of its own clock.
    Sequence s = Tweens::NewSequence();
    s.Append(Linear(x, 1.0f, 1.0f)).Append(Linear(y, 1.0f, 1.0f)).InsertCallback(1.0f, Note("middle"));
    // The duration is 2, so the time scale is 2 / 0.5 = 4, and each 0.125 s of real time moves the
    // sequence by 0.5.
    s.SetDelay(0.25f).SetTimeScale(s.Duration() / 0.5f).Pause();
    s.Complete();
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_TRUE(log.empty());  // Complete skips the callbacks it jumps over
    s.PlayBackwards();
    // Playing back from 2, the first row stands at 1.5, where y is half done. The second stands at
    // 1, where the callback is crossed. The last two undo x.
    ExpectRows({
        {0.125, {1, 0.5f, 0}, {}},
        {0.25, {1, 0, 0}, {"middle"}},
        {0.375, {0.5f, 0, 0}, {}},
        {0.5, {0, 0, 0}, {}},
    });
    // Reaching the start backwards stops the sequence without killing it, so it can be restarted.
    EXPECT_TRUE(s.IsActive());
    EXPECT_FALSE(s.IsPlaying());
    // Restart includes the delay (scaled by the sequence's clock too: 0.25 / 4).
    s.Restart();
    // The restart happens at 0.5. The delay ends at 0.5625, half of x is done 0.125 s later, and
    // the end comes 0.5 s after the delay, at 1.0625.
    ExpectRows({
        {0.5625, {0, 0, 0}, {}},
        {0.6875, {0.5f, 0, 0}, {}},
        {1.0625, {1, 1, 0}, {"middle"}},
    });
    // Finishing forwards does kill it, unlike the rewind above.
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestingMistakesAreRefusedWithAClearError) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    Sequence self = Tweens::NewSequence();
    self.Pause();  // an empty sequence would complete on its first update
    Sequence parent = Tweens::NewSequence();
    Sequence nested = Tweens::NewSequence();
    parent.Append(nested);
    Tween taken = Linear(x, 1.0f, 1.0f);
    parent.Append(taken);
    Tween endless = Linear(x, 1.0f, 1.0f).SetLoops(-1);
    // Paused so that the frame below does not start it. The refusal then has to come from its
    // endless loops.
    endless.Pause();
    Tween dead = Linear(x, 1.0f, 1.0f);
    dead.Kill();
    Sequence running = Tweens::NewSequence();
    running.Append(Linear(y, 1.0f, 1.0f));
    Tween runningTween = Linear(z, 1.0f, 1.0f);
    // This frame starts the sequence and the tween that the last two cases need in a started
    // state.
    RunFor(0.25);
    const Case cases[] = {
        {"self", [&] { self.Append(self); }, "cannot contain itself"},
        {"parent into its child", [&] { nested.Append(parent); }, "inside another sequence"},
        {"twice", [&] { self.Join(taken); }, "already inside a sequence"},
        {"endless", [&] { self.Insert(1.0f, endless); }, "endless loops"},
        {"dead", [&] { self.Append(dead); }, "not active"},
        {"started sequence", [&] { running.Append(Linear(x, 1.0f, 1.0f)); }, "already started"},
        {"started tween", [&] { self.Append(runningTween); }, "already started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.act();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // Looks for a fragment of the message, so the wording around it can change freely.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(SequenceTest, ANestedTweenIsDrivenOnlyByItsSequence) {
    Log::Capture capture;
    Tween inner = Linear(x, 1.0f, 1.0f);
    Sequence s = Tweens::NewSequence();
    s.Append(inner);
    // All four calls are refused with a warning. Kill would otherwise remove the step, Complete
    // would jump x to 1 early, and SetLoops would stretch the step to three seconds.
    inner.Pause();
    inner.Kill();
    inner.Complete();
    inner.SetLoops(3);
    EXPECT_TRUE(capture.Contains("inside a sequence", LogLevel::Warning));
    EXPECT_EQ(x, 0.0f);
    RunTo(1.0);
    EXPECT_EQ(x, 1.0f);
    // The inner tween ends together with the sequence that owns it.
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, ADestroyedTargetInsideASequenceIsLeftAlone) {
    GameObject& go = GameObject::Create("gone");
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMove(go.GetTransform(), {1, 0, 0}, 0.5f)).Join(Linear(x, 1.0f, 1.0f));
    RunTo(0.25);
    // The move is halfway through its 0.5 s when its target disappears. The sequence skips that
    // step from then on and still brings x to its end.
    DestroyImmediate(go);
    RunTo(1.0);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbacksMayKillOrRestartTheirOwnSequence) {
    // Both callbacks sit at 0.5 and come due in the same update. The kill in the first must also
    // stop the second, so the log stays empty.
    Sequence killer = Tweens::NewSequence();
    killer.Append(Linear(x, 1.0f, 1.0f))
        .InsertCallback(0.5f, [&killer] { killer.Kill(); })
        .InsertCallback(0.5f, Note("after kill"));
    int restarts = 0;
    Sequence again = Tweens::NewSequence();
    // The first run ends at 0.5 and restarts itself from its last callback, which has to prevent
    // the automatic kill at that moment. The second run ends at 1.0 with restarts at 2, asks for
    // nothing more and is killed.
    again.Append(Linear(y, 1.0f, 0.5f)).AppendCallback([&] {
        if (++restarts < 2) again.Restart();
    });
    RunTo(0.5);
    EXPECT_FALSE(killer.IsActive());
    EXPECT_TRUE(log.empty());
    // The value at the moment of the kill is not fixed here. What matters is that it no longer
    // changes.
    const float frozen = x;
    RunTo(2.0);
    EXPECT_EQ(x, frozen);
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(again.IsActive());
}

TEST_F(SequenceTest, CallbackOnlySequencesAndZeroLengthTweensCompleteOnTheirFirstUpdate) {
    Sequence s = Tweens::NewSequence();
    s.AppendCallback(Note("a")).AppendCallback(Note("b")).SetLoops(-1);  // a zero length never loops
    s.OnComplete(Note("done"));
    // A zero-length tween is not finished on creation. It writes its end value on the first
    // update.
    Linear(x, 5.0f, 0.0f);
    RunTo(0.25);
    EXPECT_EQ(TakeLog(), (Lines{"a", "b", "done"}));
    EXPECT_EQ(x, 5.0f);
    RunTo(0.5);
    // The second update runs no callback again, and nothing is left active.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace TweenTests

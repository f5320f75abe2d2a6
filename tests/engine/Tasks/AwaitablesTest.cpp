/*
 * Runs coroutine tasks through a Runtime frame by frame and checks when each kind of wait lets its
 * routine go on, and how routines end when they are cancelled, fail or lose their component or
 * runtime. A routine runs at the call up to its first wait; after that the scheduler's poll inside
 * a frame resumes it, or a cancellation ends it. The helpers report through pointers to a test's
 * locals, so those must live as long as the routine can still run. Frame counts start at 0 before
 * the first frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <Engine/Core/Core.h>
#include <Engine/Tasks/Tasks.h>

using namespace Engine;

namespace {

// Records the frame in which the routine got past its wait (0: not yet).
Task<> DelayRoutine(double seconds, TimeKind kind, uint64_t* resumedAt) {
    co_await Delay(seconds, kind);
    *resumedAt = Time::FrameCount();
}

Task<> NextFrameRoutine(uint64_t* resumedAt) {
    co_await NextFrame();
    *resumedAt = Time::FrameCount();
}

Task<> CancellableDelay(CancellationToken token, std::vector<std::string>* trace) {
    trace->push_back("before");
    // Without a cancellation this ends after 10 s of real time, and then "after" shows up in the
    // trace.
    co_await Delay(10.0, TimeKind::Real, token);
    trace->push_back("after");
}

// The predicate is taken by value, so the coroutine keeps its own copy after the caller's
// temporary lambda is gone. What that lambda captured by reference must still outlive the wait.
Task<> UntilRoutine(std::function<bool()> predicate, bool until, uint64_t* resumedAt) {
    if (until)
        co_await WaitUntil(predicate);
    else
        co_await WaitWhile(predicate);
    *resumedAt = Time::FrameCount();
}

struct ScriptedOperation : AsyncOperation {
    std::vector<float> progressByFrame;  // the value seen in frame i+1; done after the last one
    float Progress() const override {
        const auto f = static_cast<std::size_t>(Time::FrameCount());
        if (progressByFrame.empty()) return 1;
        // Frames 0 and 1 both read the first value, and frames past the end read the last. The
        // test for 0 keeps the unsigned f - 1 from wrapping round.
        return progressByFrame[std::min(f == 0 ? 0 : f - 1, progressByFrame.size() - 1)];
    }
    // Seven values mean done from frame 7 on; an empty script is done at once.
    bool IsDone() const override { return Time::FrameCount() >= progressByFrame.size(); }
};

Task<> AwaitOperation(std::shared_ptr<AsyncOperation> op, std::vector<float>* reports, uint64_t* doneAt) {
    // A named local lives in the coroutine's frame and so lasts through the whole wait.
    std::function<void(float)> onProgress = [reports](float p) { reports->push_back(p); };
    co_await Await(op, onProgress);
    *doneAt = Time::FrameCount();
}

// Takes the task, not the source: a frame holding the last copy of the source that it awaits could never
// be resumed.
template <class T>
Task<T> AwaitSource(Task<T> task, std::vector<std::string>* trace) {
    trace->push_back("waiting");
    T v = co_await std::move(task);
    trace->push_back("got " + std::to_string(v) + " in frame " + std::to_string(Time::FrameCount()));
    co_return v;
}

// Starts its routines from its Update, i.e. before the scheduler's poll of the same frame.
class Starter : public Behaviour {
public:
    // Each of these stays 0 until its moment is reached, which works because Update first runs in
    // frame 1 or later.
    uint64_t startFrame = 0, delayZeroAt = 0, nextFrameAt = 0;
    Task<> delayTask, nextTask;

protected:
    void Update() override {
        // Starts the routines once, in a frame that is not the first, so a stale or default count
        // cannot pass for the right one.
        if (Time::FrameCount() != 2) return;
        startFrame = Time::FrameCount();
        delayTask = DelayRoutine(0, TimeKind::Scaled, &delayZeroAt);
        nextTask = NextFrameRoutine(&nextFrameAt);
    }
};

// A routine bound to its component's lifetime. When it unwinds it notes whether its component was still
// there: a routine of a freed component must never run.
class Owner : public Behaviour {
public:
    std::vector<std::string>* trace = nullptr;
    Task<> routine;
    // Run writes to the trace before its first wait, so trace must be set before this is called.
    void Begin() { routine = Run(DestroyToken(*this)); }

private:
    struct AliveCheck {
        // Turns false once the component is freed, which is how the destructor below tells the two
        // orders apart.
        Ref<Owner> self;
        std::vector<std::string>* trace;
        ~AliveCheck() { trace->push_back(self ? "unwound alive" : "unwound after free"); }
    };
    Task<> Run(CancellationToken token) {
        // Lives in the coroutine's frame across the wait, so its destructor runs when the routine
        // is unwound, whether it finished or was cancelled.
        AliveCheck check{Ref<Owner>(this), trace};
        trace->push_back(Name() + " waits");
        co_await Delay(5.0, TimeKind::Scaled, token);
        trace->push_back(Name() + " after wait");
    }
};

// Runs an action in the late phase after the scheduler's own check, as a tween callback would.
struct LateAction : RuntimeService {
    std::function<void()> action;
    void OnPhase(RuntimePhase phase) override {
        // The action is taken out before it is called, so it runs once, and a new action set from
        // inside the call is kept for a later phase.
        if (phase == RuntimePhase::LateUpdate && action) std::exchange(action, nullptr)();
    }
};

// Counts destructions, to see which frames were torn down.
struct Sentinel {
    int* count;
    ~Sentinel() { ++*count; }
};

// The sentinel counts this coroutine frame when it is destroyed, and after turns true only if the
// routine gets past its wait. The Guarded routines below work in the same way with other waits.
Task<> GuardedDelay(int* destroyed, bool* after) {
    Sentinel s{destroyed};
    co_await Delay(100.0);
    *after = true;
}
// Gets past its first wait in one poll and is then pending on a second, so teardown meets a
// routine that has already been resumed once.
Task<> GuardedNext(int* destroyed, bool* after) {
    Sentinel s{destroyed};
    co_await NextFrame();
    co_await Delay(100.0);
    *after = true;
}
// Two coroutine frames are alive at once here, this one and the child it awaits, and each has its
// own sentinel.
Task<> GuardedParent(int* destroyed, bool* after) {
    Sentinel s{destroyed};
    co_await GuardedDelay(destroyed, after);
    *after = true;
}
Task<int> GuardedSource(Task<int> task, int* destroyed, bool* after) {
    Sentinel s{destroyed};
    int v = co_await std::move(task);
    *after = true;
    co_return v;
}

// Steps that share one cancel holder, as a page's open and block steps do: each switches state, cancels
// whatever step was waiting, then waits on a fresh token.
struct Stepper {
    std::vector<std::string> states;
    CancellationSource current;
    Task<> Step(std::string start, std::string end, double seconds) {
        states.push_back(start);
        // The waiting step is ended inside this call, so its end state is never added. This must
        // come before the next line, which replaces the source that the old step waits on.
        current.Cancel();
        // A cancelled source stays cancelled, and a wait on its token would end this step at once.
        current = CancellationSource();
        // Copied into a local, since a later step replaces current while this one is still
        // waiting.
        CancellationToken token = current.Token();
        co_await Delay(seconds, TimeKind::Real, token);
        states.push_back(end);
    }
};

Task<> BlockLater(Stepper* page) {
    co_await NextFrame();
    Forget(page->Step("Blocking", "Blocked", 0.1));  // started from inside the scheduler's poll
}

}  // namespace

TEST(Awaitables, AStepStartedWhileAnotherWaitsReplacesIt) {
    Runtime rt;
    Stepper page;
    Task<> open = page.Step("Opening", "Opened", 0.05);
    Task<> block = BlockLater(&page);
    EXPECT_EQ(page.states, (std::vector<std::string>{"Opening"}));
    // This frame's poll resumes BlockLater, which starts the second step and thereby cancels the
    // first within the same poll.
    rt.Frame(0.02);
    EXPECT_EQ(page.states, (std::vector<std::string>{"Opening", "Blocking"}));
    EXPECT_TRUE(open.IsCancelled());
    // 0.2 s in all, past both the 0.1 s of the second step and the 0.05 s after which the first
    // would have added "Opened".
    rt.RunFrames(10, 0.02);
    EXPECT_EQ(page.states, (std::vector<std::string>{"Opening", "Blocking", "Blocked"}));
    EXPECT_EQ(Scheduler::Current().PendingCount(), 0u);
}

// Frame by frame: the frame in which a delay started before the first frame resumes (0: none in 12).
TEST(Awaitables, DelayResumesInTheFirstFramePastItsEnd) {
    struct Row {
        double seconds;
        TimeKind kind;
        float timeScale;
        double frameDelta;
        uint64_t frame;
    };
    // The time is summed per frame: with 0.02 s frames, 0.05 s is passed at 0.06, in frame 3, and
    // at double speed at 0.08, in frame 2. Reaching the end exactly is enough, as 0.1 s in frame 5
    // shows. Zero and negative delays end at the first poll. At scale 0 scaled time stands still,
    // so that wait never ends while real time goes on.
    const Row rows[] = {
        {0.05, TimeKind::Scaled, 1, 0.02, 3}, {0.1, TimeKind::Scaled, 1, 0.02, 5},
        {0.0, TimeKind::Scaled, 1, 0.02, 1},  {-1.0, TimeKind::Real, 1, 0.02, 1},
        {0.05, TimeKind::Scaled, 0, 0.02, 0}, {0.05, TimeKind::Real, 0, 0.02, 3},
        {0.05, TimeKind::Scaled, 2, 0.02, 2}, {0.05, TimeKind::Real, 2, 0.02, 3},
        {0.5, TimeKind::Scaled, 1, 0.5, 2},  // scaled frames are capped at 1/3 s
        {0.5, TimeKind::Real, 1, 0.5, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.seconds << " s, kind " << static_cast<int>(row.kind)
                                        << ", scale " << row.timeScale);
        // A new runtime for each row starts the frame count at 0 again.
        Runtime rt;
        Time::SetTimeScale(row.timeScale);
        uint64_t at = 0;
        Task<> t = DelayRoutine(row.seconds, row.kind, &at);
        for (int i = 0; i < 12 && at == 0; ++i) rt.Frame(row.frameDelta);
        EXPECT_EQ(at, row.frame);
    }
}

TEST(Awaitables, NextFrameNeverResumesInTheFrameItBeganWhileDelayZeroDoes) {
    Runtime rt;
    Starter& s = GameObject::Create("starter").AddComponent<Starter>();
    rt.RunFrames(4, 0.02);
    EXPECT_EQ(s.startFrame, 2u);
    EXPECT_EQ(s.delayZeroAt, 2u);  // the poll after the components' Update, same frame
    // The routine began in Update of frame 2, before that frame's poll, and the poll must pass it
    // over.
    EXPECT_EQ(s.nextFrameAt, 3u);

    // Begun inside a poll (after a resumption), the next poll is the next frame's.
    uint64_t at = 0;
    Task<> t = NextFrameRoutine(&at);
    rt.Frame(0.02);
    // Four frames had run when the routine was started.
    EXPECT_EQ(at, 5u);
}

TEST(Awaitables, CancellingAWaitEndsTheRoutineInsideCancel) {
    Runtime rt;
    CancellationSource cts;
    std::vector<std::string> trace;
    Task<> t = CancellableDelay(cts.Token(), &trace);
    rt.Frame(0.02);
    EXPECT_EQ(Scheduler::Current().PendingCount(), 1u);
    // The routine is unwound inside this call, so both checks below hold without another frame.
    cts.Cancel();
    EXPECT_TRUE(t.IsCancelled());
    EXPECT_EQ(Scheduler::Current().PendingCount(), 0u);
    // Three frames of 10 s go well past the delay, so a wait that was still registered would add
    // "after".
    rt.RunFrames(3, 10.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"before"}));

    // A token cancelled before the await ends the routine without suspending.
    Task<> late = CancellableDelay(cts.Token(), &trace);
    // The body still runs up to the await, so "before" is added a second time.
    EXPECT_TRUE(late.IsCancelled());
    EXPECT_EQ(trace.back(), "before");
}

TEST(Awaitables, WaitUntilAndWhileCheckAtOnceThenEachFrame) {
    Runtime rt;
    int calls = 0;
    // Starts at 99 because 0 is the expected answer here and must be told apart from "not
    // written".
    uint64_t at = 99;
    Task<> now = UntilRoutine([&] { return ++calls > 0; }, true, &at);
    EXPECT_TRUE(now.IsSucceeded());
    EXPECT_EQ(at, 0u);  // before any frame

    bool flag = true;
    uint64_t whileAt = 0, untilAt = 0;
    Task<> w = UntilRoutine([&] { return flag; }, false, &whileAt);
    Task<> u = UntilRoutine([&] { return Time::FrameCount() >= 3; }, true, &untilAt);
    rt.RunFrames(2, 0.02);
    // Changed between frames 2 and 3, so the poll of frame 3 is the first to see it.
    flag = false;
    rt.RunFrames(2, 0.02);
    EXPECT_EQ(whileAt, 3u);
    EXPECT_EQ(untilAt, 3u);

    // The count is 4 at this point, so the check made at the call returns false and the poll in
    // the next frame throws. The exception ends up in the task and does not leave rt.Frame.
    Task<> failing = UntilRoutine(
        [&]() -> bool {
            if (Time::FrameCount() == 5) throw std::runtime_error("predicate failed");
            return false;
        },
        true, &at);
    rt.Frame(0.02);
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST(Awaitables, OperationProgressIsReportedOnChangeOnly) {
    Runtime rt;
    auto op = std::make_shared<ScriptedOperation>();
    op->progressByFrame = {0.0f, 0.3f, 0.3f, 0.3f, 0.9f, 0.9f, 1.0f};
    std::vector<float> reports;
    uint64_t doneAt = 0;
    Task<> t = AwaitOperation(op, &reports, &doneAt);
    EXPECT_EQ(reports, (std::vector<float>{0.0f}));  // when the await begins
    rt.RunFrames(10, 0.02);
    // By frame the script gives 0, 0.3, 0.3, 0.3, 0.9, 0.9, 1, so reports come in frames 2, 5 and
    // 7. The last value is still reported although the operation is done in that same frame.
    EXPECT_EQ(reports, (std::vector<float>{0.0f, 0.3f, 0.9f, 1.0f}));
    EXPECT_EQ(doneAt, 7u);

    // A null operation is refused by the call itself, before anything is awaited.
    EXPECT_THROW(Await(nullptr), std::invalid_argument);
}

TEST(Awaitables, CompletionSourceResumesItsAwaiterAtTheNextPoll) {
    Runtime rt;
    std::vector<std::string> trace;
    CompletionSource<int> source;
    Task<int> t = AwaitSource(source.GetTask(), &trace);
    rt.Frame(0.02);
    source.SetResult(5);
    EXPECT_TRUE(source.IsDone());
    EXPECT_EQ(trace, (std::vector<std::string>{"waiting"}));  // not inside SetResult
    rt.Frame(0.02);
    EXPECT_EQ(trace.back(), "got 5 in frame 2");
    EXPECT_EQ(t.Result(), 5);

    // A source can be completed once. The Try form says no, the plain form throws, and the first
    // result stays.
    EXPECT_FALSE(source.TrySetResult(6));
    EXPECT_THROW(source.SetCanceled(), std::logic_error);
    EXPECT_EQ(source.GetTask().Result(), 5);

    struct Row {
        std::function<void(CompletionSource<int>&)> end;
        TaskStatus status;
    };
    // Other ways for a source to end. In the last row the assignment drops the pending source,
    // which cancels whoever awaits it.
    const Row rows[] = {
        {[](CompletionSource<int>& s) { s.SetException(std::make_exception_ptr(std::runtime_error("x"))); },
         TaskStatus::Faulted},
        {[](CompletionSource<int>& s) { s.SetCanceled(); }, TaskStatus::Cancelled},
        {[](CompletionSource<int>& s) { s = CompletionSource<int>(); },
         TaskStatus::Cancelled},  // dropped unset
    };
    for (const Row& row : rows) {
        CompletionSource<int> s;
        Task<int> awaiting = AwaitSource(s.GetTask(), &trace);
        row.end(s);
        rt.Frame(0.02);
        EXPECT_EQ(awaiting.Status(), row.status);
        (void)awaiting.Exception();
    }
}

TEST(Awaitables, DestroyTokenEndsTheComponentsRoutineBeforeItGoes) {
    enum class How {
        ComponentBetweenFrames,
        ComponentFromLateService,
        ObjectBetweenFrames,
        ObjectImmediate,
        Teardown
    };
    for (How how : {How::ComponentBetweenFrames, How::ComponentFromLateService, How::ObjectBetweenFrames,
                    How::ObjectImmediate, How::Teardown}) {
        SCOPED_TRACE(static_cast<int>(how));
        std::vector<std::string> trace;
        // Outlives the runtime below, so the status can still be read after teardown.
        Task<> routine;
        {
            Runtime rt;
            GameObject& go = GameObject::Create("go");
            go.AddComponent<Behaviour>();
            Owner& owner = go.AddComponent<Owner>();
            owner.trace = &trace;
            owner.Begin();
            // Asking twice for the same component gives equal tokens.
            EXPECT_EQ(DestroyToken(owner), DestroyToken(owner));
            // Moved out of the component, because a task left inside it would go away with it and
            // could not be checked.
            routine = std::move(owner.routine);
            rt.Frame(0.02);
            switch (how) {
                case How::ComponentBetweenFrames:
                    Destroy(owner);
                    break;
                case How::ComponentFromLateService:
                    // Runs in the late phase of the next frame, so the component is destroyed from
                    // within a frame and not between two.
                    rt.Service<LateAction>().action = [&owner] { Destroy(owner); };
                    break;
                case How::ObjectBetweenFrames:
                    Destroy(go);
                    break;
                case How::ObjectImmediate:
                    DestroyImmediate(go);
                    // Only the immediate form cancels inside the call; the other cases are checked
                    // after a frame has carried out the destruction.
                    EXPECT_TRUE(routine.IsCancelled());
                    break;
                case How::Teardown:
                    break;
            }
            if (how != How::Teardown) {
                rt.Frame(0.02);
                EXPECT_TRUE(routine.IsCancelled());
            }
        }
        EXPECT_TRUE(routine.IsCancelled());
        // The same two lines in all five cases: the routine was unwound while its component still
        // existed, and it never got past its wait.
        EXPECT_EQ(trace, (std::vector<std::string>{"go waits", "unwound alive"}));
    }

    Runtime rt;
    Owner& late = GameObject::Create("late").AddComponent<Owner>();
    Destroy(late);
    // Destruction is only queued, so the component can still be used here, but a token asked for
    // now is already cancelled.
    EXPECT_TRUE(DestroyToken(late).IsCancellationRequested());
}

TEST(Awaitables, RuntimeTornDownWithPendingRoutinesDestroysTheirFrames) {
    // Makes the test fail if teardown reports any unfinished routine as an unobserved failure. The
    // previous handler is put back at the end.
    UnobservedFailureHandler previous = SetUnobservedFailureHandler([](std::exception_ptr) { FAIL(); });
    int destroyed = 0;
    bool after = false;
    std::vector<std::string> trace;
    Task<> delay, next, parent, owned;
    Task<int> sourced;
    {
        Runtime rt;
        // Declared after the runtime and therefore destroyed before it.
        CompletionSource<int> source;
        delay = GuardedDelay(&destroyed, &after);
        next = GuardedNext(&destroyed, &after);
        parent = GuardedParent(&destroyed, &after);
        sourced = GuardedSource(source.GetTask(), &destroyed, &after);
        Owner& o = GameObject::Create("o").AddComponent<Owner>();
        o.trace = &trace;
        o.Begin();
        owned = std::move(o.routine);
        // No task is kept for this one, so the sentinel count is the only sign that its frame was
        // destroyed.
        Forget(GuardedDelay(&destroyed, &after));
        rt.RunFrames(2, 0.02);
        // `source` goes first: its awaiter is posted, then torn down with the rest.
    }
    // One each for delay, next, sourced and the forgotten routine, and two for parent. The owner's
    // routine has no sentinel and is checked through its trace.
    EXPECT_EQ(destroyed, 6);  // parent and its child are two frames
    EXPECT_FALSE(after);
    for (Task<>* t : {&delay, &next, &parent, &owned}) EXPECT_TRUE(t->IsCancelled());
    EXPECT_TRUE(sourced.IsCancelled());
    EXPECT_EQ(trace, (std::vector<std::string>{"o waits", "unwound alive"}));
    SetUnobservedFailureHandler(std::move(previous));
}

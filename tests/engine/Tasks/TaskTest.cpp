/*
 * Drives coroutine tasks by hand through a manually stepped runtime and checks how each ending
 * reaches its awaiter or the unobserved-failure handler. The small routines in the unnamed
 * namespace append to a trace owned by the test, so the order of lines shows where each one ran or
 * stopped. A task runs inside the call that creates it until its first suspension; after that,
 * frames, a cancel or a completion source move it on. Failures that nobody reads are collected by
 * a handler installed for the length of a scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <Engine/Core/Core.h>
#include <Engine/Tasks/Tasks.h>

using namespace Engine;

namespace {

// Counts what reaches the unobserved-failure handler while it lives.
struct UnobservedCount {
    std::vector<std::string> messages;
    // The handler that was active before, put back by the destructor. Instances must therefore end
    // in the reverse order of their creation.
    UnobservedFailureHandler previous;
    UnobservedCount() {
        // The handler captures this, so the object must stay where it was built while the handler
        // is installed.
        previous = SetUnobservedFailureHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                messages.push_back(ex.what());
            }
        });
    }
    ~UnobservedCount() { SetUnobservedFailureHandler(std::move(previous)); }
};

enum class End { Value, Throw, Cancel, CancelledWait };

// What one row of an outcome table runs in.
struct World {
    // Members are destroyed from the bottom up, so the previous handler is restored before the
    // runtime goes away.
    Runtime rt;
    UnobservedCount unobserved;
    CancellationSource cts;
    std::vector<std::string> trace;
};

// Throw and Cancel end the routine before it ever suspends. Value and CancelledWait follow the
// same path here and differ only in whether the test cancels the token during the delay.
Task<int> Child(End end, std::vector<std::string>* trace, CancellationToken token) {
    trace->push_back("child begins");
    if (end == End::Throw) throw std::runtime_error("child failed");
    if (end == End::Cancel) throw OperationCanceled();
    co_await Delay(1.0, TimeKind::Scaled, token);
    trace->push_back("child after delay");
    co_return 7;
}

Task<std::string> Parent(End end, std::vector<std::string>* trace, CancellationToken token) {
    trace->push_back("parent begins");
    // A child that fails or is cancelled throws from this co_await, so the "parent got" line is
    // skipped and the parent ends in the same state as the child.
    int v = co_await Child(end, trace, token);
    trace->push_back("parent got " + std::to_string(v));
    co_return "done";
}

Task<> WaitThenMark(double seconds, bool* mark) {
    co_await Delay(seconds);
    *mark = true;
}

Task<std::unique_ptr<int>> MakeBox(int v) {
    co_await NextFrame();
    co_return std::make_unique<int>(v);
}

// Takes a pointer so that the test keeps the handle and two routines can await the same task.
Task<int> AwaitShared(Task<int>* shared) {
    int v = co_await *shared;
    co_return v;
}

Task<int> Unbox(int v) {
    std::unique_ptr<int> box = co_await MakeBox(v);
    co_return *box + 1;
}

}  // namespace

TEST(Task, StartsEagerlyAndRunsToItsFirstSuspension) {
    Runtime rt;
    std::vector<std::string> trace;
    // Both first lines are already in the trace when this call returns, because the parent starts
    // the child and the child runs up to its delay.
    Task<std::string> t = Parent(End::Value, &trace, {});
    EXPECT_EQ(trace, (std::vector<std::string>{"parent begins", "child begins"}));
    EXPECT_FALSE(t.IsDone());
    // Reading the result of a task that has not finished throws instead of waiting.
    EXPECT_THROW((void)t.Result(), std::logic_error);
    // 50 frames of 0.02 s make up the 1.0 s that the child waits.
    rt.RunFrames(50, 0.02);
    EXPECT_EQ(trace.back(), "parent got 7");
    EXPECT_TRUE(t.IsSucceeded());
    EXPECT_EQ(t.Result(), "done");
}

// How a child ends, and what the parent that awaits it sees.
TEST(Task, AwaiterSeesCancellationAndFailureApart) {
    struct Row {
        End end;
        bool cancelMidway;
        TaskStatus child;
        TaskStatus parent;
    };
    const Row rows[] = {
        {End::Value, false, TaskStatus::Succeeded, TaskStatus::Succeeded},
        {End::Throw, false, TaskStatus::Faulted, TaskStatus::Faulted},
        {End::Cancel, false, TaskStatus::Cancelled, TaskStatus::Cancelled},
        {End::CancelledWait, true, TaskStatus::Cancelled, TaskStatus::Cancelled},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.end));
        World w;
        // This child is watched directly. Parent starts a second child of its own, and both write
        // to the same trace.
        Task<int> child = Child(row.end, &w.trace, w.cts.Token());
        Task<std::string> parent = Parent(row.end, &w.trace, w.cts.Token());
        // Half of the 1.0 s delay, so the rows that wait are still suspended when the cancel below
        // arrives.
        w.rt.Frame(0.5);
        if (row.cancelMidway) {
            w.cts.Cancel();
            // Resumed inside Cancel(): both have ended before it returns.
            EXPECT_TRUE(child.IsDone());
            EXPECT_TRUE(parent.IsDone());
        }
        // Another 5 s, more than enough for the Value row to finish its delay.
        w.rt.RunFrames(10, 0.5);
        EXPECT_EQ(child.Status(), row.child);
        EXPECT_EQ(parent.Status(), row.parent);
        if (row.parent == TaskStatus::Faulted) {
            EXPECT_THROW((void)parent.Result(), std::runtime_error);
        }
        if (row.parent == TaskStatus::Cancelled) {
            EXPECT_THROW((void)parent.Result(), OperationCanceled);
        }
        if (row.parent != TaskStatus::Succeeded) {
            // "child after delay" is the only line that contains "after", so finding it would mean
            // the routine went on past a wait that should have ended it.
            for (const std::string& line : w.trace) EXPECT_EQ(line.find("after"), std::string::npos) << line;
        }
        (void)child.Exception();
        (void)parent.Exception();
        // Reading Exception() above counts as observing the failure. The handles are dropped here,
        // inside the loop, so that a stray report would arrive before the check on the next line.
        child = {};
        parent = {};
        EXPECT_TRUE(w.unobserved.messages.empty());
    }
}

TEST(Task, ExceptionBeforeTheFirstAwaitIsCapturedNotThrown) {
    UnobservedCount unobserved;
    std::vector<std::string> trace;
    Task<int> t;
    // The throw happens inside this call, before any co_await, and is stored in the returned task.
    // No runtime is needed because nothing suspends.
    EXPECT_NO_THROW(t = Child(End::Throw, &trace, {}));
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW((void)t.Result(), std::runtime_error);
    t = {};
    EXPECT_TRUE(unobserved.messages.empty());  // Result() observed it
}

TEST(Task, ForgetDropsCancellationAndReportsFailureOnce) {
    struct Row {
        End end;
        std::size_t reports;
    };
    // Cancellation is a normal way for a forgotten task to end, so only the Throw row expects a
    // report.
    const Row rows[] = {{End::Throw, 1}, {End::Cancel, 0}, {End::CancelledWait, 0}, {End::Value, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.end));
        World w;
        Forget(Child(row.end, &w.trace, w.cts.Token()));
        if (row.end == End::CancelledWait) w.cts.Cancel();
        // 60 frames of 0.02 s are 1.2 s, which takes the Value row past its 1.0 s delay.
        w.rt.RunFrames(60, 0.02);
        EXPECT_EQ(w.unobserved.messages.size(), row.reports);
    }
}

TEST(Task, FailureAfterForgetIsReportedOnceWhenItHappens) {
    Runtime rt;
    UnobservedCount unobserved;
    CompletionSource<int> source;
    Task<int> t = source.GetTask();
    // Forget empties the handle, but the completion source can still finish the task behind it.
    t.Forget();
    EXPECT_FALSE(t.Valid());
    source.SetException(std::make_exception_ptr(std::runtime_error("late")));
    // The report is made inside SetException, before any frame. The frames below then show that it
    // is not repeated.
    EXPECT_EQ(unobserved.messages, (std::vector<std::string>{"late"}));
    rt.RunFrames(2, 0.02);
    EXPECT_EQ(unobserved.messages.size(), 1u);
}

TEST(Task, DefaultHandlerLogsTheUnobservedFailure) {
    Log::Capture log;
    std::vector<std::string> trace;
    // No UnobservedCount is installed in this test, so the failure goes to the default handler.
    Forget(Child(End::Throw, &trace, {}));
    EXPECT_TRUE(log.Contains("child failed", LogLevel::Error));
}

TEST(Task, DroppedFaultedTaskIsReportedOnce) {
    UnobservedCount unobserved;
    std::vector<std::string> trace;
    { Task<int> dropped = Child(End::Throw, &trace, {}); }
    // The handle died at the closing brace above with its failure unread, and that is what
    // triggers the report.
    EXPECT_EQ(unobserved.messages, (std::vector<std::string>{"child failed"}));
}

TEST(Task, DroppingTheHandleLeavesTheRoutineRunning) {
    Runtime rt;
    bool mark = false;
    { Task<> dropped = WaitThenMark(0.1, &mark); }
    // Four frames reach 0.08 s, short of the 0.1 s delay. The fifth frame, below, completes it.
    rt.RunFrames(4, 0.02);
    EXPECT_FALSE(mark);
    rt.Frame(0.02);
    EXPECT_TRUE(mark);
    // The finished routine leaves nothing waiting in the scheduler.
    EXPECT_EQ(Scheduler::Current().PendingCount(), 0u);
}

TEST(Task, MoveOnlyResultsPassThroughAwait) {
    Runtime rt;
    Task<int> t = Unbox(41);
    // One frame is enough for both levels: MakeBox wakes from NextFrame, and its result resumes
    // Unbox, which returns 41 + 1.
    rt.Frame(0.02);
    EXPECT_EQ(t.Result(), 42);
}

TEST(Task, EmptyTaskAndSecondAwaiterAreProgrammerErrors) {
    Task<> empty;
    EXPECT_THROW((void)empty.IsDone(), std::logic_error);

    Runtime rt;
    CompletionSource<int> source;
    Task<int> shared = source.GetTask();
    Task<int> first = AwaitShared(&shared);
    // A task accepts one awaiter. The refusal is thrown inside this second routine, so it shows up
    // as that task's fault, while the first awaiter keeps waiting undisturbed and later receives
    // 3.
    Task<int> second = AwaitShared(&shared);
    EXPECT_TRUE(second.IsFaulted());
    EXPECT_THROW((void)second.Result(), std::logic_error);
    source.SetResult(3);
    rt.Frame(0.02);
    EXPECT_EQ(first.Result(), 3);
}

/*
 * Keeps the part of a task that does not depend on its result type: its end state, its error and
 * the routine awaiting it. SetError files the error, Finish hands on the awaiting routine, and a
 * failure that nobody read is reported at most once, to the handler or else to the log.
 */
#include <Engine/Tasks/Task.h>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Tasks/Scheduler.h>

namespace Engine {

namespace {
UnobservedFailureHandler& Handler() {
    static UnobservedFailureHandler handler;
    return handler;
}
}  // namespace

UnobservedFailureHandler SetUnobservedFailureHandler(UnobservedFailureHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

namespace Detail {

TaskStateBase::~TaskStateBase() {
    // Dropped without anyone awaiting it or reading the failure.
    if (status == TaskStatus::Faulted) ReportIfUnobserved();
}

void TaskStateBase::ReportIfUnobserved() noexcept {
    if (observed_ || status != TaskStatus::Faulted) return;
    observed_ = true;
    try {
        if (UnobservedFailureHandler& h = Handler())
            h(error_);
        else
            Log::Exception(error_, "unobserved task failure");
    } catch (...) {
        // A handler that throws must not take the frame loop down with it.
    }
}

void TaskStateBase::SetError(std::exception_ptr e) {
    error_ = std::move(e);
    try {
        // Rethrowing reveals the type behind the exception_ptr; a cancellation ends as Cancelled
        // and so is never reported as a failure.
        std::rethrow_exception(error_);
    } catch (const OperationCanceled&) {
        status = TaskStatus::Cancelled;
    } catch (...) {
        status = TaskStatus::Faulted;
    }
}

std::coroutine_handle<> TaskStateBase::Finish() {
    if (forgotten_) ReportIfUnobserved();
    std::coroutine_handle<> next = std::exchange(continuation_, {});
    if (!next || !deferResume) return next;
    if (Runtime* rt = Runtime::TryCurrent()) {
        // The routine resumes at a later Update poll; the empty handle tells the caller that there
        // is nothing to resume now.
        Scheduler::Of(*rt).Post(next);
        return {};
    }
    return next;  // no frame loop to defer to
}

void TaskStateBase::Abandon() {
    status = TaskStatus::Cancelled;
    error_ = std::make_exception_ptr(OperationCanceled());
    // Destroyed, not resumed; status and error are already set in case its destructors look at
    // this task.
    if (std::coroutine_handle<> awaiting = std::exchange(continuation_, {})) awaiting.destroy();
}

void TaskStateBase::SetContinuation(std::coroutine_handle<> h) {
    // Overwriting the handle would leave the first routine suspended for good.
    if (continuation_) throw std::logic_error("A task can be awaited by one routine at a time");
    continuation_ = h;
}

void TaskStateBase::Rethrow() {
    observed_ = true;
    if (error_) std::rethrow_exception(error_);
    throw OperationCanceled();
}

void TaskStateBase::Forget() {
    forgotten_ = true;
    // A task still running is reported by Finish instead.
    if (IsDone()) ReportIfUnobserved();
}

}  // namespace Detail
}  // namespace Engine

#pragma once
// Task<T>: a coroutine on the frame loop.
//
// A task starts eagerly: calling the coroutine runs its body at once, up to its first real suspension.
// It ends Succeeded, Faulted (an exception left the body, even before the first suspension: it is kept
// in the task and never thrown to the caller) or Cancelled (OperationCanceled left the body, or the task
// was abandoned). Awaiting a task from another task resumes the awaiter when it ends and rethrows its
// failure or cancellation there.
//
// The Task object does not own the coroutine frame: dropping it while the routine runs leaves the routine
// running. A suspended frame is owned by what will resume it (the scheduler, the task it awaits, a
// completion source); a frame that can no longer be resumed (its runtime went away) is destroyed without
// resuming, and its task reads as cancelled.
//
// A failure nobody observes (the task was forgotten, or dropped without awaiting it or reading its
// result) goes to the one unobserved-failure handler; cancellations are never reported.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <Engine/Tasks/Cancellation.h>

namespace Engine {

enum class TaskStatus : uint8_t { Running, Succeeded, Faulted, Cancelled };

using UnobservedFailureHandler = std::function<void(std::exception_ptr)>;
// Replaces the handler and returns the previous one; an empty handler restores the default, which logs
// through Log::Exception.
UnobservedFailureHandler SetUnobservedFailureHandler(UnobservedFailureHandler handler);

template <class T = void>
class Task;
template <class T = void>
class CompletionSource;

namespace Detail {

class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();

    bool IsDone() const { return status != TaskStatus::Running; }
    // OperationCanceled makes the task Cancelled, anything else Faulted.
    void SetError(std::exception_ptr e);
    void SetSucceeded() { status = TaskStatus::Succeeded; }
    // Call once the status is final. Reports a forgotten failure, then hands back the awaiting frame to
    // run now (null when there is none, or when it was posted to the scheduler).
    std::coroutine_handle<> Finish();
    // The frame was destroyed before it ended: the task reads as cancelled and its awaiter, which can
    // never be resumed, is destroyed too.
    void Abandon();
    void SetContinuation(std::coroutine_handle<> h);
    void ClearContinuation(std::coroutine_handle<> h) {
        if (continuation_ == h) continuation_ = {};
    }
    // For a task that did not succeed: marks the failure observed and rethrows it.
    [[noreturn]] void Rethrow();
    std::exception_ptr Error() {
        observed_ = true;
        return error_;
    }
    void Forget();

    TaskStatus status = TaskStatus::Running;
    bool deferResume = false;  // resume the awaiter at the next scheduler poll (completion sources)

private:
    void ReportIfUnobserved() noexcept;
    std::exception_ptr error_;
    std::coroutine_handle<> continuation_;
    bool forgotten_ = false;
    bool observed_ = false;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};
template <>
class TaskState<void> : public TaskStateBase {};

template <class T>
class PromiseBase {
public:
    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    ~PromiseBase() {
        if (!state->IsDone()) state->Abandon();
    }

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            // The frame ends here whoever holds the task; the state outlives it.
            std::shared_ptr<TaskState<T>> s = h.promise().state;
            std::coroutine_handle<> next = s->Finish();
            h.destroy();
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { state->SetError(std::current_exception()); }
    Task<T> get_return_object() noexcept { return Task<T>(state); }

    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
};

template <class T>
class Promise : public PromiseBase<T> {
public:
    template <class U>
    void return_value(U&& v) {
        this->state->value.emplace(std::forward<U>(v));
        this->state->SetSucceeded();
    }
};
template <>
class Promise<void> : public PromiseBase<void> {
public:
    void return_void() noexcept { state->SetSucceeded(); }
};

template <class T, bool Move>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    ~TaskAwaiter() {
        if (self_) state_->ClearContinuation(self_);
    }

    bool await_ready() const {
        if (!state_) throw std::logic_error("Awaiting an empty task");
        return state_->IsDone();
    }
    void await_suspend(std::coroutine_handle<> h) {
        state_->SetContinuation(h);
        self_ = h;
    }
    T await_resume() {
        self_ = {};
        if (state_->status != TaskStatus::Succeeded) state_->Rethrow();
        (void)state_->Error();  // observed
        if constexpr (!std::is_void_v<T>) {
            if constexpr (Move)
                return std::move(*state_->value);
            else
                return *state_->value;
        }
    }

private:
    std::shared_ptr<TaskState<T>> state_;
    std::coroutine_handle<> self_;
};

}  // namespace Detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::Promise<T>;
    using ValueType = T;

    // An empty task: asking it anything is a programmer error (std::logic_error).
    Task() noexcept = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool Valid() const noexcept { return state_ != nullptr; }
    TaskStatus Status() const { return State().status; }
    bool IsDone() const { return State().IsDone(); }
    bool IsSucceeded() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCancelled() const { return Status() == TaskStatus::Cancelled; }

    // The result of a succeeded task; rethrows a failure or OperationCanceled; logic_error while running.
    decltype(auto) Result() const {
        Detail::TaskState<T>& s = State();
        if (!s.IsDone()) throw std::logic_error("The task has not finished");
        if (s.status != TaskStatus::Succeeded) s.Rethrow();
        (void)s.Error();
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*s.value);
    }
    // The failure (OperationCanceled for a cancelled task), null while running or on success.
    std::exception_ptr Exception() const { return State().Error(); }

    // Fire and forget: the routine runs on; a cancellation is dropped, another failure goes to the
    // unobserved-failure handler once. The task is empty afterwards.
    void Forget() {
        State().Forget();
        state_.reset();
    }

    auto operator co_await() & { return Detail::TaskAwaiter<T, false>(state_); }
    auto operator co_await() && { return Detail::TaskAwaiter<T, true>(std::move(state_)); }

private:
    friend class Detail::PromiseBase<T>;
    friend class CompletionSource<T>;
    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) noexcept : state_(std::move(state)) {}
    Detail::TaskState<T>& State() const {
        if (!state_) throw std::logic_error("The task is empty");
        return *state_;
    }
    std::shared_ptr<Detail::TaskState<T>> state_;
};

// Fire and forget (see Task::Forget).
template <class T>
void Forget(Task<T> task) {
    task.Forget();
}

}  // namespace Engine

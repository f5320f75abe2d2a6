#pragma once
// CompletionSource<T>: a task completed by hand, for callback-style operations.
//
// Copies share one task. Setting it ends the task at once (IsDone is true when the call returns); a
// routine awaiting it resumes at the next scheduler poll, in the frame phase, not inside the setter.
// When the last copy goes without the task being set, the task ends as cancelled.
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <Engine/Tasks/Task.h>

namespace Engine {

template <class T>
class CompletionSource {
public:
    CompletionSource() : producer_(std::make_shared<Producer>()) {}

    // A handle to the task; each call gives a new handle to the same task.
    Task<T> GetTask() const { return Task<T>(producer_->state); }
    bool IsDone() const { return producer_->state->IsDone(); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) {
        auto& s = *producer_->state;
        if (s.IsDone()) return false;
        s.value.emplace(std::move(value));
        s.SetSucceeded();
        Complete(s);
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        auto& s = *producer_->state;
        if (s.IsDone()) return false;
        s.SetSucceeded();
        Complete(s);
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (!error) throw std::invalid_argument("CompletionSource: the exception is null");
        auto& s = *producer_->state;
        if (s.IsDone()) return false;
        s.SetError(std::move(error));
        Complete(s);
        return true;
    }
    bool TrySetCanceled() { return producer_->TrySetCanceled(); }

    // As the Try forms; setting a task that already ended is a programmer error (std::logic_error).
    template <class U = T>
    requires(!std::is_void_v<U>) void SetResult(U value) { Check(TrySetResult(std::move(value))); }
    void SetResult() requires std::is_void_v<T> { Check(TrySetResult()); }
    void SetException(std::exception_ptr error) { Check(TrySetException(std::move(error))); }
    void SetCanceled() { Check(TrySetCanceled()); }

private:
    struct Producer {
        Producer() { state->deferResume = true; }
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;
        ~Producer() { TrySetCanceled(); }
        bool TrySetCanceled() {
            if (state->IsDone()) return false;
            state->SetError(std::make_exception_ptr(OperationCanceled()));
            Complete(*state);
            return true;
        }
        std::shared_ptr<Detail::TaskState<T>> state = std::make_shared<Detail::TaskState<T>>();
    };

    static void Complete(Detail::TaskState<T>& s) {
        if (std::coroutine_handle<> next = s.Finish()) next.resume();
    }
    static void Check(bool set) {
        if (!set) throw std::logic_error("The completion source's task has already ended");
    }

    std::shared_ptr<Producer> producer_;
};

}  // namespace Engine

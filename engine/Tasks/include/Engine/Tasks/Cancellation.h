#pragma once
// Cooperative cancellation: a source that cancels, and the tokens it hands out.
//
// Sources and tokens are handles to one shared state (copies see the same state). Cancel() sets the flag
// and runs the registered callbacks at once, in registration order, inside the call. A task waiting on a
// cancelled token is resumed inside those callbacks and ends as cancelled before Cancel() returns.
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Engine {

// Thrown into a routine whose wait was cancelled; a task that ends with it reads as cancelled.
class OperationCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

namespace Detail {
struct CancelState;
}

// What Register returns. Not tied to its own lifetime: the callback stays registered until Dispose()
// (or until the token is cancelled or its source disposed), as with plain handles elsewhere.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    // Removes the callback; a no-op once it ran or was removed. Safe inside a running Cancel().
    void Dispose();
    bool Active() const;

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<Detail::CancelState> state, uint64_t id)
        : state_(std::move(state)), id_(id) {}
    std::weak_ptr<Detail::CancelState> state_;
    uint64_t id_ = 0;
};

class CancellationToken {
public:
    // The "none" token: never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    // False for the none token and for a token whose source was disposed without cancelling.
    bool CanBeCanceled() const;
    void ThrowIfCancellationRequested() const;

    // Runs `callback` when the token is cancelled; at once when it already is. Exceptions from callbacks
    // reach the caller of Cancel() (or of Register, when it runs at once).
    CancellationRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& other) const { return state_ == other.state_; }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancelState> state) : state_(std::move(state)) {}
    std::shared_ptr<Detail::CancelState> state_;
};

class CancellationSource {
public:
    CancellationSource();
    // A source that is also cancelled when any of the given tokens is.
    static CancellationSource CreateLinked(std::initializer_list<CancellationToken> tokens);

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const;
    // Sets the flag and runs the callbacks in registration order. The first exception a callback throws is
    // rethrown after every callback ran. A no-op when already cancelled or disposed.
    void Cancel();
    // Releases the callbacks without running them and unlinks the source; its tokens keep their flag and
    // can no longer be cancelled. Cancel() after Dispose() does nothing.
    void Dispose();
    bool IsDisposed() const;

private:
    explicit CancellationSource(std::shared_ptr<Detail::CancelState> state) : state_(std::move(state)) {}
    std::shared_ptr<Detail::CancelState> state_;
};

}  // namespace Engine

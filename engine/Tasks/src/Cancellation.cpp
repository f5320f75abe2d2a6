/*
 * Carries a stop request from one source to its tokens and to the callbacks registered on them.
 * Sources and tokens share one CancelState, while a registration only refers to it weakly. Cancel
 * runs the callbacks in order of registration; Dispose drops them unrun and makes a later Cancel
 * do nothing. Nothing here locks, so one state must not be used from several threads at once.
 */
#include <Engine/Tasks/Cancellation.h>

#include <algorithm>

namespace Engine {

namespace Detail {
struct CancelState {
    struct Entry {
        uint64_t id;
        std::function<void()> callback;
    };
    bool canceled = false;
    bool disposed = false;
    bool running = false;  // inside Cancel(): entries are emptied, not erased
    uint64_t nextId = 1;
    std::vector<Entry> entries;  // ascending ids
    std::vector<CancellationRegistration> links;

    // Binary search works because ids only grow, new entries go at the end and erasing keeps the
    // order. The pointer is good only until entries changes.
    Entry* Find(uint64_t id) {
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const Entry& e, uint64_t v) { return e.id < v; });
        return (it != entries.end() && it->id == id) ? &*it : nullptr;
    }
};
}  // namespace Detail

// ---------------------------------------------------------------- registration

void CancellationRegistration::Dispose() {
    auto state = state_.lock();
    state_.reset();
    if (!state) return;
    Detail::CancelState::Entry* e = state->Find(id_);
    if (!e) return;
    if (state->running) {
        // Erasing here would shift the list under Cancel's index loop: if callback 1 at index 0
        // removed itself, callback 2 would move to index 0 and be skipped.
        e->callback = nullptr;
    } else {
        state->entries.erase(state->entries.begin() + (e - state->entries.data()));
    }
}

bool CancellationRegistration::Active() const {
    auto state = state_.lock();
    if (!state) return false;
    Detail::CancelState::Entry* e = state->Find(id_);
    return e && e->callback;
}

// ---------------------------------------------------------------- token

bool CancellationToken::IsCancellationRequested() const {
    return state_ && state_->canceled;
}

bool CancellationToken::CanBeCanceled() const {
    return state_ && (state_->canceled || !state_->disposed);
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceled();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    // Tested before disposed, so a source cancelled and then disposed still runs late callbacks at
    // once.
    if (state_->canceled) {
        callback();
        return {};
    }
    if (state_->disposed) return {};
    const uint64_t id = state_->nextId++;
    state_->entries.push_back({id, std::move(callback)});
    return CancellationRegistration(state_, id);
}

// ---------------------------------------------------------------- source

CancellationSource::CancellationSource() : state_(std::make_shared<Detail::CancelState>()) {}

CancellationSource CancellationSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    CancellationSource linked;
    std::weak_ptr<Detail::CancelState> weak = linked.state_;
    for (const CancellationToken& t : tokens) {
        if (linked.IsCancellationRequested()) break;
        // Captured weakly, so that a long-lived parent does not keep the linked state alive. If
        // the token is already cancelled, this runs inside Register and the loop stops at its next
        // turn.
        auto reg = t.Register([weak] {
            if (auto s = weak.lock()) CancellationSource(std::move(s)).Cancel();
        });
        linked.state_->links.push_back(std::move(reg));
    }
    return linked;
}

bool CancellationSource::IsCancellationRequested() const {
    return state_->canceled;
}
bool CancellationSource::IsDisposed() const {
    return state_->disposed;
}

void CancellationSource::Cancel() {
    std::shared_ptr<Detail::CancelState> s = state_;  // a callback may drop the last other handle
    if (s->canceled || s->disposed) return;
    s->canceled = true;
    s->running = true;
    std::exception_ptr first;
    // Callbacks registered from here on run at once inside Register, so the list does not grow.
    for (std::size_t i = 0; i < s->entries.size(); ++i) {
        // Moved to a local so that a callback disposing its own registration does not destroy
        // itself while running.
        std::function<void()> callback = std::move(s->entries[i].callback);
        s->entries[i].callback = nullptr;
        if (!callback) continue;
        try {
            callback();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    s->running = false;
    s->entries.clear();
    // Unhooks from the other parents: linked to A and B and cancelled by A, it must not leave a
    // callback behind in B.
    for (auto& link : s->links) link.Dispose();
    s->links.clear();
    // Rethrown last, so a failing callback stops neither the others nor the cleanup.
    if (first) std::rethrow_exception(first);
}

void CancellationSource::Dispose() {
    std::shared_ptr<Detail::CancelState> s = state_;
    if (s->disposed) return;
    s->disposed = true;
    if (s->running) return;  // Cancel() clears what is left when it ends
    s->entries.clear();
    for (auto& link : s->links) link.Dispose();
    s->links.clear();
}

}  // namespace Engine

#include <Engine/Tasks/Scheduler.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>

#include <fmt/format.h>

namespace Engine {

namespace {
// Runtime → scheduler, kept until the scheduler's destructor ends, so that what its teardown wakes can
// still find it after the runtime stopped listing it.
struct Registered {
    Runtime* runtime;
    Scheduler* scheduler;
};
std::vector<Registered>& Registry() {
    static std::vector<Registered> list;
    return list;
}
}  // namespace

// ---------------------------------------------------------------- FrameWait

namespace Detail {

bool FrameWait::await_ready() {
    if (token_.IsCancellationRequested()) {
        canceled_ = true;
        return true;
    }
    if (ReadyAtStart()) return true;
    if (!Runtime::TryCurrent()) throw std::logic_error("No engine runtime to resume the wait");
    return false;
}

void FrameWait::await_suspend(std::coroutine_handle<> h) {
    handle_ = h;
    Begin();
    Scheduler::Current().Add(*this);
    // The token was not cancelled at await_ready, and nothing ran since, so this cannot fire at once.
    registration_ = token_.Register([this] { OnCanceled(); });
}

void FrameWait::await_resume() {
    registration_.Dispose();
    if (canceled_) throw OperationCanceled();
    if (error_) std::rethrow_exception(std::exchange(error_, {}));
}

FrameWait::~FrameWait() {
    registration_.Dispose();
    if (scheduler_) scheduler_->Remove(*this);
}

void FrameWait::OnCanceled() {
    if (scheduler_) scheduler_->Remove(*this);
    canceled_ = true;
    handle_.resume();  // may destroy this awaiter: touch nothing afterwards
}

}  // namespace Detail

// ---------------------------------------------------------------- Scheduler

Scheduler::Scheduler(Runtime& runtime) : runtime_(&runtime) {
    Registry().push_back({&runtime, this});
}

Scheduler::~Scheduler() {
    // Destroying a frame runs its locals' destructors, which may set completion sources (posting more
    // frames) or cancel tokens; detach every wait first so that nothing resumes, then repeat until no
    // frame is left.
    for (int pass = 0; pass < 64 && (!waits_.empty() || !posted_.empty()); ++pass) {
        std::vector<std::coroutine_handle<>> frames = std::exchange(posted_, {});
        for (Detail::FrameWait* w : waits_) {
            if (!w) continue;
            w->scheduler_ = nullptr;
            w->registration_.Dispose();
            frames.push_back(w->handle_);
        }
        waits_.clear();
        holes_ = 0;
        for (std::coroutine_handle<> h : frames) h.destroy();
    }
    if (!waits_.empty() || !posted_.empty())
        Log::Error("Task scheduler torn down with {} routines still being re-queued", PendingCount());
    auto& reg = Registry();
    reg.erase(
        std::remove_if(reg.begin(), reg.end(), [this](const Registered& r) { return r.scheduler == this; }),
        reg.end());
}

Scheduler& Scheduler::Current() {
    return Of(Runtime::Current());
}

Scheduler& Scheduler::Of(Runtime& runtime) {
    for (const Registered& r : Registry())
        if (r.runtime == &runtime) return *r.scheduler;
    return runtime.Service<Scheduler>();
}

std::size_t Scheduler::PendingCount() const {
    return waits_.size() - holes_ + posted_.size();
}

void Scheduler::ReportAtTeardown(std::vector<std::string>& lines) const {
    if (const std::size_t live = PendingCount(); live > 0)
        lines.push_back(fmt::format("{} task(s) still live (waiting or queued)", live));
}

void Scheduler::Add(Detail::FrameWait& wait) {
    wait.scheduler_ = this;
    wait.index_ = waits_.size();
    waits_.push_back(&wait);
}

void Scheduler::Remove(Detail::FrameWait& wait) {
    if (wait.scheduler_ != this) return;
    waits_[wait.index_] = nullptr;
    wait.scheduler_ = nullptr;
    ++holes_;
    if (polling_ == 0) Compact();
}

void Scheduler::Post(std::coroutine_handle<> h) {
    posted_.push_back(h);
}

void Scheduler::Compact() {
    if (holes_ == 0) return;
    std::size_t out = 0;
    for (Detail::FrameWait* w : waits_) {
        if (!w) continue;
        w->index_ = out;
        waits_[out++] = w;
    }
    waits_.resize(out);
    holes_ = 0;
}

void Scheduler::OnPhase(RuntimePhase phase) {
    switch (phase) {
        case RuntimePhase::Update:
            CheckWatches();
            Poll();
            break;
        case RuntimePhase::LateUpdate:
        case RuntimePhase::EndOfFrame:
            CheckWatches();
            break;
        case RuntimePhase::FixedStep:
            break;
    }
}

void Scheduler::Poll() {
    ++polling_;
    // Routines resumed here may post or begin waits: those wait for the next poll.
    std::vector<std::coroutine_handle<>> posted = std::exchange(posted_, {});
    for (std::coroutine_handle<> h : posted) h.resume();
    const std::size_t count = waits_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Detail::FrameWait* w = waits_[i];
        if (!w) continue;
        bool ready;
        try {
            ready = w->Ready();
        } catch (...) {
            w->error_ = std::current_exception();
            ready = true;
        }
        // A check that cancelled its own token has already resumed (and maybe freed) the wait.
        if (!ready || waits_[i] != w) continue;
        waits_[i] = nullptr;
        ++holes_;
        w->scheduler_ = nullptr;
        w->handle_.resume();  // may destroy w
    }
    --polling_;
    if (polling_ == 0) Compact();
}

// ---------------------------------------------------------------- destruction watches

CancellationToken Scheduler::WatchDestruction(Component& component) {
    for (const Watch& w : watches_)
        if (w.targetId == component.InstanceId()) return w.source.Token();
    Watch w{Ref<Component>(component), component.InstanceId(), component.GetGameObject().InstanceId(), {}};
    CancellationToken token = w.source.Token();
    watches_.push_back(std::move(w));
    return token;
}

void Scheduler::CancelWatches(std::vector<Watch>& taken) {
    // Cancelling resumes routines, which may watch more components: work on what was taken out.
    for (Watch& w : taken) {
        try {
            w.source.Cancel();
        } catch (...) {
            Log::Exception(std::current_exception(), "destroy token callback");
        }
    }
}

void Scheduler::CheckWatches() {
    if (watches_.empty()) return;
    std::vector<Watch> taken;
    auto gone = [](const Watch& w) {
        Component* c = w.target.Get();
        return !c || c->IsDestroyRequested() || c->GetGameObject().IsDestroyRequested();
    };
    for (Watch& w : watches_)
        if (gone(w)) taken.push_back(w);
    if (taken.empty()) return;
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(), gone), watches_.end());
    CancelWatches(taken);
}

void Scheduler::CancelWatchesOf(uint64_t gameObjectId) {
    std::vector<Watch> taken;
    auto on = [gameObjectId](const Watch& w) { return w.objectId == gameObjectId; };
    for (Watch& w : watches_)
        if (on(w)) taken.push_back(w);
    if (taken.empty()) return;
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(), on), watches_.end());
    CancelWatches(taken);
}

}  // namespace Engine

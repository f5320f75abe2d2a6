#pragma once
// The runtime service that resumes waiting tasks in the frame phase.
//
// Each frame, after the components' Update callbacks (and before lower-priority services such as
// tweens), the scheduler: cancels the tokens of destroyed components, resumes the routines whose
// completion source was set since the last poll, then polls the waits in the order they began and
// resumes each that is ready. A wait that begins during a poll is first polled at the next one.
// When the runtime goes away, every frame still waiting is destroyed without being resumed.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Tasks/Cancellation.h>

namespace Engine {

class Component;
class Scheduler;

namespace Detail {

// Base of the frame-phase awaitables: the cancellation and scheduler bookkeeping they share.
class FrameWait {
public:
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;

    bool await_ready();
    void await_suspend(std::coroutine_handle<> h);
    // Throws OperationCanceled when the token was cancelled, or what the wait's check threw.
    void await_resume();

protected:
    explicit FrameWait(CancellationToken token) : token_(std::move(token)) {}
    ~FrameWait();
    // Checked when the await begins; true continues without suspending.
    virtual bool ReadyAtStart() { return false; }
    // Called when the routine suspends (the start of the wait).
    virtual void Begin() {}
    // Polled each frame; true resumes the routine. A throw is rethrown into the routine.
    virtual bool Ready() = 0;

private:
    friend class Engine::Scheduler;
    void OnCanceled();

    CancellationToken token_;
    CancellationRegistration registration_;
    std::exception_ptr error_;
    std::coroutine_handle<> handle_;
    Scheduler* scheduler_ = nullptr;
    std::size_t index_ = 0;
    bool canceled_ = false;
};

}  // namespace Detail

class Scheduler final : public RuntimeService {
public:
    explicit Scheduler(Runtime& runtime);
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of Runtime::Current(), made on first use.
    static Scheduler& Current();
    // The scheduler of that runtime (also while it is being torn down), made on first use.
    static Scheduler& Of(Runtime& runtime);

    void OnPhase(RuntimePhase phase) override;
    // Ahead of other services in every phase: task resumption comes before tweens and delayed calls.
    int Priority() const override { return -100; }

    // Waits and posted resumptions not yet resumed.
    std::size_t PendingCount() const;
    // Tasks still waiting when the runtime goes (they are destroyed unfinished).
    void ReportAtTeardown(std::vector<std::string>& lines) const override;

    // ---- used by the awaitables, completion sources and DestroyToken
    void Add(Detail::FrameWait& wait);
    void Remove(Detail::FrameWait& wait);
    // Resumes `h` at the next poll (owned by the scheduler until then).
    void Post(std::coroutine_handle<> h);
    CancellationToken WatchDestruction(Component& component);
    // Cancels the tokens of every watched component of that object.
    void CancelWatchesOf(uint64_t gameObjectId);
    // Cancels the tokens of watched components whose destruction was requested or done.
    void CheckWatches();

private:
    struct Watch {
        Ref<Component> target;
        uint64_t targetId;
        uint64_t objectId;
        CancellationSource source;
    };
    void Poll();
    void CancelWatches(std::vector<Watch>& taken);
    void Compact();

    Runtime* runtime_;
    std::vector<Detail::FrameWait*> waits_;
    std::vector<std::coroutine_handle<>> posted_;
    std::vector<Watch> watches_;
    std::size_t holes_ = 0;
    int polling_ = 0;
};

}  // namespace Engine

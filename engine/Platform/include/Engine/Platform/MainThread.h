#pragma once
// Hands work finished on other threads back to the main thread, where it runs in the frame loop.
//
// Each runtime owns one queue, pumped in its Update phase (after the components' Update callbacks).
// A worker keeps the queue's shared handle, taken on the main thread, and posts to it from any thread;
// once the runtime is gone the handle still accepts work and drops it, so a late worker never touches
// freed state. Work posted while the queue runs waits for the next frame, so a callback that posts
// again cannot spin the frame.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <Engine/Core/Runtime.h>

namespace Engine {

class MainThreadQueue {
public:
    // Any thread.
    void Post(std::function<void()> work);
    // Main thread: runs what was posted before this call began, in posting order. A failing item is
    // logged and the rest still run. Returns how many ran.
    std::size_t Pump();
    // Refuses further work and forgets what waits (the runtime is going away).
    void Close();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
    bool closed_ = false;
};

class MainThreadDispatcher : public RuntimeService {
public:
    MainThreadDispatcher();
    ~MainThreadDispatcher() override;
    void OnPhase(RuntimePhase phase) override;
    // Early in the Update phase, before tasks and tweens resume.
    int Priority() const override { return -1000; }
    const std::shared_ptr<MainThreadQueue>& Queue() const { return queue_; }

private:
    std::shared_ptr<MainThreadQueue> queue_;
};

namespace MainThread {
// The current runtime's queue (main thread only: call it before handing work to a worker).
std::shared_ptr<MainThreadQueue> Queue();
// Main thread: runs `work` in the Update phase of the next frame.
void Post(std::function<void()> work);
// True on the thread that first asked for a queue (the thread that runs the frames).
bool IsMainThread();
}  // namespace MainThread

}  // namespace Engine

/*
 * Carries work to the main thread: Post appends to a mutex-guarded queue, and the dispatcher
 * drains it in the Update phase. Destroying the dispatcher closes the queue, so code that still
 * holds the shared pointer can go on posting, but that work is dropped.
 */
#include <Engine/Platform/MainThread.h>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include <Engine/Core/Log.h>

namespace Engine {

namespace {
std::atomic<std::thread::id> g_mainThread{};
}

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    if (!closed_) items_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Pump() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping the batch out lets work run without the lock, so it may post again; the new
        // work waits for the next Pump.
        batch.swap(items_);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (...) {
            Log::Exception(std::current_exception(), "main-thread work");
        }
    }
    return batch.size();
}

void MainThreadQueue::Close() {
    // Declared before the lock, so the dropped closures are destroyed after the mutex is released.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(items_);
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

MainThreadDispatcher::MainThreadDispatcher() : queue_(std::make_shared<MainThreadQueue>()) {
    // A default id means "not set yet": the first dispatcher stores its thread, and later ones
    // leave it unchanged.
    std::thread::id none{};
    g_mainThread.compare_exchange_strong(none, std::this_thread::get_id());
}

MainThreadDispatcher::~MainThreadDispatcher() {
    queue_->Close();
}

void MainThreadDispatcher::OnPhase(RuntimePhase phase) {
    if (phase == RuntimePhase::Update) queue_->Pump();
}

namespace MainThread {

std::shared_ptr<MainThreadQueue> Queue() {
    return Runtime::Current().Service<MainThreadDispatcher>().Queue();
}

void Post(std::function<void()> work) {
    Queue()->Post(std::move(work));
}

bool IsMainThread() {
    return g_mainThread.load() == std::this_thread::get_id();
}

}  // namespace MainThread
}  // namespace Engine

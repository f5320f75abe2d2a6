#pragma once
// What a task can wait for on the frame loop. Every wait resumes in the frame phase (see Scheduler.h)
// and takes an optional token: when it is cancelled the routine resumes at once, inside Cancel(), with
// OperationCanceled thrown from the await, so the code after the await never runs.
//
//   co_await Delay(0.5);                              // scaled seconds; stands still at time scale 0
//   co_await Delay(0.5, TimeKind::Real, token);       // unscaled seconds
//   co_await NextFrame(token);                        // the next frame's update phase, never this frame's
//   co_await WaitUntil(&IsReady, token);              // checked at once, then each frame
//   co_await Await(operation, &OnProgress, token);    // an engine operation, with progress on change
//
// Keep co_await expressions plain (one call, arguments that are already variables) and write
// coroutines as free or member functions taking parameters by value.
#include <functional>
#include <memory>

#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/Scheduler.h>

namespace Engine {

class Component;

enum class TimeKind : uint8_t {
    Scaled,  // Time::Elapsed(): follows the time scale, capped per frame
    Real,    // Time::UnscaledElapsed(): ignores the time scale
};

// An engine operation that completes over frames (scene loads, asset loads).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // 0 to 1.
    virtual float Progress() const = 0;
    virtual bool IsDone() const = 0;
};

class DelayAwaiter final : public Detail::FrameWait {
public:
    DelayAwaiter(double seconds, TimeKind kind, CancellationToken token);

private:
    void Begin() override;
    bool Ready() override;
    double Now() const;
    double seconds_;
    double end_ = 0;
    TimeKind kind_;
};

class NextFrameAwaiter final : public Detail::FrameWait {
public:
    explicit NextFrameAwaiter(CancellationToken token) : FrameWait(std::move(token)) {}

private:
    void Begin() override;
    bool Ready() override;
    uint64_t frame_ = 0;
};

class ConditionAwaiter final : public Detail::FrameWait {
public:
    ConditionAwaiter(std::function<bool()> predicate, bool until, CancellationToken token);

private:
    bool ReadyAtStart() override { return Ready(); }
    bool Ready() override { return predicate_() == until_; }
    std::function<bool()> predicate_;
    bool until_;
};

class OperationAwaiter final : public Detail::FrameWait {
public:
    OperationAwaiter(std::shared_ptr<AsyncOperation> operation, std::function<void(float)> onProgress,
                     CancellationToken token);

private:
    bool ReadyAtStart() override;
    bool Ready() override;
    std::shared_ptr<AsyncOperation> operation_;
    std::function<void(float)> onProgress_;
    float last_ = 0;
};

// Resumes once `seconds` of the given time have passed since the await, at the first poll at or after
// that moment. Negative counts as 0 (the next poll); infinity waits until cancelled; NaN is an error.
DelayAwaiter Delay(double seconds, TimeKind kind = TimeKind::Scaled, CancellationToken token = {});
inline DelayAwaiter Delay(double seconds, CancellationToken token) {
    return Delay(seconds, TimeKind::Scaled, std::move(token));
}
// Resumes in the update phase of a later frame than the one in which the await began.
NextFrameAwaiter NextFrame(CancellationToken token = {});
// Continues at once when the predicate already holds, else polls it each frame. A throw from the
// predicate fails the routine.
ConditionAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {});
ConditionAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token = {});
// Waits until the operation is done. `onProgress` hears the progress when the await begins and then at
// each poll where it differs from the last value reported (the final value included, before resuming).
// Cancelling ends the wait, not the operation.
OperationAwaiter Await(std::shared_ptr<AsyncOperation> operation, std::function<void(float)> onProgress = {},
                       CancellationToken token = {});

// A token cancelled when the component is destroyed (on its own or with its object, runtime teardown
// included), before its memory goes. Already cancelled for a component whose destruction was
// requested. The same token for every call on one component.
CancellationToken DestroyToken(Component& component);

}  // namespace Engine

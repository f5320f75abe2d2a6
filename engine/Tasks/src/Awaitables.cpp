/*
 * Gives routines four things to co_await on the frame loop: a delay, the next frame, a condition
 * and an engine operation. The factory functions at the end build awaiters on FrameWait, which
 * does the suspending, cancelling and resuming. Once a routine is suspended, the scheduler asks
 * Ready at its Update poll until the answer is true.
 */
#include <Engine/Tasks/Awaitables.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <Engine/Core/Runtime.h>

namespace Engine {

namespace {
// Frame deltas are floats summed into doubles; without this slack 5 frames of 0.02 s fall short of 0.1 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

DelayAwaiter::DelayAwaiter(double seconds, TimeKind kind, CancellationToken token)
    : FrameWait(std::move(token)), seconds_(std::max(0.0, seconds)), kind_(kind) {}

double DelayAwaiter::Now() const {
    return kind_ == TimeKind::Real ? Time::UnscaledElapsed() : Time::Elapsed();
}

void DelayAwaiter::Begin() {
    // Counts from the co_await, not from the call to Delay.
    end_ = Now() + seconds_;
}

bool DelayAwaiter::Ready() {
    // Ends at the first poll at or past the end time: with 0.03 s frames, a 0.1 s delay lasts four
    // frames, about 0.12 s.
    return Now() + kTimeSlack >= end_;
}

void NextFrameAwaiter::Begin() {
    frame_ = Time::FrameCount();
}

bool NextFrameAwaiter::Ready() {
    return Time::FrameCount() > frame_;
}

ConditionAwaiter::ConditionAwaiter(std::function<bool()> predicate, bool until, CancellationToken token)
    : FrameWait(std::move(token)), predicate_(std::move(predicate)), until_(until) {
    // Tests the member, since the parameter has already been moved from.
    if (!predicate_) throw std::invalid_argument("WaitUntil/WaitWhile: the predicate is empty");
}

OperationAwaiter::OperationAwaiter(std::shared_ptr<AsyncOperation> operation,
                                   std::function<void(float)> onProgress, CancellationToken token)
    : FrameWait(std::move(token)), operation_(std::move(operation)), onProgress_(std::move(onProgress)) {
    if (!operation_) throw std::invalid_argument("Await: the operation is null");
}

bool OperationAwaiter::ReadyAtStart() {
    // Progress is reported once before any suspending, even for a finished operation; last_ then
    // keeps Ready from repeating that value.
    last_ = operation_->Progress();
    if (onProgress_) onProgress_(last_);
    return operation_->IsDone();
}

bool OperationAwaiter::Ready() {
    const float p = operation_->Progress();
    if (p != last_) {
        last_ = p;
        if (onProgress_) onProgress_(p);
    }
    return operation_->IsDone();
}

DelayAwaiter Delay(double seconds, TimeKind kind, CancellationToken token) {
    // std::max(0.0, NaN) yields 0.0, so without this check a NaN duration would pass as no delay.
    if (std::isnan(seconds)) throw std::invalid_argument("Delay: the duration is NaN");
    return DelayAwaiter(seconds, kind, std::move(token));
}

NextFrameAwaiter NextFrame(CancellationToken token) {
    return NextFrameAwaiter(std::move(token));
}

ConditionAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    return ConditionAwaiter(std::move(predicate), true, std::move(token));
}

ConditionAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token) {
    return ConditionAwaiter(std::move(predicate), false, std::move(token));
}

OperationAwaiter Await(std::shared_ptr<AsyncOperation> operation, std::function<void(float)> onProgress,
                       CancellationToken token) {
    return OperationAwaiter(std::move(operation), std::move(onProgress), std::move(token));
}

}  // namespace Engine

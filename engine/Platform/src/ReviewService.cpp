/*
 * Answers review requests without a real store: the desktop service reports ServiceUnavailable,
 * and the fake plays back scripted outcomes. Both hand out tasks from a CompletionSource tied to
 * the caller's token, and whichever of answer and cancellation comes first decides the task. The
 * fake takes the next queued outcome, or the default when the queue is empty, and answers at once
 * or after some frames.
 */
#include <Engine/Platform/ReviewService.h>

#include <memory>
#include <utility>

#include <Engine/Tasks/Awaitables.h>
#include <Engine/Tasks/CompletionSource.h>

namespace Engine {

namespace {

// A completion source whose task also ends, as cancelled, when the caller's token is cancelled.
template <class T>
CompletionSource<T> Cancellable(const CancellationToken& token) {
    CompletionSource<T> source;
    // An already cancelled token ends the task here, so the answer attempted later has no effect.
    if (token.IsCancellationRequested())
        source.TrySetCanceled();
    else if (token.CanBeCanceled())
        token.Register([source]() mutable { source.TrySetCanceled(); });
    return source;
}

template <class T>
void Answer(CompletionSource<T>& source, const FakeReviewService::Outcome& outcome, T value) {
    if (outcome.throws)
        source.TrySetException(std::make_exception_ptr(ReviewServiceError("review service failure")));
    else
        source.TrySetResult(std::move(value));
}

// Counts frames on the frame loop, then answers; the source may have been cancelled meanwhile.
template <class T>
Task<> AnswerLater(CompletionSource<T> source, FakeReviewService::Outcome outcome, T value,
                   std::shared_ptr<int> pending) {
    // With delayFrames 2 the answer comes after two NextFrame waits. The parameters are taken by
    // value because the coroutine outlives the call that started it.
    for (int i = 0; i < outcome.delayFrames; ++i) co_await NextFrame();
    // Falls only once the frames have passed, so a cancelled request counts as pending until then.
    --*pending;
    Answer(source, outcome, std::move(value));
}

FakeReviewService::Outcome Next(std::deque<FakeReviewService::Outcome>& queue,
                                const FakeReviewService::Outcome& fallback) {
    // The fallback is copied and stays for later calls, while a queued outcome is used up.
    if (queue.empty()) return fallback;
    FakeReviewService::Outcome o = std::move(queue.front());
    queue.pop_front();
    return o;
}

template <class T>
Task<T> Deliver(const CancellationToken& token, const FakeReviewService::Outcome& outcome, T value,
                const std::shared_ptr<int>& pending) {
    CompletionSource<T> source = Cancellable<T>(token);
    Task<T> task = source.GetTask();
    if (outcome.delayFrames <= 0) {
        Answer(source, outcome, std::move(value));
    } else {
        // Raised before the coroutine starts, so its own decrement cannot come first.
        ++*pending;
        AnswerLater(source, outcome, std::move(value), pending).Forget();
    }
    return task;
}

}  // namespace

Task<ReviewFlowAnswer> DesktopReviewService::RequestReviewFlow(CancellationToken token) {
    CompletionSource<ReviewFlowAnswer> source = Cancellable<ReviewFlowAnswer>(token);
    source.TrySetResult(ReviewFlowAnswer{ReviewErrorCode::ServiceUnavailable, std::nullopt});
    return source.GetTask();
}

Task<ReviewErrorCode> DesktopReviewService::LaunchReviewFlow(ReviewToken, CancellationToken token) {
    CompletionSource<ReviewErrorCode> source = Cancellable<ReviewErrorCode>(token);
    source.TrySetResult(ReviewErrorCode::ServiceUnavailable);
    return source.GetTask();
}

Task<ReviewFlowAnswer> FakeReviewService::RequestReviewFlow(CancellationToken token) {
    // Recorded before the cancellation token is looked at, so a cancelled call is listed too.
    calls_.push_back("request");
    Outcome o = Next(requests, defaultRequest);
    ReviewFlowAnswer answer{o.error, std::nullopt};
    // Only a successful request carries a review token.
    if (o.error == ReviewErrorCode::NoError) answer.token = ReviewToken{o.token};
    return Deliver(token, o, std::move(answer), pending_);
}

Task<ReviewErrorCode> FakeReviewService::LaunchReviewFlow(ReviewToken reviewToken, CancellationToken token) {
    calls_.push_back("launch(" + reviewToken.id + ")");
    Outcome o = Next(launches, defaultLaunch);
    return Deliver(token, o, o.error, pending_);
}

}  // namespace Engine

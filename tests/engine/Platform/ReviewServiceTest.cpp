/*
 * Checks the desktop service, which answers at once that reviews are unavailable, and the scripted
 * fake, which plays out queued outcomes. A test fills the fake's requests and launches queues, and
 * each call takes the next entry from its own queue. The returned task finishes after the entry's
 * number of frames, which pass only when the test runs them on the Runtime. An entry with zero
 * frames is done when the call returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/ReviewService.h>
#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/Task.h>

using Engine::CancellationSource;
using Engine::FakeReviewService;
using Engine::ReviewErrorCode;
using Engine::ReviewToken;

namespace {

TEST(DesktopReviewServiceTest, AnswersEveryOperationWithAnErrorAtOnce) {
    Engine::Runtime rt;
    Engine::DesktopReviewService service;
    auto request = service.RequestReviewFlow();
    ASSERT_TRUE(request.IsSucceeded());
    EXPECT_EQ(request.Result().error, ReviewErrorCode::ServiceUnavailable);
    EXPECT_FALSE(request.Result().token.has_value());

    auto launch = service.LaunchReviewFlow(ReviewToken{"t"});
    ASSERT_TRUE(launch.IsSucceeded());
    EXPECT_EQ(launch.Result(), ReviewErrorCode::ServiceUnavailable);

    // A token that is already cancelled wins over the immediate answer, so the task ends cancelled
    // and carries no error code.
    CancellationSource cts;
    cts.Cancel();
    EXPECT_TRUE(service.RequestReviewFlow(cts.Token()).IsCancelled());
}

TEST(FakeReviewServiceTest, ScriptedOutcomesAnswerAfterTheirFrames) {
    Engine::Runtime rt;
    FakeReviewService service;
    // The fields are the error, the token text, the frames to wait and whether the outcome throws.
    service.requests.push_back({ReviewErrorCode::NoError, "first", 2, false});
    service.requests.push_back({ReviewErrorCode::InternalError, "ignored", 0, false});
    service.launches.push_back({ReviewErrorCode::InvalidRequest, "", 1, false});

    auto request = service.RequestReviewFlow();
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(service.Pending(), 1);
    rt.Frame(0.02);
    EXPECT_FALSE(request.IsDone());
    rt.Frame(0.02);
    ASSERT_TRUE(request.IsSucceeded());
    EXPECT_EQ(request.Result().error, ReviewErrorCode::NoError);
    EXPECT_EQ(request.Result().token, ReviewToken{"first"});
    EXPECT_EQ(service.Pending(), 0);

    // A reported error is still a succeeded task with the code in its result. The scripted token
    // text is dropped because the error is not NoError.
    auto failed = service.RequestReviewFlow();
    ASSERT_TRUE(failed.IsSucceeded());
    EXPECT_EQ(failed.Result().error, ReviewErrorCode::InternalError);
    EXPECT_FALSE(failed.Result().token.has_value());

    auto launch = service.LaunchReviewFlow(*request.Result().token);
    rt.Frame(0.02);
    ASSERT_TRUE(launch.IsSucceeded());
    EXPECT_EQ(launch.Result(), ReviewErrorCode::InvalidRequest);

    // Nothing scripted is left: the defaults answer.
    auto again = service.LaunchReviewFlow(ReviewToken{"x"});
    // Read without running a frame, which works because the default outcome is immediate.
    EXPECT_EQ(again.Result(), ReviewErrorCode::NoError);
    EXPECT_EQ(service.Calls(),
              (std::vector<std::string>{"request", "request", "launch(first)", "launch(x)"}));
}

TEST(FakeReviewServiceTest, CancellingEndsTheWaitAtOnceAndAThrowingOutcomeFaults) {
    Engine::Runtime rt;
    FakeReviewService service;
    service.requests.push_back({ReviewErrorCode::NoError, "late", 3, false});
    service.requests.push_back({ReviewErrorCode::NoError, "", 1, true});

    CancellationSource cts;
    auto cancelled = service.RequestReviewFlow(cts.Token());
    // No frame runs between the cancel and the check, so the task must end inside Cancel itself
    // and not wait for its scripted answer.
    cts.Cancel();
    EXPECT_TRUE(cancelled.IsCancelled());

    auto throwing = service.RequestReviewFlow();
    rt.Frame(0.02);
    // The throwing outcome also waits for its one frame. The exception is then kept in the task
    // and thrown again by Result.
    ASSERT_TRUE(throwing.IsFaulted());
    EXPECT_THROW(throwing.Result(), Engine::ReviewServiceError);

    // The first request waits three frames and one has already passed, so three more take it
    // beyond its due time.
    rt.RunFrames(3, 0.02);  // the cancelled answer arrives and is dropped
    EXPECT_TRUE(cancelled.IsCancelled());
    EXPECT_EQ(service.Pending(), 0);
}

}  // namespace

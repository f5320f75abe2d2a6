#pragma once
// The app store's in-app review service: request a review flow (answering a token), then launch it.
//
// Both operations are frame-loop tasks made from completion sources. An answer carries an error code;
// a request answered without error also carries the token that one launch may use. Cancelling the token
// passed in ends the operation's task as cancelled at once. Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/Task.h>

namespace Engine {

enum class ReviewErrorCode : int32_t {
    NoError = 0,
    ServiceUnavailable = 1,  // no store on this device or platform
    InvalidRequest = 2,
    InternalError = 3,
};

// The store's opaque review-info token; it serves one launch.
struct ReviewToken {
    std::string id;
    bool operator==(const ReviewToken&) const = default;
};

struct ReviewFlowAnswer {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::optional<ReviewToken> token;  // set only when error is NoError
};

class IReviewService {
public:
    virtual ~IReviewService() = default;
    virtual Task<ReviewFlowAnswer> RequestReviewFlow(CancellationToken token = {}) = 0;
    virtual Task<ReviewErrorCode> LaunchReviewFlow(ReviewToken reviewToken, CancellationToken token = {}) = 0;
};

// The desktop has no store review: every request answers ServiceUnavailable at once, so callers fall
// back to opening the store page; a launch answers the same.
class DesktopReviewService final : public IReviewService {
public:
    Task<ReviewFlowAnswer> RequestReviewFlow(CancellationToken token = {}) override;
    Task<ReviewErrorCode> LaunchReviewFlow(ReviewToken reviewToken, CancellationToken token = {}) override;
};

// Tests: each operation takes the next scripted outcome of its kind (the default outcome when none is
// left). An outcome answers after `delayFrames` frames (0: at once), or fails with ReviewServiceError.
class FakeReviewService final : public IReviewService {
public:
    struct Outcome {
        ReviewErrorCode error = ReviewErrorCode::NoError;
        std::string token = "token";  // requests only; ignored when error is set
        int delayFrames = 0;
        bool throws = false;
    };
    std::deque<Outcome> requests;
    std::deque<Outcome> launches;
    Outcome defaultRequest;
    Outcome defaultLaunch;

    // "request" and "launch(<token id>)", in call order.
    const std::vector<std::string>& Calls() const { return calls_; }
    // Operations asked for whose answer has not come yet (cancelled ones included until their frame).
    int Pending() const { return *pending_; }

    Task<ReviewFlowAnswer> RequestReviewFlow(CancellationToken token = {}) override;
    Task<ReviewErrorCode> LaunchReviewFlow(ReviewToken reviewToken, CancellationToken token = {}) override;

private:
    std::vector<std::string> calls_;
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);  // shared with answers still on their way
};

// What the fake throws for an outcome scripted with `throws`.
class ReviewServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine

/*
 * Runs the store review flow against a scripted review service and checks whether it ends in a
 * launched card or an opened store page. Each test queues answers in the fake service, calls the
 * static AppStore functions, then steps frames so that delayed answers arrive and waiting routines
 * resume. The rig ties this together: it installs the service, the store host and the app
 * identifier, and records opened links and unobserved task failures. Answers have to be queued
 * before the call that uses them, and results checked after enough frames have run.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/ReviewService.h>
#include <Engine/Platform/UrlOpener.h>
#include <Engine/Tasks/Tasks.h>
#include <Ketterbol/AppStore/AppStore.h>

namespace {

using Engine::FakeReviewService;
using Engine::ReviewErrorCode;
using Ketterbol::AppStore::AppStore;
using Strings = std::vector<std::string>;

// Built from the host and the identifier that Rig sets, so the three have to change together.
const std::string kPage = "https://shop.test/store/apps/details?id=com.delve.mining";

// A runtime with the scripted review service, links recorded instead of opened, and unobserved task
// failures collected.
struct Rig {
    // Declared first, so the runtime exists before the recorder and is destroyed after it.
    Engine::Runtime rt;
    std::shared_ptr<FakeReviewService> service = std::make_shared<FakeReviewService>();
    Engine::UrlOpener::Recorder opened;
    std::vector<std::exception_ptr> unobserved;
    Engine::UnobservedFailureHandler previous;

    Rig() {
        previous =
            Engine::SetUnobservedFailureHandler([this](std::exception_ptr e) { unobserved.push_back(e); });
        AppStore::SetReviewClient(service);
        AppStore::SetStoreHost("https://shop.test");
        Engine::AppInfo::SetIdentifier("com.delve.mining");
    }
    // The handler captures this, so the previous one is put back before the members, including the
    // vector it writes to, are destroyed.
    ~Rig() { Engine::SetUnobservedFailureHandler(previous); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.02);
    }
    Strings Opened() const { return opened.Urls(); }
};

struct Store : ::testing::Test {
    Rig rig;
};

TEST(AppStoreOutcomes, ScriptedAnswersDecideBetweenTheCardAndTheStorePage) {
    using O = FakeReviewService::Outcome;
    // The calls must match exactly and in order. A thrown failure differs from an error answer
    // only in being logged; both end at the store page.
    struct Row {
        const char* name;
        O request;
        O launch;
        Strings calls;
        bool storeOpened;
        bool failureLogged;
    };
    const std::vector<Row> rows = {
        {"card shown", O{.delayFrames = 1}, O{.delayFrames = 1}, {"request", "launch(token)"}, false, false},
        {"request answers an error",
         O{.error = ReviewErrorCode::ServiceUnavailable, .delayFrames = 1},
         O{},
         {"request"},
         true,
         false},
        {"launch answers an error",
         O{},
         O{.error = ReviewErrorCode::InternalError, .delayFrames = 1},
         {"request", "launch(token)"},
         true,
         false},
        {"request throws", O{.delayFrames = 1, .throws = true}, O{}, {"request"}, true, true},
        {"launch throws", O{}, O{.delayFrames = 1, .throws = true}, {"request", "launch(token)"}, true, true},
    };
    for (const Row& row : rows) {
        // A new rig for each row keeps calls, opened links and queued answers from carrying over
        // to the next.
        Rig rig;
        Engine::Log::Capture log;
        rig.service->requests.push_back(row.request);
        rig.service->launches.push_back(row.launch);
        AppStore::Review();
        // Leaves room for a delayed request, its resume, and a delayed launch after it.
        rig.Frames(4);
        EXPECT_EQ(rig.service->Pending(), 0) << row.name;
        EXPECT_EQ(rig.service->Calls(), row.calls) << row.name;
        // The whole list is compared, so opening the page twice would fail as well.
        EXPECT_EQ(rig.Opened(), row.storeOpened ? Strings{kPage} : Strings{}) << row.name;
        EXPECT_EQ(log.Contains("review service failed", Engine::LogLevel::Error), row.failureLogged)
            << row.name;
        // A throwing service must be handled inside the flow, not surface as a failed task nobody
        // looked at.
        EXPECT_TRUE(rig.unobserved.empty()) << row.name;
    }
}

TEST_F(Store, TwoReviewsInOneFrameLeaveOnlyTheSecondRunning) {
    // Answers are handed out in queue order: the first call gets "first", the second gets
    // "second". Both requests go out, but only the second token may reach a launch.
    rig.service->requests = {{.token = "first", .delayFrames = 1}, {.token = "second", .delayFrames = 1}};
    AppStore::Review();
    AppStore::Review();
    rig.Frames(4);
    EXPECT_EQ(rig.service->Calls(), (Strings{"request", "request", "launch(second)"}));
    EXPECT_TRUE(rig.Opened().empty());  // the cancelled routine opens nothing
    EXPECT_TRUE(rig.unobserved.empty());
}

TEST_F(Store, ATokenServesOneLaunch) {
    rig.service->requests = {{.token = "a"}, {.token = "b"}};
    AppStore::Review();
    rig.Frames(2);
    // The second review has to request again; reusing the spent token would show as a second
    // launch(a).
    AppStore::Review();
    rig.Frames(2);
    EXPECT_EQ(rig.service->Calls(), (Strings{"request", "launch(a)", "request", "launch(b)"}));
}

TEST_F(Store, ALaunchCancelledByAnotherReviewDoesNotLeaveItsTokenBehind) {
    rig.service->requests = {{.token = "a"}, {.token = "b"}};
    // The first launch takes three frames, so it is still pending when the second review cancels
    // it after one.
    rig.service->launches = {{.delayFrames = 3}, {}};
    AppStore::Review();
    rig.Frames(1);
    AppStore::Review();  // launch(a) is still awaited
    // Runs past the three frames of the cancelled launch, so any late effect of it would show.
    rig.Frames(5);
    EXPECT_EQ(rig.service->Calls(), (Strings{"request", "launch(a)", "request", "launch(b)"}));
    EXPECT_TRUE(rig.Opened().empty());
}

TEST_F(Store, AnErrorAnswerOpensTheStorePageWhenItArrives) {
    rig.service->requests = {{.error = ReviewErrorCode::InvalidRequest, .delayFrames = 3}};
    AppStore::Review();
    int frames = 0;
    // The bound of 10 ends the loop if the answer never comes. The check precedes each frame, so
    // the page must stay closed for the whole wait of three frames.
    while (rig.service->Pending() > 0 && frames < 10) {
        EXPECT_TRUE(rig.Opened().empty()) << "frame " << frames;
        rig.Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    // The answer came during this frame's poll; the routine resumes at the next one.
    rig.Frames(1);
    EXPECT_EQ(rig.Opened(), Strings{kPage});
}

TEST_F(Store, ALaunchBeforeAnyReviewOrInitFailsCleanly) {
    Engine::Task<> task = AppStore::LaunchAndroidReview();
    // The task has already failed when the call returns, with no frame needed and no call made to
    // the service.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(task.Exception()), std::logic_error);
    rig.Frames(2);
    EXPECT_TRUE(rig.service->Calls().empty());
    EXPECT_TRUE(rig.Opened().empty());

    // The failed launch must leave nothing behind that blocks a normal review.
    AppStore::Review();
    rig.Frames(2);
    EXPECT_EQ(rig.service->Calls(), (Strings{"request", "launch(token)"}));
}

TEST_F(Store, InitPreparesATokenForTheNextReview) {
    rig.service->requests = {{.token = "early", .delayFrames = 1}};
    AppStore::Init();
    rig.Frames(3);
    EXPECT_EQ(rig.service->Calls(), Strings{"request"});
    AppStore::Review();  // the token is there: the launch starts inside the call
    EXPECT_EQ(rig.service->Calls(), (Strings{"request", "launch(early)"}));
    rig.Frames(2);
    EXPECT_TRUE(rig.Opened().empty());
}

TEST_F(Store, StorePageFromTheHostSettingAndTheIdentifier) {
    // The trailing slash must not be doubled in the address. The identifier is percent-encoded:
    // the space becomes %20, & becomes %26 and = becomes %3D, so it stays a single query value.
    AppStore::SetStoreHost("https://other.test/");
    Engine::AppInfo::SetIdentifier("com.delve mining&x=1");
    EXPECT_EQ(AppStore::StorePageUrl(),
              "https://other.test/store/apps/details?id=com.delve%20mining%26x%3D1");

    // Without a client of its own the desktop's service answers unavailable: the page opens.
    Engine::AppInfo::SetIdentifier("com.delve.mining");
    AppStore::SetStoreHost("https://shop.test");
    AppStore::SetReviewClient(nullptr);
    AppStore::Review();
    rig.Frames(2);
    EXPECT_EQ(rig.Opened(), Strings{kPage});
}

}  // namespace

/*
 * Exercises cancellation entirely on the calling thread, with no runtime or frame loop. Lambdas
 * registered through a source's token write to a local trace or counter, and the test reads that
 * local straight after Cancel or Dispose, so callbacks have to run inside those calls. Linked
 * sources are checked the same way, with a parent's cancel visible in the child at once.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <Engine/Tasks/Cancellation.h>

using namespace Engine;

TEST(Cancellation, CallbacksRunInsideCancelInRegistrationOrder) {
    CancellationSource src;
    std::vector<std::string> trace;
    CancellationToken token = src.Token();
    token.Register([&] { trace.push_back("a"); });
    // Only this registration is kept, so only b can be withdrawn. The handles for a and c are
    // thrown away, yet their callbacks still run: dropping a handle does not unregister.
    CancellationRegistration b = token.Register([&] { trace.push_back("b"); });
    token.Register([&] { trace.push_back("c"); });
    b.Dispose();
    EXPECT_TRUE(trace.empty());
    src.Cancel();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(token.IsCancellationRequested());
    // Late registrations run at once; a second Cancel runs nothing again.
    token.Register([&] { trace.push_back("late"); });
    src.Cancel();
    EXPECT_EQ(trace.back(), "late");
    EXPECT_EQ(trace.size(), 3u);
}

TEST(Cancellation, CallbackDisposingALaterOneDuringCancelStopsIt) {
    CancellationSource src;
    std::vector<std::string> trace;
    // Declared before the first callback because that lambda captures it by reference. It is
    // filled in below, before Cancel runs the lambda.
    CancellationRegistration second;
    src.Token().Register([&] {
        trace.push_back("first");
        second.Dispose();
    });
    second = src.Token().Register([&] { trace.push_back("second"); });
    src.Cancel();
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
}

TEST(Cancellation, ThrowingCallbackDoesNotStopTheOthersAndIsRethrown) {
    CancellationSource src;
    int ran = 0;
    src.Token().Register([] { throw std::runtime_error("boom"); });
    src.Token().Register([&] { ++ran; });
    // The exception leaves Cancel only after the remaining callbacks have run, which is why ran is
    // 1 below.
    EXPECT_THROW(src.Cancel(), std::runtime_error);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(src.IsCancellationRequested());
}

TEST(Cancellation, DisposeDropsCallbacksAndLeavesTokensUncancellable) {
    CancellationSource src;
    int ran = 0;
    CancellationToken token = src.Token();
    token.Register([&] { ++ran; });
    src.Dispose();
    src.Cancel();
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_FALSE(token.CanBeCanceled());
    EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
    EXPECT_FALSE(CancellationToken::None().Register([&] { ++ran; }).Active());
    EXPECT_EQ(ran, 0);
}

TEST(Cancellation, LinkedSourceFollowsItsParentsUntilDisposed) {
    CancellationSource a, b;
    CancellationSource linked = CancellationSource::CreateLinked({a.Token(), b.Token()});
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());

    CancellationSource c;
    CancellationSource unlinked = CancellationSource::CreateLinked({c.Token()});
    unlinked.Dispose();
    c.Cancel();
    EXPECT_FALSE(unlinked.IsCancellationRequested());

    CancellationSource done;
    done.Cancel();
    // Linking to a parent that is already cancelled gives a source that starts out cancelled.
    EXPECT_TRUE(CancellationSource::CreateLinked({done.Token()}).IsCancellationRequested());
}

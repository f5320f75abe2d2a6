// The HTTP client against a raw loopback server, so the exact bytes of each reply are under test control.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <any>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/Http.h>
#include <Engine/Platform/MainThread.h>

using namespace Engine;
using namespace std::chrono_literals;

namespace {

// Answers each connection with the bytes its responder gives for the request target; an empty answer
// holds the connection open until the server stops (a hung server).
class RawServer {
public:
    using Responder = std::function<std::string(const std::string& target)>;

    // When the constructor returns, the socket is already listening, so a client may connect at
    // once even if the thread has not reached its first poll: the kernel queues the connection.
    explicit RawServer(Responder responder) : responder_(std::move(responder)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so parallel test runs don't collide. The number
        // is read back with getsockname below, since Url needs it.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        // Started last, because Serve reads the descriptor and the responder from its first moment
        // on.
        thread_ = std::thread([this] { Serve(); });
    }
    // The thread has to end before the descriptor is closed, or it could poll a number that the
    // system has given to something else. Joining usually takes one poll interval of 20 ms, but up
    // to about 2 s if a client is stuck halfway through its request.
    ~RawServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Returns a copy taken under the lock, as the server thread may append while the test looks at
    // the list.
    std::vector<std::string> Targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    // Connections are handled one after another on this thread. A client that connects and sends
    // nothing holds up the next one until its 2 s deadline passes.
    void Serve() {
        std::vector<int> held;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short timeout brings the loop back to stop_. A blocking accept would never
            // return without a client, and the destructor would wait forever.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[2048];
            const auto deadline = std::chrono::steady_clock::now() + 2s;
            // A request can arrive in pieces, so bytes are collected until the blank line that
            // ends the headers. A body would not be waited for, which is enough for GET.
            while (request.find("\r\n\r\n") == std::string::npos &&
                   std::chrono::steady_clock::now() < deadline) {
                pollfd cp{c, POLLIN, 0};
                if (::poll(&cp, 1, 20) <= 0) continue;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // For "GET /a/b?x=1 HTTP/1.1" the spaces are at 3 and 12, so the target is the 8
            // characters from index 4, "/a/b?x=1". With no space at all the target is empty.
            const auto sp1 = request.find(' ');
            const auto sp2 = request.find(' ', sp1 + 1);
            const std::string target = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
            {
                std::lock_guard lock(mutex_);
                // Recorded before the reply goes out, so a test that has its reply also finds the
                // target in the list.
                targets_.push_back(target);
            }
            // The responder runs on the server's thread, outside the lock. MSG_NOSIGNAL below
            // keeps a client that has already hung up from ending the test process with SIGPIPE.
            const std::string reply = responder_(target);
            if (reply.empty()) {
                // Closing the connection here would give the client an early end of stream instead
                // of a wait, so it is kept until the loop ends.
                held.push_back(c);
                continue;
            }
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
        for (int c : held) ::close(c);
    }

    Responder responder_;
    int fd_ = -1;
    int port_ = 0;
    // Set by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stop_{false};
    // Guards targets_, which both threads use.
    std::mutex mutex_;
    std::vector<std::string> targets_;
    std::thread thread_;
};

// Builds a complete reply whose Content-Length matches the body. Extra headers must bring their
// own line ends, as in "Location: /final\r\n", because the blank line that closes the headers
// follows them directly.
std::string Reply(int status, const std::string& body, const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

// Runs frames until the reply arrives, for at most a few real seconds.
std::optional<HttpResponse> Fetch(IHttpClient& client, const std::string& url,
                                  std::chrono::seconds cap = 5s) {
    std::optional<HttpResponse> got;
    client.Get(url, [&](HttpResponse r) { got = std::move(r); });
    EXPECT_FALSE(got) << "the reply must come in a later frame, not inside Get";
    // The calling test must have created a Runtime already; its frames are what deliver the
    // callback.
    Runtime& rt = Runtime::Current();
    const auto deadline = std::chrono::steady_clock::now() + cap;
    while (!got && std::chrono::steady_clock::now() < deadline) {
        // The transfer runs in real time on another thread, so the loop has to let real time pass
        // and not just simulated frames.
        std::this_thread::sleep_for(1ms);
        rt.Frame(0.001);
    }
    // Empty when the cap ran out first, so callers assert on it before reading the reply.
    return got;
}

}  // namespace

TEST(HttpClient, DeliversTheReplyOnTheMainThreadInAFrame) {
    Runtime rt;
    RawServer server([](const std::string&) { return Reply(200, R"({"ok":1})"); });
    CurlHttpClient client;
    std::thread::id deliveredOn;
    std::optional<HttpResponse> got;
    client.Get(server.Url("/a/b?x=1"), [&](HttpResponse r) {
        deliveredOn = std::this_thread::get_id();
        got = std::move(r);
    });
    // Gives up after 5000 sleeps of 1 ms, at least 5 s, so a lost reply fails the test instead of
    // hanging it.
    for (int i = 0; i < 5000 && !got; ++i) {
        std::this_thread::sleep_for(1ms);
        rt.Frame(0.001);
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_TRUE(got->Succeeded());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, R"({"ok":1})");
    // Comparing the whole list shows that the query string arrived unchanged and that exactly one
    // request was made.
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/a/b?x=1"});
}

TEST(HttpClient, ThePrepareStepRunsOnTheWorkerBeforeTheMainThreadCallback) {
    Runtime rt;
    RawServer server([](const std::string&) { return Reply(200, "[[1]]"); });
    CurlHttpClient client;
    std::thread::id preparedOn;
    std::optional<HttpResponse> got;
    client.GetPrepared(
        server.Url("/p"),
        [&](HttpResponse& r) {
            // Written on the worker, and read by the test after the reply has been delivered.
            preparedOn = std::this_thread::get_id();
            r.prepared = r.body.size();
        },
        [&](HttpResponse r) { got = std::move(r); });
    for (int i = 0; i < 5000 && !got; ++i) {
        std::this_thread::sleep_for(1ms);
        rt.Frame(0.001);
    }
    ASSERT_TRUE(got);
    // A default id belongs to no thread. Without this check the next one would also pass if the
    // prepare step had never run.
    EXPECT_NE(preparedOn, std::thread::id());
    EXPECT_NE(preparedOn, std::this_thread::get_id());
    // "[[1]]" has 5 bytes. The any_cast must name std::size_t exactly, the type stored above;
    // asking for int would throw.
    EXPECT_EQ(std::any_cast<std::size_t>(got->prepared), 5u);
}

TEST(HttpClient, StatusesAndTransportFailures) {
    Runtime rt;
    RawServer server([](const std::string& target) {
        if (target == "/404") return Reply(404, "nope");
        if (target == "/500") return Reply(500, "");
        // 71,680 bytes. The client is expected to report this as a transport failure with status
        // 0, not to hand over a shortened body.
        if (target == "/big") return Reply(200, std::string(70 * 1024, 'x'));
        if (target == "/hang") return std::string();
        return Reply(204, "");
    });
    HttpOptions options;
    // Far below the 5 s cap in Fetch, so the hanging request ends by the client's own timeout and
    // not by the test giving up.
    options.totalTimeoutMs = 400;
    CurlHttpClient client(options);

    struct Case {
        const char* path;
        bool transportOk;
        long status;
        bool timedOut;
    };
    // An HTTP error is still a completed transfer: /404 has transportOk but does not succeed. For
    // /big and /hang the status is 0, which is below 400, so transportOk has to be part of the
    // success rule.
    for (const Case& c :
         {Case{"/404", true, 404, false}, Case{"/500", true, 500, false}, Case{"/204", true, 204, false},
          Case{"/big", false, 0, false}, Case{"/hang", false, 0, true}}) {
        auto r = Fetch(client, server.Url(c.path));
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->transportOk, c.transportOk) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        EXPECT_EQ(r->timedOut, c.timedOut) << c.path;
        EXPECT_EQ(r->Succeeded(), c.transportOk && c.status < 400) << c.path;
        if (!c.transportOk) {
            EXPECT_FALSE(r->error.empty()) << c.path;
        }
    }
}

TEST(HttpClient, ConnectionRefusedIsATransportFailure) {
    Runtime rt;
    std::string url;
    {
        // Lives just long enough to obtain a port. Once it is destroyed nothing listens there, so
        // connecting to that address is refused at once.
        RawServer closed([](const std::string&) { return Reply(200, ""); });
        url = closed.Url("/x");
    }
    CurlHttpClient client;
    auto r = Fetch(client, url);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->transportOk);
    EXPECT_FALSE(r->Succeeded());
}

TEST(HttpClient, FollowsRedirectsOnlyUnderTheSameRulesAndOnlyAFewTimes) {
    Runtime rt;
    RawServer server([](const std::string& target) -> std::string {
        if (target == "/final") return Reply(200, "done");
        if (target == "/hop") return Reply(302, "", "Location: /final\r\n");
        // Plain HTTP to a host that is not loopback. The client must refuse it before connecting,
        // so the test needs no outside network.
        if (target == "/plain") return Reply(301, "", "Location: http://example.com/x\r\n");
        if (target == "/loop") return Reply(302, "", "Location: /loop\r\n");
        return Reply(404, "");
    });
    CurlHttpClient client;

    auto hop = Fetch(client, server.Url("/hop"));
    ASSERT_TRUE(hop);
    EXPECT_TRUE(hop->Succeeded());
    EXPECT_EQ(hop->body, "done");
    // The response carries the address that finally answered, not the one asked for.
    EXPECT_EQ(hop->url, server.Url("/final"));

    auto plain = Fetch(client, server.Url("/plain"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->Succeeded());
    EXPECT_NE(plain->error.find("redirect refused"), std::string::npos) << plain->error;

    // The server has seen /hop, /final and /plain by now, so this is 3. The loop adds /loop four
    // times and brings it to 7; the redirect in the fourth reply is not followed.
    const auto before = server.Targets().size();
    auto loop = Fetch(client, server.Url("/loop"));
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->Succeeded());
    EXPECT_EQ(loop->error, "too many redirects");
    EXPECT_EQ(server.Targets().size() - before, 1u + 3u);  // the request and three hops
}

TEST(HttpClient, RefusedAddressesFailWithoutARequest) {
    Runtime rt;
    CurlHttpClient client;
    // Even a refusal that needs no network comes through the callback in a later frame, which
    // Fetch checks.
    auto r = Fetch(client, "http://example.com/x");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->transportOk);
    EXPECT_NE(r->error.find("address refused"), std::string::npos);
}

TEST(HttpClient, NoCallbackOnceTheClientIsGone) {
    Runtime rt;
    RawServer server([](const std::string&) { return Reply(200, "late"); });
    // Declared outside the block, so the callback's reference would still be valid if it were
    // wrongly run after the client is gone.
    bool called = false;
    {
        CurlHttpClient client;
        client.Get(server.Url("/x"), [&](HttpResponse) { called = true; });
        // Waits until the server has the request, so that the client is destroyed with a reply on
        // its way or already queued. No frame may run inside this block, as it would deliver the
        // reply while the client still exists.
        for (int i = 0; i < 2000 && server.Targets().empty(); ++i) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms);  // let the reply reach the queue
    }
    rt.RunFrames(3, 0.02);
    EXPECT_FALSE(called);
}

TEST(HttpUrlRules, WhichAddressesMayBeRequested) {
    struct Case {
        const char* url;
        bool loopbackHttp;
        bool allowed;
    };
    // HTTPS is not enough by itself: user information, a fragment or a space in the host is
    // refused there too.
    for (const Case& c : {
             Case{"https://logs.example.com:8181/log/v2", false, true},
             Case{"http://127.0.0.1:8181/log/v2", true, true},
             Case{"http://localhost/x", true, true},
             Case{"http://[::1]:80/x", true, true},
             Case{"http://127.0.0.1:8181/log/v2", false, false},
             Case{"http://logs.example.com/x", true, false},
             Case{"https://user:pw@logs.example.com/x", false, false},
             Case{"https://logs.example.com/x#frag", false, false},
             Case{"ftp://logs.example.com/x", true, false},
             Case{"/session_start/a/b", true, false},
             Case{"https://bad host/x", false, false},
         }) {
        std::string why;
        EXPECT_EQ(IsAllowedHttpUrl(c.url, c.loopbackHttp, &why), c.allowed) << c.url << " " << why;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

TEST(HttpEscaping, FormAndPathSegments) {
    struct Case {
        const char* text;
        const char* form;
        const char* path;
    };
    // The two escapes differ in three characters: a space becomes + in a form and %20 in a path,
    // the form keeps * and escapes ~, and the path does the reverse. A slash is escaped in both,
    // so a text stays one path segment. Text outside ASCII is escaped byte by byte, so the two
    // UTF-8 bytes of é give two escapes.
    for (const Case& c : {
             Case{"abcXYZ019", "abcXYZ019", "abcXYZ019"},
             Case{"a b", "a+b", "a%20b"},
             Case{"*-._", "*-._", "%2A-._"},
             Case{"~", "%7E", "~"},
             Case{"&=+;#/?%", "%26%3D%2B%3B%23%2F%3F%25", "%26%3D%2B%3B%23%2F%3F%25"},
             Case{"\xC3\xA9", "%C3%A9", "%C3%A9"},
             Case{"", "", ""},
             // Dot segments would be removed on the way; other dots stay.
             Case{".", ".", "%2E"},
             Case{"..", "..", "%2E%2E"},
             Case{"...", "...", "..."},
             Case{"a.b", "a.b", "a.b"},
         }) {
        EXPECT_EQ(FormEscape(c.text), c.form) << c.text;
        EXPECT_EQ(PathEscape(c.text), c.path) << c.text;
    }
}

TEST(MainThreadQueue, WorkFromOtherThreadsRunsInTheNextUpdate) {
    Runtime rt;
    auto queue = MainThread::Queue();
    std::vector<int> ran;
    // Joined before the checks, so the three posts are complete and the empty list below shows
    // that posting runs nothing by itself.
    std::thread([&] {
        queue->Post([&] { ran.push_back(1); });
        queue->Post([] { throw std::runtime_error("boom"); });
        queue->Post([&] {
            ran.push_back(2);
            MainThread::Post([&] { ran.push_back(3); });  // waits for the next frame
        });
    }).join();
    EXPECT_TRUE(ran.empty());
    // Must be in place before the frame, because the exception is caught and logged while the
    // frame runs.
    Log::Capture capture;
    rt.Frame(0.02);
    // The 2 shows that the item which threw did not stop the one behind it. The missing 3 shows
    // that work posted by a running item is left for later, so an item that keeps posting itself
    // cannot trap a frame.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(capture.Contains("boom", LogLevel::Error));
    rt.Frame(0.02);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(MainThread::IsMainThread());
}

TEST(MainThreadQueue, WorkPostedAfterTheRuntimeIsGoneIsDropped) {
    std::shared_ptr<MainThreadQueue> queue;
    {
        Runtime rt;
        // A worker can hold the queue longer than the runtime lives. The shared pointer keeps the
        // object valid, so a late Post is harmless and leaves nothing pending.
        queue = MainThread::Queue();
    }
    bool ran = false;
    queue->Post([&] { ran = true; });
    EXPECT_EQ(queue->Pending(), 0u);
    EXPECT_FALSE(ran);
}

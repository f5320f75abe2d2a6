// The logging client against the real local server.
#include <Engine/Core/Log.h>
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/TorvelLog.h>

#include "KitTestSupport.h"

using namespace TorvelSdk;
using namespace KitTest;
using Engine::PlayerPrefs;
using nlohmann::json;

namespace {

// `status` is the JSON text of the status value.
std::string SessionBodyWith(const std::string& status, const std::string& sessionId = "s1",
                            const std::string& extra = "") {
    // The "data" value is itself JSON text inside a string, hence its escaped quotes. `extra` goes
    // in just before the closing brace, so it must be empty or begin with a comma. Neither it nor
    // the session id is escaped here.
    return R"({"status":)" + status + R"(,"sessionId":")" + sessionId +
           R"(","dateInstall":"2024-01-02","configId":"cfg-9","data":"{\"testInt\":77}")" + extra + "}";
}

std::string SessionBody(int status, const std::string& sessionId = "s1", const std::string& extra = "") {
    return SessionBodyWith(std::to_string(status), sessionId, extra);
}

class TorvelLogTest : public KitFixture {};

// Indexes the received reports by event name. Only the first report of a name is kept, since
// emplace ignores a key that is already there, so callers give each report its own name.
std::map<std::string, LogServer::Received> ByEvent(const LogServer::Server& server) {
    std::map<std::string, LogServer::Received> out;
    for (const auto& r : server.Requests())
        if (r.kind == "log") out.emplace(r.event, r);
    return out;
}

}  // namespace

TEST_F(TorvelLogTest, ClientIdIsMadeOnceAndStored) {
    auto server = StartServer();
    TorvelLog& log = StartClient(*server);
    const std::string id = log.ClientId();
    EXPECT_EQ(id.size(), 24u);
    // No position is found when each character of the id comes from the alphabet.
    EXPECT_EQ(id.find_first_not_of(TorvelLog::kClientIdAlphabet), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetString(TorvelLog::kKeyClientId), id);

    TorvelLog::Init();  // a later start keeps it
    EXPECT_EQ(TorvelLog::Instance()->ClientId(), id);
}

TEST_F(TorvelLogTest, EveryValueTypeHasItsWireForm) {
    auto server = StartServer();
    StartClient(*server);
    struct Case {
        LogValue value;
        std::string wire;
    };
    // A single value is sent as an underscore, a lower-case type letter and the value; a list uses
    // the upper-case letter and puts semicolons between its items. Text has no prefix. 0.1f has to
    // arrive as 0.1, not with the extra digits of its binary value. The smallest 32-bit number is
    // written as a subtraction because 2147483648 does not fit an int literal.
    const std::vector<Case> cases = {
        {int32_t{5}, "_i5"},
        {int32_t{-2147483647 - 1}, "_i-2147483648"},
        {int64_t{9223372036854775807}, "_l9223372036854775807"},
        {1.5f, "_f1.5"},
        {0.1f, "_f0.1"},
        {0.00123, "_d0.00123"},
        {1e20, "_d1e+20"},
        {true, "_bTrue"},
        {false, "_bFalse"},
        {std::vector<int32_t>{1, -2}, "_I1;-2"},
        {std::vector<int64_t>{5000000000}, "_L5000000000"},
        {std::vector<float>{0.5f, 2.0f}, "_F0.5;2"},
        {std::vector<double>{0.25, -1.0}, "_D0.25;-1"},
        {std::vector<bool>{true, false}, "_BTrue;False"},
        {std::vector<std::string>{"a", "b"}, "_Sa;b"},
        {std::vector<int32_t>{}, "_I"},
        {"plain", "plain"},
    };
    // The index in the event name ties each report to its case: case 4, the 0.1f, is sent as event
    // "t4".
    for (std::size_t i = 0; i < cases.size(); ++i)
        TorvelLog::Log("t" + std::to_string(i), {"v", cases[i].value});
    ASSERT_TRUE(WaitFor(*server, "log", cases.size()));
    // Direct sends run side by side, so they are matched by event name, not by arrival.
    const auto byEvent = ByEvent(*server);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(QueryOf(byEvent.at("t" + std::to_string(i)).target), "v=" + cases[i].wire) << i;
    // The server reads them back as the types they were.
    EXPECT_EQ(byEvent.at("t2").params["v"], json(9223372036854775807));
    // Case 13 is the list of booleans and case 16 the plain text, so adding a case above them
    // shifts these names.
    EXPECT_EQ(byEvent.at("t13").params["v"], (json{true, false}));
    EXPECT_EQ(byEvent.at("t16").params["v"], "plain");
}

TEST_F(TorvelLogTest, TextValuesAndPathSegmentsAreEscaped) {
    auto server = StartServer();
    StartClient(*server);
    struct Case {
        LogValue value;
        std::string wire;
        json decoded;
    };
    // In a query value a space becomes "+", and the UTF-8 bytes of a letter are escaped one by
    // one. A semicolon inside a list item is escaped, so a bare one can only be a separator: "a;b"
    // and "c d" give a%3Bb;c+d. A list holding one empty text is sent just like an empty list and
    // is read back as empty.
    const std::vector<Case> cases = {
        {"a b&c", "a+b%26c", "a b&c"},
        {"1+1=2", "1%2B1%3D2", "1+1=2"},
        {"x;y#z", "x%3By%23z", "x;y#z"},
        {"\xC3\xA9", "%C3%A9", "\xC3\xA9"},
        {"*-._", "*-._", "*-._"},
        {std::vector<std::string>{"a;b", "c d"}, "_Sa%3Bb;c+d", json{"a;b", "c d"}},
        {std::vector<std::string>{""}, "_S", json::array()},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        TorvelLog::Log("evt " + std::to_string(i) + "/x", {"k", cases[i].value});
    ASSERT_TRUE(WaitFor(*server, "log", cases.size()));
    const auto byEvent = ByEvent(*server);
    const std::string client = TorvelLog::Instance()->ClientId();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LogServer::Received& r = byEvent.at("evt " + std::to_string(i) + "/x");
        // The path has its own escaping: the space in "evt 0/x" becomes %20, not "+", and the
        // slash becomes %2F, since a bare slash would split the name into two segments.
        EXPECT_EQ(r.target,
                  "/log/v2/log/A/" + client + "/evt%20" + std::to_string(i) + "%2Fx?k=" + cases[i].wire)
            << i;
        EXPECT_EQ(r.params["k"], cases[i].decoded) << i;
    }
}

TEST_F(TorvelLogTest, SessionStartSendsTheStoredTextsEscaped) {
    // The texts and the session count are set before the client starts, because the session start
    // sends the values it finds then.
    PlayerPrefs::SetString(TorvelLog::kKeyDateInstall, "2024-01-02 x&y");
    PlayerPrefs::SetString(TorvelLog::kKeyConfigId, "cfg#1");
    Kit().session = 3;
    auto server = StartServer();
    StartClient(*server);
    const auto targets = server->Targets("session_start");
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0],
              "/log/v2/session_start/A/" + TorvelLog::Instance()->ClientId() +
                  "?version=_i7&platform=_i4&sessionCount=_i3&dateInstall=2024-01-02+x%26y&configId=cfg%231");
    EXPECT_EQ(server->Requests()[0].params["dateInstall"], "2024-01-02 x&y");
}

TEST_F(TorvelLogTest, WithoutStoredTextsTheSessionStartSendsTheDefaultConfigId) {
    auto server = StartServer();
    StartClient(*server);
    // With no install date stored, the parameter is left out altogether instead of being sent
    // empty.
    EXPECT_EQ(QueryOf(server->Targets("session_start")[0]),
              "version=_i7&platform=_i4&sessionCount=_i1&configId=default");
}

// Runs one fresh client per row against a scripted server and compares the state left behind:
// session id, logging switch, planned retry, stored data and the report that was waiting.
TEST_F(TorvelLogTest, EachSessionStartReplyLeavesItsState) {
    auto second = StartServer();
    std::string refused;
    {
        // The server lives only inside this block. Its address is kept after it has gone, so a
        // connection there is refused.
        auto closed = StartServer();
        refused = closed->BaseUrl();
    }
    // The defaults describe a reply that changes nothing; a row names what differs from that, up
    // to its last such field.
    struct Case {
        const char* name;
        std::vector<LogServer::Reply> replies;  // the first server's session-start replies, in order
        bool refusedServer = false;
        std::string sessionId;
        bool disableLog = false;
        bool retryScheduled = false;
        bool stored = false;        // configId, dateInstall and data stored
        std::size_t queueLeft = 0;  // of the one report queued before the session
        bool onSecondServer = false;
    };
    // The address ends in an extra slash on purpose, so that the redirect row can check how the
    // client stores it.
    const std::string toSecond = R"(,"baseUrl":")" + second->BaseUrl() + R"(/")";
    // 60 kB, under the size cap: refused by the nesting bound, on the HTTP worker.
    const std::string nested =
        R"({"status":0,"sessionId":"s1","x":)" + std::string(30000, '[') + std::string(30000, ']') + "}";
    // Status 0 needs a session id to count as success. Status 1 moves to another server, but not
    // to a plain http address on another host. Statuses 2 and 3 both switch logging off and leave
    // the early report in the queue; 3 also keeps the session id and the data. The other replies,
    // and a failed connection, lead to a retry.
    const std::vector<Case> cases = {
        {"ok", {{200, SessionBody(0)}}, false, "s1", false, false, true, 0},
        {"redirect", {{200, SessionBody(1, "", toSecond)}}, false, "", false, false, false, 0, true},
        {"disable", {{200, SessionBody(2)}}, false, "", true, false, false, 1},
        {"disable with data", {{200, SessionBody(3)}}, false, "s1", true, false, true, 1},
        {"unknown status", {{200, SessionBody(7)}}, false, "", false, true, false, 1},
        {"ok without session id", {{200, SessionBody(0, "")}}, false, "", false, true, false, 1},
        {"redirect to plain http",
         {{200, SessionBody(1, "", R"(,"baseUrl":"http://example.com/log")")}},
         false,
         "",
         false,
         true,
         false,
         1},
        {"http 500", {{500, "{}"}}, false, "", false, true, false, 1},
        {"invalid json", {{200, "not json"}}, false, "", false, true, false, 1},
        // A status that is not exactly one of the protocol's makes the reply unreadable: no other status
        // is guessed from it (true read as a redirect, 2.5 as "disable", 2^32 as OK).
        {"status true", {{200, SessionBodyWith("true")}}, false, "", false, true, false, 1},
        {"status 2.5", {{200, SessionBodyWith("2.5")}}, false, "", false, true, false, 1},
        {"status 2.9", {{200, SessionBodyWith("2.9")}}, false, "", false, true, false, 1},
        {"status 2^32", {{200, SessionBodyWith("4294967296")}}, false, "", false, true, false, 1},
        {"status 1e300", {{200, SessionBodyWith("1e300")}}, false, "", false, true, false, 1},
        {"status text", {{200, SessionBodyWith("\"1\"")}}, false, "", false, true, false, 1},
        {"status null", {{200, SessionBodyWith("null")}}, false, "", false, true, false, 1},
        {"session id a number", {{200, R"({"status":0,"sessionId":5})"}}, false, "", false, true, false, 1},
        {"nested 30000 deep", {{200, nested}}, false, "", false, true, false, 1},
        {"connection refused", {}, true, "", false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one test body, so the fixture is taken down and set up by hand to keep
        // stored values and the client of one row out of the next.
        TearDown();
        SetUp();
        auto server = StartServer();
        for (const auto& r : c.replies) server->Script("session_start", r);
        UseConfig(c.refusedServer ? refused : server->BaseUrl());
        UseHttp();
        // With the automatic start off, the report below is queued before the session start is
        // sent, which is what the queue column relies on.
        TorvelLog::SetAutoStartForNextClient(false);
        TorvelLog::Init();
        TorvelLog& log = *TorvelLog::Instance();
        TorvelLog::Log("early", {"n", 1});
        log.StartSession();
        const double startedAt = Engine::Time::Elapsed();
        // The second server outlives the rows and its requests add up, so the redirect row
        // compares with the count before it.
        const std::size_t secondBefore = second->Targets("session_start").size();
        // Each reply ends in one of three ways: a session, logging switched off, or a planned
        // retry. Waiting for any of them lets a wrong outcome show in the checks below instead of
        // as a time-out.
        ASSERT_TRUE(PumpUntil([&] {
            return !log.SessionId().empty() || log.DisableLog() || log.SessionRetryAt().has_value();
        }));
        if (c.onSecondServer) {
            EXPECT_EQ(second->Targets("session_start").size(), secondBefore + 1);
            EXPECT_EQ(log.BaseUrl(), second->BaseUrl());  // the trailing "/" is dropped
            // the report queued before the redirect keeps its old base address
            ASSERT_TRUE(WaitFor(*server, "log", 1));
            EXPECT_EQ(server->Targets("log").size(), 1u);
            // The session now comes from the second server, so the remaining checks, written for
            // the first server's reply, do not apply.
            continue;
        }
        EXPECT_EQ(log.SessionId(), c.sessionId);
        EXPECT_EQ(log.DisableLog(), c.disableLog);
        EXPECT_EQ(log.SessionRetryAt().has_value(), c.retryScheduled);
        if (c.retryScheduled) {
            // The retry is due 30 seconds after the start, within a tenth of a second for the
            // frames that ran meanwhile.
            EXPECT_NEAR(*log.SessionRetryAt(), startedAt + 30, 0.1);
        }
        EXPECT_EQ(PlayerPrefs::HasKey(TorvelLog::kKeyConfigId), c.stored);
        if (c.stored) {
            EXPECT_EQ(PlayerPrefs::GetString(TorvelLog::kKeyConfigId), "cfg-9");
            EXPECT_EQ(PlayerPrefs::GetString(TorvelLog::kKeyDateInstall), "2024-01-02");
            EXPECT_EQ(ServerConfig::CONFIG().testInt, 77);
            EXPECT_EQ(ServerConfig::CONFIG().testStr, "hello34");  // missing field keeps its default
        }
        // When the row expects an empty queue, the early report must have reached the server, not
        // merely have been dropped.
        if (c.queueLeft == 0) {
            ASSERT_TRUE(WaitFor(*server, "log", 1));
        }
        EXPECT_EQ(log.PendingRequests().size(), c.queueLeft);
    }
}

TEST_F(TorvelLogTest, AFailedSessionStartIsTriedAgainAfterThirtySeconds) {
    auto server = StartServer();
    // Only the first start is scripted to fail; the second one gets the server's ordinary reply.
    server->Script("session_start", {500, ""});
    TorvelLog& log = StartClient(*server, false);
    ASSERT_TRUE(PumpUntil([&] { return log.SessionRetryAt().has_value(); }));
    // At 29 seconds no second start may have been sent; the next step takes the time to 30.5, past
    // the 30-second wait.
    Advance(29);
    EXPECT_EQ(server->Targets("session_start").size(), 1u);
    Advance(1.5);
    ASSERT_TRUE(PumpUntil([&] { return !log.SessionId().empty(); }));
    EXPECT_EQ(server->Targets("session_start").size(), 2u);
}

TEST_F(TorvelLogTest, RedirectsAreLimitedInARow) {
    auto server = StartServer();
    // The server redirects to itself, so all the starts are counted in one place.
    for (int i = 0; i < 4; ++i)
        server->Script("session_start",
                       {200, SessionBody(1, "", R"(,"baseUrl":")" + server->BaseUrl() + R"(")")});
    TorvelLog& log = StartClient(*server, false);
    ASSERT_TRUE(PumpUntil([&] { return log.SessionRetryAt().has_value(); }));
    // The count is the first start plus the redirects that were followed. The redirect after those
    // is not followed and leads to a planned retry.
    EXPECT_EQ(server->Targets("session_start").size(), 1u + TorvelLog::kMaxRedirectsInARow);
}

TEST_F(TorvelLogTest, AHungServerTimesOutAndCountsAsNoReply) {
    auto server = StartServer();
    // The last field makes the server hold the reply back, so the 300 ms limit set below ends the
    // request, although the body would have been a valid session.
    server->Script("session_start", {200, SessionBody(0), {}, true});
    Engine::HttpOptions options;
    options.totalTimeoutMs = 300;
    UseHttp(options);
    TorvelLog& log = StartClient(*server, false);
    ASSERT_TRUE(PumpUntil([&] { return log.SessionRetryAt().has_value(); }));
    EXPECT_TRUE(log.SessionId().empty());
    // The held reply is let go before the server is destroyed at the end of the test.
    server->ReleaseHung();
}

TEST_F(TorvelLogTest, OfflineFirstLaunchDrainsTheQueueOldestFirstOneAtATime) {
    auto server = StartServer();
    // The failed start leaves the client without a session, so the three reports below have to
    // wait in the queue.
    server->Script("session_start", {500, ""});
    server->Script("log", {200, R"({"status":0})", {}, true});  // the first report waits until released
    TorvelLog& log = StartClient(*server, false);
    for (int i = 0; i < 3; ++i) TorvelLog::Log("r" + std::to_string(i), {"i", i});
    ASSERT_EQ(log.PendingRequests().size(), 3u);
    for (const UrlEntry& e : log.PendingRequests()) EXPECT_EQ(e.retryCount, 0);

    ASSERT_TRUE(PumpUntil([&] { return log.SessionRetryAt().has_value(); }));
    Advance(30.5);
    ASSERT_TRUE(WaitFor(*server, "log", 1));
    // The first report is still held by the server. These frames give the client the chance to
    // send a second one, which it must not take.
    for (int i = 0; i < 50; ++i) runtime_->Frame(0.001);
    EXPECT_EQ(server->Targets("log").size(), 1u) << "one queued request in flight at a time";
    EXPECT_TRUE(log.ProcessPending());
    server->ReleaseHung();
    ASSERT_TRUE(WaitFor(*server, "log", 3));
    const auto events = server->Requests();
    std::vector<std::string> order;
    for (const auto& r : events)
        if (r.kind == "log") order.push_back(r.event);
    // Arrival order can be compared here, unlike with direct sends, because the queue sends the
    // next report only after the reply to the one before.
    EXPECT_EQ(order, (std::vector<std::string>{"r0", "r1", "r2"}));
    // An empty queue alone is not enough, since a request may still be in flight.
    ASSERT_TRUE(PumpUntil([&] { return log.PendingRequests().empty() && !log.ProcessPending(); }));
}

TEST_F(TorvelLogTest, QueueRetryLimits) {
    // Queued before the session: six tries from the queue. After a failed direct send (queued with one
    // retry counted): the send and five tries from the queue. The server would accept a seventh.
    for (bool queuedBeforeSession : {true, false}) {
        SCOPED_TRACE(queuedBeforeSession ? "queued before the session" : "after a failed direct send");
        TearDown();
        SetUp();
        auto server = StartServer();
        // Exactly six failures are scripted, so a seventh try would succeed and show up in the
        // count at the end.
        for (int i = 0; i < 6; ++i) server->Script("log", {500, ""});
        // The second argument decides whether the session is ready before the report is logged:
        // false puts the report in the queue, true sends it directly.
        TorvelLog& log = StartClient(*server, !queuedBeforeSession);
        TorvelLog::Log("lost", {});
        if (queuedBeforeSession) {
            EXPECT_EQ(log.PendingRequests().front().retryCount, 0);
        }
        ASSERT_TRUE(WaitFor(*server, "log", 1));
        // The report may be waiting or already on its way again, so either state shows that the
        // queue has it.
        ASSERT_TRUE(PumpUntil([&] { return !log.PendingRequests().empty() || log.ProcessPending(); }));
        // Each round lets the try in flight finish and then moves the time on by 5.1 seconds for
        // the next one. The limit of 20 rounds keeps a queue that never empties from hanging the
        // test.
        for (int i = 0; i < 20 && (!log.PendingRequests().empty() || log.ProcessPending()); ++i) {
            ASSERT_TRUE(PumpUntil([&] { return !log.ProcessPending(); }));
            Advance(5.1);
        }
        ASSERT_TRUE(PumpUntil([&] { return log.PendingRequests().empty() && !log.ProcessPending(); }));
        // Ten more seconds give a wrongly kept report time to be sent again. The total is six on
        // both paths: six tries from the queue, or one direct send and five from the queue.
        Advance(10);
        EXPECT_EQ(server->Targets("log").size(), 6u);
    }
}

TEST_F(TorvelLogTest, TheQueueIsBounded) {
    UseConfig("http://127.0.0.1:9/log/v2");
    UseHttp();
    // No session is started, so the reports can only pile up in the queue.
    TorvelLog::SetAutoStartForNextClient(false);
    TorvelLog::Init();
    Engine::Log::Capture capture;
    // Two reports more than fit are logged. The oldest make room, so e0 and e1 are lost and e2 is
    // at the front.
    for (std::size_t i = 0; i < TorvelLog::kMaxQueued + 2; ++i) TorvelLog::Log("e" + std::to_string(i), {});
    const auto& queue = TorvelLog::Instance()->PendingRequests();
    EXPECT_EQ(queue.size(), TorvelLog::kMaxQueued);
    EXPECT_NE(queue.front().url.find("/e2"), std::string::npos);
    EXPECT_TRUE(capture.Contains("queue is full", Engine::LogLevel::Warning));
}

TEST_F(TorvelLogTest, AReportThatCannotBeBuiltIsLoggedAndLost) {
    auto server = StartServer();
    TorvelLog& log = StartClient(*server);
    // The capture begins after the client has started, so the two errors counted below come from
    // the two bad reports alone.
    Engine::Log::Capture capture;
    // The list holds keys and values in turn, and "b" has no value. The next report has a value
    // slot, but nothing in it.
    TorvelLog::Log("odd", {"a", 1, "b"});
    TorvelLog::Log("missing", {"a", LogValue()});
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains("TorvelLog Log error: odd number of items"));
    EXPECT_TRUE(capture.Contains("TorvelLog Log error: missing value for the key \"a\""));
    EXPECT_TRUE(log.PendingRequests().empty());
}

TEST_F(TorvelLogTest, ReportRepliesNotJsonAreNotSentAgainButOnlyAStatusOfTwoDisables) {
    auto server = StartServer();
    // Several of these would turn into 2 under a careless conversion: 2.5 by cutting off the
    // fraction, the text "2" by parsing, and 4294967298, which is 2^32 + 2, by keeping the low 32
    // bits.
    const std::vector<std::string> ignored = {"accepted",           R"({"status":2.5})",
                                              R"({"status":true})", R"({"status":"2"})",
                                              R"({"status":null})", R"({"status":4294967298})"};
    for (const std::string& body : ignored) server->Script("log", {200, body});
    server->Script("log", {200, R"({"status":2})"});
    TorvelLog& log = StartClient(*server);
    for (std::size_t i = 0; i < ignored.size(); ++i) TorvelLog::Log("a", {});
    ASSERT_TRUE(WaitFor(*server, "log", ignored.size()));
    // The condition is never true, so this simply runs frames for 300 ms; its result is not
    // needed.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));  // their replies arrive
    EXPECT_FALSE(log.DisableLog());
    // Had any of them switched logging off, this report would not be sent.
    TorvelLog::Log("b", {});
    ASSERT_TRUE(PumpUntil([&] { return log.DisableLog(); }));
    // Once logging is off, a report is neither sent nor queued: the server has seen the six
    // ignored replies' reports and "b", seven in all.
    TorvelLog::Log("c", {});
    Advance(6);
    EXPECT_EQ(server->Targets("log").size(), ignored.size() + 1);
    EXPECT_TRUE(log.PendingRequests().empty());
}

TEST_F(TorvelLogTest, DotAndSlashEventNamesArriveUnchanged) {
    auto server = StartServer();
    StartClient(*server);
    // URL handling commonly resolves "." and ".." as path steps, so such an event name could
    // vanish or remove the segment before it. Each name must reach the server as the last part of
    // its path.
    const std::vector<std::string> names = {".", "..", "a/b", "...", "./.."};
    for (const std::string& name : names) TorvelLog::Log(name, {"k", 1});
    ASSERT_TRUE(WaitFor(*server, "log", names.size()));
    const std::string client = TorvelLog::Instance()->ClientId();
    const auto byEvent = ByEvent(*server);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(byEvent.count(name), 1u);
        EXPECT_EQ(byEvent.at(name).client, client);
        EXPECT_EQ(byEvent.at(name).params["k"], 1);
    }
}

TEST_F(TorvelLogTest, PropertiesRoundTrip) {
    auto server = StartServer();
    StartClient(*server);
    TorvelLog::SetProperties({"coins", 5, "name", "a b"});
    ASSERT_TRUE(WaitFor(*server, "set", 1));
    EXPECT_EQ(QueryOf(server->Targets("set")[0]), "coins=_i5&name=a+b");

    // The outer optional tells whether the callback ran, the inner one whether it was given a
    // response.
    std::optional<std::optional<GetPropertiesResponse<json>>> got;
    TorvelLog::GetProperties<json>([&](auto reply) { got = reply; }, {"coins", "name"});
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(QueryOf(server->Targets("get")[0]), "keys=_Scoins;name");
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((*got)->clientData, (json{{"coins", 5}, {"name", "a b"}}));

    bool called = false;
    // Without keys there is nothing to ask for, and the callback is not called at all, so a caller
    // must not wait for it.
    TorvelLog::GetProperties<json>([&](auto) { called = true; }, {});
    for (int i = 0; i < 20; ++i) runtime_->Frame(0.001);
    EXPECT_FALSE(called);
}

TEST_F(TorvelLogTest, PropertiesWithoutASessionOrWhenDisabled) {
    auto server = StartServer();
    server->Script("session_start", {200, SessionBody(2)});
    TorvelLog& log = StartClient(*server, false);
    std::optional<GetPropertiesResponse<json>> reply;
    // No frame has been run by this test yet, so there is no session. The callback runs inside the
    // call itself, with status 1 and a message.
    TorvelLog::GetProperties<json>([&](auto r) { reply = r; }, {"coins"});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 1);
    EXPECT_EQ(reply->message, "Session null. Call Start first");

    ASSERT_TRUE(PumpUntil([&] { return log.DisableLog(); }));
    TorvelLog::SetProperties({"coins", 1});
    // With logging off, the properties are dropped rather than kept for a later session.
    EXPECT_TRUE(log.PendingRequests().empty());
}

TEST_F(TorvelLogTest, ServerDataReadAsARecord) {
    EXPECT_EQ(TorvelLog::GetData<json>(json("fallback")), json("fallback"));  // nothing stored
    // The broken text is stored before the client starts, so that the start has to read it, log
    // the error and fall back to the defaults.
    PlayerPrefs::SetString(TorvelLog::kKeyData, "{broken");
    Engine::Log::Capture capture;
    auto server = StartServer();
    server->Script("session_start", {200, SessionBody(0)});
    TorvelLog& log = StartClient(*server, false);
    EXPECT_TRUE(capture.Contains("Parse Server Config Fail", Engine::LogLevel::Error));
    EXPECT_EQ(ServerConfig::CONFIG().testInt, 34);
    // Stored text that cannot be read counts like none: the caller's fallback, here 5, comes back.
    EXPECT_EQ(TorvelLog::GetData<ServerConfig>(ServerConfig{5, "x"}).testInt, 5);

    ASSERT_TRUE(PumpUntil([&] { return !log.SessionId().empty(); }));
    EXPECT_EQ(TorvelLog::GetData<ServerConfig>({}).testInt, 77);
    EXPECT_EQ(TorvelLog::GetConfigId(), "cfg-9");
    // The logged record is the complete one: the server sent only testInt, and testStr was filled
    // in with its default.
    EXPECT_TRUE(capture.Contains(
        "Load ServerConfig Complete: configId=cfg-9, data={\"testInt\":77,\"testStr\":\"hello34\"}"));
}

namespace {
// Counts the requests and hands them to a real client.
class CountingHttp final : public Engine::IHttpClient {
public:
    void Get(std::string url, Engine::HttpCallback done) override {
        ++count;
        inner_.Get(std::move(url), std::move(done));
    }
    int count = 0;

private:
    Engine::CurlHttpClient inner_;
};
}  // namespace

TEST_F(TorvelLogTest, TheRuntimesClientCarriesTheRequestsAndOnlyTheServersDataRaisesLoaded) {
    auto server = StartServer();
    auto http = std::make_shared<CountingHttp>();
    // The client is installed in the runtime before Init, and UseHttp is not called, so the
    // requests have to go through the counting client.
    Engine::InstallRuntimeHttpClient(http);
    PlayerPrefs::SetString(TorvelLog::kKeyData, R"({"testInt":5})");  // stored by an earlier launch
    int loaded = 0;
    // The address of this variable identifies the listener, for adding it and for removing it
    // again.
    const int token = 0;
    ServerConfig::eventLoadConfigComplete().Add(&token, [&] { ++loaded; });

    UseConfig(server->BaseUrl());
    TorvelLog::Init();
    TorvelLog& log = *TorvelLog::Instance();
    // The stored value is applied at once, but the event waits for the server's data.
    EXPECT_EQ(ServerConfig::CONFIG().testInt, 5);
    EXPECT_EQ(loaded, 0) << "the stored text is not the server's answer";
    ASSERT_TRUE(PumpUntil([&] { return !log.SessionId().empty(); }));
    EXPECT_EQ(loaded, 1);
    EXPECT_GE(http->count, 1);
    EXPECT_EQ(Kit().platform.http, nullptr) << "the client installs nothing into the kit";
    // The listener refers to local variables of this test, so it has to be gone before they are.
    ServerConfig::eventLoadConfigComplete().Remove(&token);
}

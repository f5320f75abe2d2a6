// The socket session channel against a real Socket.IO server on loopback (socket_server.py).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/AppInfo.h>
#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/JsonEncoder.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/ServerLogger.h>
#include <TorvelSdk/TorvelSdk.h>
#include <TorvelSdk/WebSocketTransport.h>

#include "CleanKit.h"
#include "SocketServer.h"

namespace {

using nlohmann::json;
using TorvelSdk::ServerLogger;

// Joins a clean kit, a socket server and one ServerLogger. A test starts the logger, sends through
// it or tells the server what to send with Command, and pumps frames until the expected traffic or
// state shows up. Nothing moves on the client side unless pump runs, so each wait takes it along.
struct SocketChannel : ::testing::Test {
    explicit SocketChannel(std::string cert = {}, std::string key = {})
        : server(std::move(cert), std::move(key)) {}

    // Declared before the server, so the kit is built first and destroyed last.
    TestSupport::CleanKit kit{"kt-socket"};
    TestSupport::SocketServer server;
    // Null until Start; the component belongs to its game object, not to this fixture.
    ServerLogger* logger = nullptr;
    // One step of a wait: a frame of 5 ms game time for the client, then 1 ms of real time for the
    // server to work in.
    std::function<void()> pump = [this] {
        kit.Runtime().Frame(0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    // `configure` sets more before the logger wakes.
    ServerLogger& Start(const std::function<void(ServerLogger&)>& configure = {}) {
        Engine::GameObject& go = Engine::GameObject::Create("ServerLogger");
        // An inactive object keeps the new component asleep, so the address and the other settings
        // are in place when SetActive(true) wakes it.
        go.SetActive(false);
        logger = &go.AddComponent<ServerLogger>();
        logger->serverUrl = server.Url();
        logger->appId = 42;
        logger->sessionProperties = {"country"};
        logger->firstRetrySeconds = 0.05;
        // Runs last and so can override the settings above.
        if (configure) configure(*logger);
        go.SetActive(true);
        return *logger;
    }
    // The first argument of the next event of that name the server saw.
    json Next(const std::string& event) {
        // A matched event is used up: calling Next("log") three times steps through three log
        // events in the order they arrived. Events are told apart by name, and lines without an
        // "event" field count as having an empty one.
        auto line = server.WaitFor([&](const json& j) { return j.value("event", "") == event; }, pump);
        if (!line) {
            ADD_FAILURE() << "no " << event;
            return nullptr;
        }
        // at throws if the event came without arguments.
        return (*line)["args"].at(0);
    }
    // Pumps until the condition holds. The condition is tested before the clock, so one that is
    // already true costs no frame. The limit is real time, not game time, and running out returns
    // false; the caller has to assert on it.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            pump();
        }
        return true;
    }
    void StartWithSession() {
        Start();
        Next("init_session");
        Next("game_session");
        // Seeing game_session at the server is not enough: its reply still has to travel back
        // before the logger has a session. ASSERT_TRUE returns from the function it is in, which
        // is why this helper is void.
        ASSERT_TRUE(Until([&] { return logger->HasSession(); }));
    }
};

TEST_F(SocketChannel, ConnectSendsInitSessionThenOpensAGameSessionAndKeepsTheToken) {
    Engine::Log::Capture log;
    Start();
    // The whole object is compared, so an added or missing field fails as well as a wrong value.
    // The clean kit has nothing saved, which gives launch count 1 and no token.
    EXPECT_EQ(Next("init_session"), (json{{"accessToken", ""},
                                          {"platform", 0},
                                          {"version", TorvelSdk::AppUtils::GetAppVersion()},
                                          {"timeZone", TorvelSdk::DeviceTimeZoneName()},
                                          {"advertId", ""},
                                          {"remoteConfigId", 0},
                                          {"launchCount", 1},
                                          {"packageName", Engine::AppInfo::Identifier()},
                                          {"appId", 42},
                                          {"properties", {"country"}}}));
    const json session = Next("game_session");
    // No session id is known yet; the id arrives with the reply and is sent along in later
    // game_session events.
    EXPECT_EQ(session["sessionId"], "");
    EXPECT_EQ(session["launchCount"], 1);
    EXPECT_EQ(session["actions"], json::array());
    ASSERT_TRUE(Until([&] { return logger->HasSession(); }));
    EXPECT_EQ(logger->SessionId(), "session-1");

    // The reply's token and user are kept in an owner-only file, and never logged.
    EXPECT_EQ(logger->Pref().AccessToken, "token-from-server");
    EXPECT_EQ(logger->Pref().UserInfo.GetIntProperty("level", 0), 7);
    const auto path = kit.DataDir() / "TorvelSdk.RemotePref.json";
    ASSERT_TRUE(std::filesystem::exists(path));
    // The mask leaves the permission bits only, and the comparison is exact: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The request itself is logged, with the token field masked.
    EXPECT_TRUE(log.Contains("init_session {\"accessToken\":\"***\""));
    // Looks through each captured line for the token's text, so a leak in some other message is
    // caught too.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("token-from-server"), std::string::npos);
}

TEST_F(SocketChannel, FocusAndPauseChangesSendTheSummedSessionTime) {
    StartWithSession();
    // Twenty frames of 0.005 s make 0.1 s; frames run earlier put the sum above it, as the last
    // check expects.
    for (int i = 0; i < 20; ++i) pump();
    // Both changes are posted before a single frame, so that frame handles them together and the
    // two game_session events carry the same time.
    kit.Runtime().PostFocus(false);
    kit.Runtime().PostPause(true);
    kit.Runtime().Frame(0.005);
    const float at = logger->SessionTime() - 0.005f;  // both went out before this frame's time was added
    const json focus = Next("game_session");
    const json pause = Next("game_session");
    for (const json& s : {focus, pause}) {
        // JSON numbers and float sums do not match to the last bit, hence the tolerance.
        EXPECT_NEAR(s["sessionTime"].get<float>(), at, 1e-4f);
        EXPECT_EQ(s["sessionId"], "session-1");
        EXPECT_EQ(s["launchCount"], 1);
    }
    EXPECT_GT(at, 0.1f);
}

// Covers the three states an event can be logged in: before the first session, with a session, and
// after a dropped connection. In the first and last it waits in the cache and is sent after the
// next session is acknowledged.
TEST_F(SocketChannel, EventsLoggedWithoutASessionGoOutInOrderOnceItIsAcknowledged) {
    auto log = [&](const std::string& name, int n) { logger->Log(name, {"n", n, "tag", "x"}); };
    auto expectLogs = [&](std::vector<std::string> names) {
        for (const std::string& name : names) {
            const json e = Next("log");
            EXPECT_EQ(e["eventName"], name);
            // The number is taken from the name, so "e3" must come with n = 3 and a mix-up between
            // events shows. The braces make a flat list, ["n", 3, "tag", "x"], and not an object,
            // because its elements are not pairs.
            EXPECT_EQ(e["parameters"], (json{"n", std::stoi(name.substr(1)), "tag", "x"}));
        }
    };
    Start();
    log("e1", 1);  // not connected yet
    log("e2", 2);
    // No frame has run since Start, so both events are still cached.
    EXPECT_EQ(logger->Cache().size(), 2u);
    Next("init_session");
    Next("game_session");
    log("e3", 3);  // around the acknowledgement: behind the others either way
    expectLogs({"e1", "e2", "e3"});
    EXPECT_TRUE(logger->Cache().empty());
    log("e4", 4);  // with a session: at once
    expectLogs({"e4"});

    // A dropped connection comes back with a new session; what was logged meanwhile follows it, in order.
    server.Command({{"drop", true}}, pump);
    // Waits until the client itself has noticed the drop; an event logged before that could still
    // be handed to the old connection.
    ASSERT_TRUE(Until([&] { return !logger->IsConnected(); }));
    log("e5", 5);
    log("e6", 6);
    const json again = Next("init_session");
    // The reconnect sends the token from the first init_session reply.
    EXPECT_EQ(again["accessToken"], "token-from-server");
    EXPECT_EQ(again["launchCount"], 1);  // the same launch
    // The client offers its last session id, and the server answers with a new one, session-2.
    EXPECT_EQ(Next("game_session")["sessionId"], "session-1");
    expectLogs({"e5", "e6"});
    EXPECT_EQ(logger->SessionId(), "session-2");
}

// Calls each request method and compares the first argument the server saw with the full set of
// fields, so both the event name and the mapping of parameters to fields are checked.
TEST_F(SocketChannel, EachRequestGoesOutUnderItsEventNameWithItsFields) {
    StartWithSession();
    struct Case {
        const char* event;
        std::function<bool()> send;
        json fields;
    };
    const std::vector<Case> cases = {
        {"update_property",
         [&] {
             // The first list names properties, the second holds alternating keys and values. The
             // list becomes an object and its values become text, so 5 arrives as "5".
             return logger->UpdateProperty({"p"}, {"k1", "v", "k2", 5});
         },
         {{"keyValues", {{"k1", "v"}, {"k2", "5"}}}, {"properties", {"p"}}}},
        {"leader_board",
         [&] { return logger->GetLeaderBoard(7, 0, 10, {"x"}); },
         {{"leaderBoardId", 7}, {"from", 0}, {"to", 10}, {"properties", {"x"}}}},
        {"my_rank",
         [&] { return logger->GetMyRank(7, 2, 3, {}); },
         {{"leaderBoardId", 7}, {"above", 2}, {"below", 3}, {"properties", json::array()}}},
        {"fetch_rank", [&] { return logger->FetchRank(7, "u9"); }, {{"leaderBoardId", 7}, {"userId", "u9"}}},
        {"range_board",
         [&] { return logger->GetRangeBoard(7, 1.5, true, 9.25, false, 2, 5, {"y"}); },
         {{"leaderBoardId", 7},
          {"startScore", 1.5},
          {"startScoreInclusive", true},
          {"endScore", 9.25},
          {"endScoreInclusive", false},
          {"offset", 2},
          {"count", 5},
          {"properties", {"y"}}}},
        {"user_info",
         [&] { return logger->GetUserInfo("u2", {"z"}); },
         {{"userId", "u2"}, {"properties", {"z"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_TRUE(c.send());
        // Next fails with the event name if nothing arrives, so a request that returns true
        // without being sent is caught as well.
        EXPECT_EQ(Next(c.event), c.fields);
    }
    // A key-value list with a key left over is refused whole.
    Engine::Log::Capture log;
    // Three items leave k2 without a value. The call returns false and logs the refusal; k1 is not
    // sent on its own.
    EXPECT_FALSE(logger->UpdateProperty({}, {"k1", "v", "k2"}));
    EXPECT_TRUE(log.Contains("update_property refused"));
}

// Each handler turns a few fields of its record into one line of text, and the table pairs what
// the server emits with the line that must come out. The fields picked are the ones a wrong decode
// would change, such as nested users, wide numbers and absent properties.
TEST_F(SocketChannel, EachReplyRecordRaisesItsNotice) {
    StartWithSession();
    std::vector<std::string> heard;
    logger->OnLeaderBoard.Add(this, [&](const TorvelSdk::SCLeaderBoard& r) {
        // Reads the second user, whose record has only an id, so a user with the other fields left
        // out must still decode.
        heard.push_back("leader_board " + std::to_string(r.leaderBoardId) + " " + r.userInfos.at(1).id);
    });
    logger->OnMyRank.Add(this, [&](const TorvelSdk::SCMyRank& r) {
        heard.push_back("my_rank " + std::to_string(r.userInfos.at(0).rank));
    });
    logger->OnRangeBoard.Add(this, [&](const TorvelSdk::SCRangeBoard& r) {
        heard.push_back("range_board " + std::to_string(r.offset) + " " + std::to_string(r.count));
    });
    logger->OnRankNotify.Add(this, [&](const TorvelSdk::SCRankNotify& r) {
        // The test sends 5000000000 here, more than 32 bits can hold, so a narrower field would
        // show a different number.
        heard.push_back("rank_notify " + std::to_string(r.rankAboveTo) + " " + r.above.id + " " +
                        r.below.country);
    });
    logger->OnUpdateRank.Add(this, [&](const TorvelSdk::SCUpdateRank& r) {
        heard.push_back("update_rank " + r.id + " " + std::to_string(r.rank) + "/" + std::to_string(r.total));
    });
    logger->OnUserInfo.Add(this, [&](const TorvelSdk::SCUserInfo& r) {
        const TorvelSdk::UserInfo& u = r.userInfo;
        // The second argument of each getter is the value for a missing property. "absent" is not
        // in the record and gives "?", while coins, speed, vip and name must give the sent values.
        // std::to_string prints 1.5 as 1.500000.
        heard.push_back("user_info " + r.userId + " " + std::to_string(u.GetIntProperty("coins", -1)) + " " +
                        std::to_string(u.GetFloatProperty("speed", -1)) + " " +
                        (u.GetBooleanProperty("vip", false) ? "vip" : "-") + " " +
                        u.GetProperty("name", "?") + " " + u.GetProperty("absent", "?"));
    });
    const json user = {{"id", "a"}, {"rank", 4}, {"country", "FI"}, {"properties", json::object()}};
    struct Case {
        const char* event;
        json data;
        const char* heard;
    } cases[] = {
        {"leader_board", {{"userInfos", {user, {{"id", "b"}}}}, {"leaderBoardId", 3}}, "leader_board 3 b"},
        {"my_rank", {{"userInfos", {user}}, {"leaderBoardId", 3}}, "my_rank 4"},
        {"range_board",
         {{"userInfos", json::array()}, {"leaderBoardId", 3}, {"offset", 10}, {"count", 20}},
         "range_board 10 20"},
        {"rank_notify",
         {{"rankBelowFrom", 1},
          {"rankBelowTo", 2},
          {"below", user},
          {"above", {{"id", "top"}}},
          {"rankAboveFrom", 3},
          {"rankAboveTo", 5000000000LL},
          {"leaderBoardId", 3}},
         "rank_notify 5000000000 top FI"},
        {"update_rank",
         {{"id", "me"}, {"rank", 12}, {"total", 900}, {"leaderBoardId", 3}},
         "update_rank me 12/900"},
        {"user_info",
         {{"userId", "u5"},
          {"userInfo",
           {{"id", "u5"}, {"properties", {{"coins", 250}, {"speed", 1.5}, {"vip", true}, {"name", "Ada"}}}}}},
         "user_info u5 250 1.500000 vip Ada ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The handlers stay attached for the whole loop, so the list is emptied before each case.
        heard.clear();
        server.Command({{"emit", c.event}, {"data", c.data}}, pump);
        ASSERT_TRUE(Until([&] { return !heard.empty(); }));
        // Comparing with a list of one also checks that no other handler fired by then.
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    }
    // A record whose fields do not fit is logged and raises nothing.
    Engine::Log::Capture log;
    heard.clear();
    server.Command({{"emit", "update_rank"}, {"data", {{"rank", "first"}}}}, pump);
    // The log line shows that the reply has been handled; before that, an empty list would prove
    // nothing.
    ASSERT_TRUE(Until([&] { return log.Contains("update_rank reply dropped: rank"); }));
    EXPECT_TRUE(heard.empty());
}

// Sends one bad packet after another over a single connection. Each must give its own warning
// without ending the connection, changing the session or token, or reaching a handler. Only the
// far larger frame at the end may close it.
TEST_F(SocketChannel, MalformedAndOversizedFramesAreLoggedAndDropped) {
    StartWithSession();
    int users = 0;
    logger->OnUserInfo.Add(this, [&](const TorvelSdk::SCUserInfo&) { ++users; });
    Engine::Log::Capture log;
    // "frame" sends a whole Engine.IO frame, so it starts with that protocol's packet type. "raw"
    // is a Socket.IO packet carried in a message frame, where 2 is an event, 0 a connect and 3 an
    // acknowledgement: "30[{}]" is an acknowledgement for id 0.
    struct Case {
        json command;
        const char* logged;
    } cases[] = {
        {{{"frame", "Z"}}, "unknown packet type 'Z'"},
        {{{"raw", "2[\"user_info\""}}, "event dropped"},
        {{{"raw", "2{\"user_info\":1}"}}, "not a list that starts with the event name"},
        {{{"raw", "2[5]"}}, "not a list that starts with the event name"},
        {{{"raw", "2/admin,[\"user_info\",{}]"}}, "namespace /admin"},
        {{{"raw", "9"}}, "unsupported Socket.IO packet type '9'"},
        {{{"raw", "2[\"user_info\",\"not an object\"]"}}, "user_info reply dropped: not an object"},
        {{{"raw", "2[\"surprise\",{}]"}}, "nobody listens to it"},
        {{{"raw", "2[\"user_info\",{\"userId\":\"" + std::string(70000, 'x') + "\"}]"}},
         "longer than 65536 bytes"},
        {{{"raw", "2" + std::string(100, '[') + std::string(100, ']')}}, "event dropped"},
        // Handshake packets once the session is up, and replies to nothing this side asked for.
        {{{"frame", R"(0{"sid":"again","pingInterval":1,"pingTimeout":1})"}},
         "open packet dropped: the session is already open"},
        {{{"raw", R"(0{"sid":"again"})"}}, "connect packet dropped: already connected"},
        {{{"raw", "30[{}]"}}, "acknowledgement dropped: a reply to a request never sent (id \"0\")"},
        {{{"raw", R"(2["game_session",{"id":"evil"}])"}}, "game_session reply dropped: not asked for"},
        {{{"raw", R"(2["init_session",{"accessToken":"evil"}])"}},
         "init_session reply dropped: not asked for"},
        // Bytes go out as an event with a placeholder, then a binary frame: both are dropped.
        {{{"emit", "user_info"}, {"binary", "00ff10"}},
         "packet dropped: binary attachments are not supported"},
        {{{"emit", "user_info"}, {"binary", "00ff10"}}, "binary frame dropped: 3 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Two cases expect the same text, so the earlier warning must be gone before the next
        // packet is sent.
        log.Clear();
        server.Command(c.command, pump);
        EXPECT_TRUE(Until([&] { return log.Contains(c.logged, Engine::LogLevel::Warning); }, 5));
    }
    // The connection stayed up the whole time, kept its session and token, and still works.
    EXPECT_TRUE(logger->IsConnected());
    // The forged replies carried the id "evil" and the token "evil"; neither was taken over.
    EXPECT_EQ(logger->SessionId(), "session-1");
    EXPECT_EQ(logger->Pref().AccessToken, "token-from-server");
    server.Command({{"emit", "user_info"}, {"data", {{"userId", "u1"}}}}, pump);
    // The count covers the whole test: exactly 1 means this good record got through and none of
    // the bad user_info packets above raised the notice.
    EXPECT_TRUE(Until([&] { return users == 1; }));
    // Waits only 0.1 s, since here the expected result is that no disconnect is reported.
    EXPECT_FALSE(server.WaitFor([](const json& j) { return j.contains("disconnect"); }, pump, 0.1));

    // A frame past what the connection takes at all closes it; the channel reconnects.
    server.Command({{"raw", "2[\"user_info\",\"" + std::string(1100000, 'y') + "\"]"}}, pump);
    // About 1.1 million bytes. The 70000-byte packet above was over the packet limit and only
    // dropped; this one ends the connection.
    EXPECT_TRUE(server.WaitFor([](const json& j) { return j.contains("disconnect"); }, pump));
    Next("init_session");
    EXPECT_TRUE(Until([&] { return logger->HasSession(); }));
    // A new id shows that this is a fresh session and not the old one carried on.
    EXPECT_EQ(logger->SessionId(), "session-2");
}

// A peer that breaks the handshake: each try is logged with why and dropped, and the channel keeps
// trying with its back-off.
TEST_F(SocketChannel, AHostileHandshakeIsLoggedAndTriedAgain) {
    // A valid open packet, for the cases that go wrong only after it.
    const std::string open = R"(0{"sid":"h","upgrades":[],"pingInterval":1000,"pingTimeout":2000})";
    // A script is the list of what the server does on a new connection: a string is sent as a
    // frame, an object such as {"close", 1000} is an action. In the frames, "1" is an Engine.IO
    // close, and "40", "42" and "44" are a Socket.IO connect, event and connect error.
    struct Case {
        json script;
        const char* logged;
    } cases[] = {
        {{R"(0{"sid":"h","pingInterval":1e300,"pingTimeout":2000})"},
         "pingInterval 1e+300 is not a whole number"},
        {{R"(0{"sid":"h","pingInterval":1000,"pingTimeout":0})"}, "pingTimeout 0 is not a whole number"},
        {{R"(0{"sid":"h","pingInterval":4000000000,"pingTimeout":2000})"}, "pingInterval 4000000000 is not"},
        {{R"(0{"sid":"h","pingInterval":"soon"})"}, "cannot connect (the server's open packet is unusable)"},
        {{open, "1"}, "cannot connect (closed by the server)"},
        {{open, R"(44{"message":"go away"})"}, R"(cannot connect (refused: {"message":"go away"}))"},
        {{open, {{"close", 1000}}}, "cannot connect (closed (1000)"},
        {{open, {{"abort", true}}}, "cannot connect (closed (1006)"},
        {{"40", "1"}, "connect packet dropped: before the open packet"},
        {{open, R"(42["init_session",{}])", "1"}, "event dropped: before the connection"},
    };
    Engine::Log::Capture log;
    // Must be in place before Start, or the first try would meet the normal server.
    server.Command({{"script", cases[0].script}}, pump);
    // With waits of 0.1 s at most, the 5 s given to each case leave room for many tries.
    Start([](ServerLogger& l) { l.maxRetrySeconds = 0.1; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        server.Command({{"script", c.script}}, pump);
        // The retries go on while the script changes. Clearing after the change is fine because
        // each new try meets the same script and logs its reason again.
        log.Clear();
        EXPECT_TRUE(Until([&] { return log.Contains(c.logged, Engine::LogLevel::Warning); }, 5));
        // None of these scripts may leave the channel connected, not even for a moment after the
        // warning.
        EXPECT_FALSE(logger->IsConnected());
    }
    // Back to a real server: the channel connects as usual.
    server.Command({{"script", nullptr}}, pump);
    // The retry loop is still alive after all the failures and needs no restart.
    EXPECT_TRUE(Until([&] { return logger->HasSession(); }));
    // Among the scripted tries, the client did send its own connect packet "40". A limit of 0 s
    // accepts only what the server has reported by now.
    EXPECT_TRUE(server.WaitFor([](const json& j) { return j.value("script_got", "") == "40"; }, pump, 0));
}

// A server that stops reading: once a connection's queue holds more than the channel takes in, the
// connection is given up and the event that did not go out waits in the cache.
TEST_F(SocketChannel, AServerThatStopsReadingIsLeftBeforeItsQueueGrows) {
    // The script plays a full handshake, with both replies, so that the client gets a session, and
    // then stops reading. The ping times of 60 s keep a ping timeout from ending the connection
    // first.
    server.Command({{"script",
                     {R"(0{"sid":"s","pingInterval":60000,"pingTimeout":60000})",
                      R"(40{"sid":"s"})",
                      R"(42["init_session",{}])",
                      R"(42["game_session",{"id":"s1"}])",
                      {{"stall", true}}}}},
                   pump);
    Engine::Log::Capture log;
    Start();
    ASSERT_TRUE(Until([&] { return logger->HasSession(); }));
    const std::string blob(16 * 1024, 'x');
    // One event of 16 KiB per frame. The limit of 4000 rounds, 62.5 MiB in all, ends the test if
    // the channel does not give up by itself.
    for (int i = 0; i < 4000 && logger->IsConnected(); ++i) {
        logger->Log("big", {"blob", blob});
        pump();
    }
    EXPECT_FALSE(logger->IsConnected());
    // The reason is checked as well, since a connection lost for another cause would also end the
    // loop.
    EXPECT_TRUE(log.Contains("connection lost (the server is not reading (", Engine::LogLevel::Warning));
    // Only the refused event is cached. The loop stops once the connection is gone, and the events
    // already handed over are not put back.
    EXPECT_EQ(logger->Cache().size(), 1u);
}

// An offline run keeps the newest 500 events; the drops are counted and logged now and then, not per
// event, and what is kept goes out in order once a session is acknowledged.
TEST_F(SocketChannel, TheOfflineCacheKeepsTheNewestEventsAndCountsTheDropped) {
    Engine::Log::Capture log;
    Start();
    // No frame runs in this loop, so all 650 events are logged offline: 650 less 500 makes 150
    // dropped, e0 to e149, and e150 is now the oldest.
    for (int i = 0; i < 650; ++i) logger->Log("e" + std::to_string(i), {"n", i});
    EXPECT_EQ(logger->Cache().size(), ServerLogger::kMaxCachedEvents);
    EXPECT_EQ(logger->CacheDropped(), 150u);
    EXPECT_EQ(logger->Cache().front().eventName, "e150");
    EXPECT_TRUE(log.Contains("dropped the oldest \"e0\" (1 dropped so far)", Engine::LogLevel::Warning));
    // One drop in a hundred is logged: the 1st and the 101st. The next line would come with the
    // 201st, so 150 drops give two lines.
    EXPECT_TRUE(log.Contains("dropped the oldest \"e100\" (101 dropped so far)", Engine::LogLevel::Warning));
    std::size_t dropLines = 0;
    for (const auto& line : log.Lines())
        dropLines += line.text.find("dropped the oldest") != std::string::npos;
    EXPECT_EQ(dropLines, 2u);
    for (int i = 150; i < 650; ++i) {
        const json e = Next("log");
        // ASSERT ends the loop at the first wrong name, where EXPECT would go on to report the
        // rest of the 500.
        ASSERT_EQ(e["eventName"], "e" + std::to_string(i));
    }
    // The flush is announced in one line that gives the number sent.
    EXPECT_TRUE(log.Contains("sending 500 events kept while offline"));
}

// Waking the logger raises the saved count by one launch, as the count of 1 on a clean kit shows.
// At the largest 32-bit value it must stay put and not wrap to a negative number.
TEST(ServerLoggerPref, ASavedLaunchCountAtTheLimitStaysThere) {
    TestSupport::CleanKit kit{"kt-socket-pref"};
    // Written before the component exists, because the saved record is read when it wakes.
    std::ofstream(kit.DataDir() / "TorvelSdk.RemotePref.json") << R"({"LaunchCount":2147483647})";
    Engine::GameObject& go = Engine::GameObject::Create("ServerLogger");
    go.SetActive(false);
    auto& logger = go.AddComponent<ServerLogger>();  // no address: only the saved record
    go.SetActive(true);
    EXPECT_EQ(logger.Pref().LaunchCount, INT32_MAX);
}

TEST_F(SocketChannel, ARefusedOrUnreachableServerIsRetriedWithBackOff) {
    // Plain ws:// leaves this machine only over TLS: refused once, no retries.
    {
        Engine::Log::Capture log;
        Engine::GameObject& go = Engine::GameObject::Create("remote");
        go.SetActive(false);
        auto& remote = go.AddComponent<ServerLogger>();
        remote.serverUrl = "ws://192.0.2.1:80";
        go.SetActive(true);
        // Logged as an error, while failures that are tried again are logged as warnings. It is
        // there right after waking, without a frame.
        EXPECT_TRUE(log.Contains("plain ws:// is allowed only to loopback hosts", Engine::LogLevel::Error));
        // RetryAt holds the time of the next planned try; empty means none is planned.
        EXPECT_FALSE(remote.Client()->RetryAt());
        // Removed so that only the second logger runs in the loop below.
        Engine::DestroyImmediate(go);
    }
    // A loopback port nobody listens on: each failed try doubles the wait, up to the cap.
    Engine::GameObject& go = Engine::GameObject::Create("closed");
    go.SetActive(false);
    auto& closed = go.AddComponent<ServerLogger>();
    closed.serverUrl = "ws://127.0.0.1:1";
    closed.firstRetrySeconds = 0.05;
    closed.maxRetrySeconds = 0.2;
    go.SetActive(true);
    std::vector<double> waits;
    // Collects the first five waits. RetryAt stays set over many frames, so a wait is taken only
    // when Attempts is above the number already collected; otherwise one wait would be recorded
    // several times, getting shorter each time.
    for (int i = 0; i < 400 && waits.size() < 5; ++i) {
        pump();
        if (auto at = closed.Client()->RetryAt();
            at && (waits.empty() || closed.Client()->Attempts() > static_cast<int>(waits.size())))
            waits.push_back(*at - Engine::Time::RealtimeSinceStartup());
    }
    ASSERT_EQ(waits.size(), 5u);
    // From 0.05 the wait doubles to 0.1 and 0.2; the next would be 0.4 and is held at the cap of
    // 0.2.
    const double expected[] = {0.05, 0.1, 0.2, 0.2, 0.2};
    // The tolerance is a little more than one 0.005 s frame.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(waits[i], expected[i], 0.006) << i;
}

// The facade's calls: nothing without an initialised kit or a connected client (the callback still
// hears), one reply per request otherwise.
TEST_F(SocketChannel, FacadeCallsAnswerNothingWithoutAClientAndOneReplyEachWithOne) {
    int nothing = 0;
    // Six calls, five of them with a callback, so each round adds 5 to the count. UpdateUserInfo
    // has no callback to tell.
    auto callAll = [&] {
        // A generic lambda, because each call answers with an optional of a different record type.
        auto none = [&](const auto& r) { nothing += r ? 0 : 1; };
        TorvelSdk::TorvelSdk::UpdateUserInfo({"k", "v"});
        TorvelSdk::TorvelSdk::GetMyUserInfo({"k"}, none);
        TorvelSdk::TorvelSdk::GetUserInfo("u", {"k"}, none);
        TorvelSdk::TorvelSdk::GetTopRank(1, 10, "k", none);
        TorvelSdk::TorvelSdk::GetNearbyMyRank(1, 2, 2, "k", none);
        TorvelSdk::TorvelSdk::GetMyRank(1, "k", none);
    };
    callAll();  // not initialised
    // Checked without pumping: with no client to ask, the callbacks run inside the calls.
    EXPECT_EQ(nothing, 5);
    TorvelSdk::Kit().isInitialized = true;
    callAll();  // initialised, no client
    EXPECT_EQ(nothing, 10);

    StartWithSession();
    std::vector<std::string> answers;
    TorvelSdk::TorvelSdk::GetTopRank(9, 25, "coins", [&](const std::optional<TorvelSdk::SCLeaderBoard>& r) {
        answers.push_back(r ? "board " + std::to_string(r->leaderBoardId) : "nothing");
    });
    // The count of 25 becomes the range from 0 to 25, and the single property name becomes a list
    // of one.
    EXPECT_EQ(Next("leader_board"),
              (json{{"leaderBoardId", 9}, {"from", 0}, {"to", 25}, {"properties", {"coins"}}}));
    // An empty property name gives an empty list, not a list holding an empty name. No reply is
    // sent to this request, so it is still open when the connection is dropped below.
    TorvelSdk::TorvelSdk::GetMyRank(9, "", [&](const std::optional<TorvelSdk::SCMyRank>& r) {
        answers.push_back(r ? "rank" : "nothing");
    });
    EXPECT_EQ(Next("my_rank"),
              (json{{"leaderBoardId", 9}, {"above", 0}, {"below", 0}, {"properties", json::array()}}));
    TorvelSdk::TorvelSdk::UpdateUserInfo({"level", 3});
    EXPECT_EQ(Next("update_property"),
              (json{{"keyValues", {{"level", "3"}}}, {"properties", json::array()}}));
    // Two replies for one request: the callback hears the first only.
    for (int i = 0; i < 2; ++i)
        server.Command({{"emit", "leader_board"}, {"data", {{"leaderBoardId", 9}}}}, pump);
    ASSERT_TRUE(Until([&] { return !answers.empty(); }));
    // Ten more frames give the second reply time to arrive, so that a repeated callback would be
    // seen.
    for (int i = 0; i < 10; ++i) pump();
    EXPECT_EQ(answers, std::vector<std::string>{"board 9"});
    // A drop before the reply answers nothing.
    server.Command({{"drop", true}}, pump);
    // The second answer belongs to the GetMyRank request, which was still waiting. The GetTopRank
    // callback was used up by its reply and is not called again.
    ASSERT_TRUE(Until([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.back(), "nothing");
}

TEST(WebSocketTransport, PlainAddressesOnlyOnLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"ws://127.0.0.1:8080", true}, {"ws://127.9.9.9", true},          {"ws://localhost:1", true},
        {"ws://[::1]:9", true},        {"wss://logs.example:443", true},  {"ws://10.0.0.1:80", false},
        {"ws://example.org", false},   {"ws://127.0.0.1.example", false}, {"http://127.0.0.1", false},
        {"not a url", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(TorvelSdk::Detail::WebSocketTransport::IsAllowedUrl(c.url, error), c.allowed) << c.url;
        // The message is filled exactly when the address is refused.
        EXPECT_EQ(error.empty(), c.allowed) << c.url;
    }
}

TEST(JsonEncoder, ListsOfValuesRoundTrip) {
    using TorvelSdk::JsonEncoder;
    using TorvelSdk::LogValue;
    // One value of each kind a list can hold. 5000000000 does not fit in 32 bits and needs the
    // 64-bit kind.
    const TorvelSdk::KeyValues values = {LogValue{},
                                         "text",
                                         7,
                                         5000000000LL,
                                         1.5,
                                         true,
                                         std::vector<int32_t>{1, 2},
                                         std::vector<std::string>{"a"}};
    const std::string text = JsonEncoder::Encode(values);
    EXPECT_EQ(text, R"([null,"text",7,5000000000,1.5,true,[1,2],["a"]])");
    const auto back = JsonEncoder::Decode(text);
    ASSERT_TRUE(back);
    // Encoding the decoded list again and comparing the text checks all its values at once.
    EXPECT_EQ(JsonEncoder::Encode(*back), text);
    // Game text that is not UTF-8 goes out with U+FFFD for the bad byte instead of throwing.
    EXPECT_EQ(JsonEncoder::Encode({std::string("ore\xff")}), "[\"ore\xef\xbf\xbd\"]");
    // The text does not say how wide a number is; the decoder picks by size, so 7 comes back as
    // 32-bit and 5000000000 as 64-bit.
    EXPECT_TRUE(std::holds_alternative<int32_t>((*back)[2].Get()));
    EXPECT_TRUE(std::holds_alternative<int64_t>((*back)[3].Get()));
    std::string error;
    // In turn: an object at the top, an object in a list, an inner list of mixed kinds, text that
    // breaks off, and lists nested too deep. Each must return nothing and say why.
    for (const char* bad : {"{}", "[{}]", "[[1,\"a\"]]", "[1,",
                            "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]"
                            "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"}) {
        EXPECT_FALSE(JsonEncoder::Decode(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// ---------------------------------------------------------------- wss://

// A certificate authority and server certificates made with the openssl command once per run, in a
// temporary folder: "kit" and "other" are signed by the authority for kit.test and other.test, "self"
// signs itself for kit.test.
class TestCertificates {
public:
    // Built on the first call and shared by all later ones. As a static it is destroyed when the
    // program ends, which removes the folder.
    static const TestCertificates& Get() {
        static const TestCertificates certs;
        return certs;
    }
    std::string Cert(const std::string& name) const { return (dir_ / (name + ".pem")).string(); }
    std::string Key(const std::string& name) const { return (dir_ / (name + ".key")).string(); }
    std::string Ca() const { return Cert("ca"); }

    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

private:
    TestCertificates() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kt-certs-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        // Opens a single quote that each use closes after the file name: d + "ca.key'" gives
        // '<folder>/ca.key'. The path stays one shell word even if it contains spaces.
        const std::string d = "'" + dir_.string() + "/";
        // -nodes leaves the keys without a passphrase, so openssl does not stop to ask for one.
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
        auto leaf = [&](const std::string& name, const std::string& host) {
            // Two steps: a key with a signing request, then a certificate signed by the authority.
            // The host name is put in the request as subjectAltName, and -copy_extensions carries
            // it over; without that option the signed certificate would lack it.
            return "openssl req -new" + key + " -keyout " + d + name + ".key' -out " + d + name +
                   ".csr' -subj /CN=" + host + " -addext subjectAltName=DNS:" + host +
                   " && openssl x509 -req -in " + d + name + ".csr' -CA " + d + "ca.pem' -CAkey " + d +
                   "ca.key' -set_serial " + std::to_string(++serial_) +
                   " -days 2 -copy_extensions copy -out " + d + name + ".pem'";
        };
        // The authority comes first because both leaf certificates are signed with its key. &&
        // stops at the first failure, whose status std::system then returns, and the braces let
        // one redirection silence the whole chain.
        const std::string cmd =
            "{ openssl req -x509" + key + " -keyout " + d + "ca.key' -out " + d +
            "ca.pem' -subj '/CN=Kit Test CA' && " + leaf("kit", "kit.test") + " && " +
            leaf("other", "other.test") + " && openssl req -x509" + key + " -keyout " + d +
            "self.key' -out " + d +
            "self.pem' -subj /CN=kit.test -addext subjectAltName=DNS:kit.test; } >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            throw std::runtime_error("openssl could not make the test certificates");
    }
    ~TestCertificates() {
        // With an error_code, remove_all reports a failed removal there and does not throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;
    // Raised before each use, so the two signed certificates get the numbers 2 and 3.
    int serial_ = 1;
};

// The same fixture with a server that presents the "kit" certificate.
struct SecureChannel : SocketChannel {
    SecureChannel()
        : SocketChannel(TestCertificates::Get().Cert("kit"), TestCertificates::Get().Key("kit")) {}
};

TEST_F(SecureChannel, ConnectsOverTlsToATrustedServerAndRoundTrips) {
    // rfind with position 0 can only match at the start, so this tests the prefix.
    ASSERT_EQ(server.Url().rfind("wss://127.0.0.1:", 0), 0u);
    Start([](ServerLogger& l) {
        l.caFile = TestCertificates::Get().Ca();
        l.tlsHostName = "kit.test";
    });
    EXPECT_EQ(Next("init_session")["appId"], 42);
    Next("game_session");
    ASSERT_TRUE(Until([&] { return logger->HasSession(); }));
    logger->Log("dig", {"depth", 12});
    // The parameters are a flat list here as well: ["depth", 12].
    EXPECT_EQ(Next("log"), (json{{"eventName", "dig"}, {"parameters", {"depth", 12}}}));
    std::string heard;
    logger->OnUserInfo.Add(this, [&](const TorvelSdk::SCUserInfo& r) { heard = r.userId; });
    server.Command({{"emit", "user_info"}, {"data", {{"userId", "u7"}}}}, pump);
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, "u7");
}

// A server whose certificate does not check out is refused with the reason, and tried again later with
// the usual bounded back-off; no Socket.IO session ever starts.
TEST(SecureChannelRefusal, CertificatesThatDoNotVerifyAreRefusedWithTheReason) {
    const TestCertificates& certs = TestCertificates::Get();
    struct Case {
        // The certificate the server presents. The expected reason for "self" stops after that
        // word because OpenSSL releases spell the rest differently.
        const char* served;
        std::string caFile;
        std::string hostName;
        const char* reason;
    } cases[] = {
        {"self", certs.Ca(), "kit.test", "the server's certificate does not verify: self"},
        {"other", certs.Ca(), "kit.test", "the server's certificate is not for kit.test"},
        // The system's trust store does not know the test authority.
        {"kit", "", "kit.test",
         "the server's certificate does not verify: unable to get local issuer certificate"},
        // Without a name set, the address's own host is the one checked.
        {"kit", certs.Ca(), "", "the server's certificate is not for 127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TestSupport::CleanKit kit{"kt-tls"};
        TestSupport::SocketServer server(certs.Cert(c.served), certs.Key(c.served));
        auto pump = [&] {
            kit.Runtime().Frame(0.005);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        Engine::Log::Capture log;
        Engine::GameObject& go = Engine::GameObject::Create("ServerLogger");
        go.SetActive(false);
        auto& logger = go.AddComponent<ServerLogger>();
        logger.serverUrl = server.Url();
        logger.caFile = c.caFile;
        logger.tlsHostName = c.hostName;
        logger.firstRetrySeconds = 0.05;
        logger.maxRetrySeconds = 0.1;
        go.SetActive(true);
        // Three tries show that a refusal does not end the retries; the 10 s limit keeps a stuck
        // case from hanging the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (logger.Client()->Attempts() < 3 && std::chrono::steady_clock::now() < end) pump();
        EXPECT_GE(logger.Client()->Attempts(), 3);
        EXPECT_TRUE(log.Contains(std::string("cannot connect (") + c.reason, Engine::LogLevel::Warning));
        ASSERT_TRUE(logger.Client()->RetryAt());
        // The time left until the next try may not exceed the cap of 0.1 s; the tiny extra allows
        // for rounding.
        EXPECT_LE(*logger.Client()->RetryAt() - Engine::Time::RealtimeSinceStartup(), 0.1 + 1e-6);
        EXPECT_FALSE(logger.IsConnected());
        // The server reports a "connect" when a Socket.IO session starts. A short wait of 0.05 s
        // must bring none.
        EXPECT_FALSE(server.WaitFor([](const json& j) { return j.contains("connect"); }, pump, 0.05));
    }
}

// A missing CA file is found on waking, before a frame has run. Unlike a certificate that does not
// verify, it is logged as an error and leaves no retry planned.
TEST(SecureChannelRefusal, AnUnreadableCaFileIsRefusedOnceAndNotRetried) {
    TestSupport::CleanKit kit{"kt-tls"};
    Engine::Log::Capture log;
    Engine::GameObject& go = Engine::GameObject::Create("ServerLogger");
    go.SetActive(false);
    auto& logger = go.AddComponent<ServerLogger>();
    logger.serverUrl = "wss://127.0.0.1:1";
    logger.caFile = (kit.DataDir() / "missing-ca.pem").string();
    go.SetActive(true);
    EXPECT_TRUE(log.Contains("cannot read the CA file", Engine::LogLevel::Error));
    EXPECT_FALSE(logger.Client()->RetryAt());
}

}  // namespace

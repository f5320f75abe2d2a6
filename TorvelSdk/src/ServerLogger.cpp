/*
 * Keeps one logical session with a game server over SocketIoClient and sends log events, property
 * changes and leaderboard requests through it. OnEnable loads the saved RemotePref, then builds
 * the client and registers its handlers once; Update drives it afterwards. Each connection starts
 * with CSInitSession; its reply triggers CSGameSession, and that reply sets sessionAcked_ and
 * releases the events held in cache_. Log sends directly only in that state and otherwise queues.
 * Replies to requests made with a callback are matched by order alone, through one queue per reply
 * type, and the queues are emptied when the connection ends.
 */
#include <TorvelSdk/ServerLogger.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <utility>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/JsonText.h>
#include <Engine/Platform/Paths.h>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/InstanceSlot.h>
#include <TorvelSdk/JsonEncoder.h>

namespace TorvelSdk {

namespace {

// The queue is swapped out before a callback runs, so a callback that asks again pushes into the
// emptied member and does not disturb this loop.
template <class T>
void AnswerNothing(std::deque<ReplyCallback<T>>& waiting) {
    for (auto& cb : std::exchange(waiting, {}))
        if (cb) cb(std::nullopt);
}

}  // namespace

ServerLogger* ServerLogger::INSTANCE() {
    return Detail::InstanceSlot<ServerLogger>().Get();
}

namespace {

// Builds a masked copy, so the caller's record keeps its real token. Only these two exact
// spellings match, at any depth, and an empty token stays as it is: {"accessToken":""} is logged
// unchanged, which shows that none was set.
nlohmann::json Masked(const nlohmann::json& v) {
    if (v.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, e] : v.items()) {
            const bool secret = (k == "accessToken" || k == "AccessToken") && e.is_string() &&
                                !e.get_ref<const std::string&>().empty();
            out[k] = secret ? nlohmann::json("***") : Masked(e);
        }
        return out;
    }
    if (v.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(Masked(e));
        return out;
    }
    return v;
}

}  // namespace

std::string ServerLogger::Redacted(const nlohmann::json& j) {
    return Masked(j).dump();
}

// ---------------------------------------------------------------- lifecycle

void ServerLogger::Awake() {
    Detail::InstanceSlot<ServerLogger>() = this;
}

// The handlers inside client_ capture this, so the client is released together with the object.
// Waiting callbacks get their empty answer first.
void ServerLogger::OnDestroy() {
    FailWaiting();
    client_.reset();
}

void ServerLogger::OnEnable() {
    // client_ doubles as the mark for "already set up". A later enable skips this whole block, so
    // the launch is counted once and no handler is registered twice.
    if (!client_) {
        // First enable: the saved record, one more launch.
        const std::filesystem::path path =
            prefPath.empty() ? Engine::Paths::PersistentDataPath() / "TorvelSdk.RemotePref.json"
                             : std::filesystem::path(prefPath);
        // The resolved path is written back because SavePref writes to prefPath.
        prefPath = path.string();
        if (auto text = Engine::Paths::ReadFile(path)) {
            std::string error;
            try {
                auto j = Engine::Json::ParseBounded(*text, Engine::Json::kMaxDepth, &error);
                if (!j) throw std::runtime_error(error);
                // Filled as a local first: a throw halfway leaves pref_ untouched instead of half
                // read. SavePref below then replaces the unreadable file.
                RemotePref read;
                Engine::Json::Read(*j, read);
                pref_ = std::move(read);
            } catch (const std::exception& e) {
                Engine::Log::Warning("ServerLogger: {} is unreadable, starting afresh: {}", prefPath,
                                     e.what());
            }
        }
        // The count comes from a file: one at the 32-bit limit stays there rather than overflowing.
        if (pref_.LaunchCount < INT32_MAX) ++pref_.LaunchCount;
        SavePref();

        SocketIoClient::Settings s;
        s.url = serverUrl;
        s.firstRetrySeconds = firstRetrySeconds;
        s.maxRetrySeconds = maxRetrySeconds;
        s.maxMessageBytes = maxMessageBytes;
        s.caFile = caFile;
        s.tlsHostName = tlsHostName;
        client_ = std::make_unique<SocketIoClient>(std::move(s));
        // Runs on every connection, reconnects included. Replies owed by the previous connection
        // no longer count, so gameSessionsAsked_ starts again at zero, and initAsked_ is set only
        // if the request went out.
        client_->On(SocketEventType::Connected, [this](const nlohmann::json&) {
            CSInitSession init;
            init.accessToken = pref_.AccessToken;
            init.platform = platform;
            init.version = AppUtils::GetAppVersion();
            init.advertId = advertId;
            init.remoteConfigId = pref_.RemoteConfigId;
            init.launchCount = pref_.LaunchCount;
            init.appId = appId;
            init.properties = sessionProperties;
            gameSessionsAsked_ = 0;
            initAsked_ = Send(init);
        });
        // With sessionAcked_ cleared, Log goes back to filling cache_. Replies owed by the lost
        // connection are not coming, so their callers are told now.
        client_->On(SocketEventType::Disconnected, [this](const nlohmann::json&) {
            sessionAcked_ = false;
            FailWaiting();
        });
        // The exchange clears the mark while testing it, so one request admits one reply. An empty
        // token in the reply keeps the saved one, whereas the user info is replaced outright.
        Listen<SCInitSession>([this](const SCInitSession& r) {
            if (!std::exchange(initAsked_, false))
                return Engine::Log::Warning("ServerLogger: init_session reply dropped: not asked for");
            if (!r.accessToken.empty()) pref_.AccessToken = r.accessToken;
            pref_.UserInfo = r.userInfo;
            SavePref();
            SendGameSession();
        });
        // Focus and pause changes send this request too, so several can be under way at once;
        // hence a counter rather than a flag. Two requests admit two replies, and a third is
        // dropped.
        Listen<SCGameSession>([this](const SCGameSession& r) {
            if (gameSessionsAsked_ == 0)
                return Engine::Log::Warning("ServerLogger: game_session reply dropped: not asked for");
            --gameSessionsAsked_;
            sessionId_ = r.id;
            sessionAcked_ = true;
            // An event leaves the cache only once its send is accepted. If the connection fails
            // midway, that event and those behind it stay, in order, for the next acknowledged
            // session.
            if (!cache_.empty())
                Engine::Log::Info("ServerLogger: sending {} events kept while offline", cache_.size());
            while (!cache_.empty() && SendLog(cache_.front())) cache_.pop_front();
        });
        // Gives the reply to the oldest waiting callback. The callback is taken off the queue
        // before it runs, so it can ask again without meeting its own entry. With nobody waiting,
        // the record reaches only the event raised before this call.
        auto answer = [](auto& waiting, const auto& record) {
            if (waiting.empty()) return;
            auto cb = std::move(waiting.front());
            waiting.pop_front();
            if (cb) cb(record);
        };
        Listen<SCLeaderBoard>([this, answer](const SCLeaderBoard& r) {
            OnLeaderBoard.Raise(r);
            answer(waitingLeaderBoard_, r);
        });
        Listen<SCMyRank>([this, answer](const SCMyRank& r) {
            OnMyRank.Raise(r);
            answer(waitingMyRank_, r);
        });
        Listen<SCUserInfo>([this, answer](const SCUserInfo& r) {
            OnUserInfo.Raise(r);
            answer(waitingUserInfo_, r);
        });
        // These three have no callback queue; their records are delivered through the events
        // alone.
        Listen<SCRangeBoard>([this](const SCRangeBoard& r) { OnRangeBoard.Raise(r); });
        Listen<SCRankNotify>([this](const SCRankNotify& r) { OnRankNotify.Raise(r); });
        Listen<SCUpdateRank>([this](const SCUpdateRank& r) { OnUpdateRank.Raise(r); });
    }
    // The client exists even without an address but stays closed, so Emit returns false: events
    // collect in cache_ and requests report failure.
    if (serverUrl.empty()) {
        Engine::Log::Warning("ServerLogger: no server address; the channel stays closed");
        return;
    }
    client_->Open(Engine::Time::RealtimeSinceStartup());
}

// Close raises Disconnected only from a live connection, so the same resets are repeated here and
// do not depend on that. Going over them twice does no harm.
void ServerLogger::OnDisable() {
    if (client_) client_->Close();
    sessionAcked_ = false;
    FailWaiting();
}

// The time is advanced before Poll, so a game session sent from a handler during this frame
// reports the current total.
void ServerLogger::Update() {
    sessionTime_ += Engine::Time::UnscaledDeltaTime();
    if (client_) client_->Poll(Engine::Time::RealtimeSinceStartup());
}

// Gaining and losing focus are treated alike: both report the session time so far. Without a
// connection nothing is sent or counted.
void ServerLogger::OnApplicationFocus(bool) {
    SendGameSession();
}

void ServerLogger::OnApplicationPause(bool) {
    SendGameSession();
}

// ---------------------------------------------------------------- sending

template <class T>
bool ServerLogger::Send(const T& record) {
    // Emit spreads a list into separate event arguments, so the record is wrapped in a list of one
    // to arrive as a single object.
    return client_ && client_->Emit(T::kEventIO.Name, nlohmann::json::array({Engine::Json::Write(record)}));
}

// Needs client_ to exist already. The name to listen for comes from the record type, and only the
// first argument of the event is read.
template <class T>
void ServerLogger::Listen(std::function<void(const T&)> handle) {
    client_->On(T::kEventIO.Name, [handle = std::move(handle)](const nlohmann::json& args) {
        if (args.empty() || !args.front().is_object()) {
            Engine::Log::Warning("ServerLogger: {} reply dropped: not an object", T::kEventIO.Name);
            return;
        }
        // The record is read completely before the handler sees it, so a malformed reply is
        // dropped whole and changes no state.
        T record;
        try {
            Engine::Json::Read(args.front(), record);
        } catch (const std::exception& e) {
            Engine::Log::Warning("ServerLogger: {} reply dropped: {}", T::kEventIO.Name, e.what());
            return;
        }
        // Logged through Redacted because a reply can carry the access token.
        Engine::Log::Info("ServerLogger: {} {}", T::kEventIO.Name, Redacted(args.front()));
        handle(record);
    });
}

// The counter goes up only for a request that went out, since each count lets one reply through.
void ServerLogger::SendGameSession() {
    CSGameSession s;
    s.sessionTime = sessionTime_;
    s.launchCount = pref_.LaunchCount;
    s.sessionId = sessionId_;
    s.actions = actions_;
    if (Send(s)) ++gameSessionsAsked_;
}

// Sends one object holding the event name and the parameters, the latter as a flat list in the
// caller's order.
bool ServerLogger::SendLog(const EventCache& e) {
    return client_ && client_->Emit(Events::LOG, nlohmann::json::array(
                                                     {{{"eventName", e.eventName},
                                                       {"parameters", JsonEncoder::ToJson(e.parameters)}}}));
}

void ServerLogger::Log(std::string_view eventName, const KeyValues& parameters) {
    EventCache e{std::string(eventName), parameters};
    // Behind older cached events a new one waits its turn, so the server sees them in order.
    if (sessionAcked_ && cache_.empty() && SendLog(e)) return;
    // Also reached when SendLog itself fails, so an event caught by a breaking connection is kept
    // for the next session.
    cache_.push_back(std::move(e));
    if (cache_.size() > kMaxCachedEvents) {
        // Logged on the first drop and every hundredth after, with the count: an offline run would
        // otherwise log a line per event.
        if (++cacheDropped_ % 100 == 1)
            Engine::Log::Warning(
                "ServerLogger: more than {} events waiting; dropped the oldest \"{}\" ({} dropped "
                "so far)",
                kMaxCachedEvents, cache_.front().eventName, cacheDropped_);
        // Popped after the warning, which names the front event. One pop is enough, because a call
        // adds at most one event.
        cache_.pop_front();
    }
}

// The three fixed pairs come first, then the others in key order, with their values sent as text.
// A key that repeats a fixed one is appended as a further pair, not merged.
void ServerLogger::LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                                const std::map<std::string, std::string>& otherParameters) {
    KeyValues kv{"source", std::string(source), "revenue", revenue, "currency", std::string(currencyCode)};
    for (const auto& [k, v] : otherParameters) {
        kv.emplace_back(k);
        kv.emplace_back(v);
    }
    Log("ad_revenue", kv);
}

// The list alternates names and values: {"level", 5, "rank", 2} sets two properties. One bad item
// refuses the whole request before anything is sent. False therefore means either a malformed list
// or a request that could not go out.
bool ServerLogger::UpdateProperty(std::vector<std::string> properties, const KeyValues& keyValues) {
    CSUpdateProperty r;
    try {
        if (keyValues.size() % 2 != 0) throw std::invalid_argument("an odd number of items");
        for (std::size_t i = 0; i < keyValues.size(); i += 2)
            r.keyValues[KeyText(keyValues[i])] = PlainText(keyValues[i + 1]);
    } catch (const std::exception& e) {
        Engine::Log::Error("ServerLogger: update_property refused: {}", e.what());
        return false;
    }
    r.properties = std::move(properties);
    return Send(r);
}

// The result tells only whether the request went out; the board itself arrives later through
// OnLeaderBoard. The values are passed by position, and from and to share a type, so swapping them
// would still compile.
bool ServerLogger::GetLeaderBoard(int32_t leaderBoardId, int32_t from, int32_t to,
                                  std::vector<std::string> properties) {
    return Send(CSLeaderBoard{leaderBoardId, from, to, std::move(properties)});
}

bool ServerLogger::GetMyRank(int32_t leaderBoardId, int32_t above, int32_t below,
                             std::vector<std::string> properties) {
    return Send(CSMyRank{leaderBoardId, above, below, std::move(properties)});
}

bool ServerLogger::FetchRank(int32_t leaderBoardId, std::string userId) {
    return Send(CSFetchRank{leaderBoardId, std::move(userId)});
}

bool ServerLogger::GetRangeBoard(int32_t leaderBoardId, double startScore, bool startScoreInclusive,
                                 double endScore, bool endScoreInclusive, int32_t offset, int32_t count,
                                 std::vector<std::string> properties) {
    return Send(CSRangeBoard{leaderBoardId, startScore, startScoreInclusive, endScore, endScoreInclusive,
                             offset, count, std::move(properties)});
}

bool ServerLogger::GetUserInfo(std::string userId, std::vector<std::string> properties) {
    return Send(CSUserInfo{std::move(userId), std::move(properties)});
}

namespace {

// Queues the callback, sends; a request that cannot go out answers nothing at once.
template <class T, class F>
void Ask(std::deque<ReplyCallback<T>>& waiting, ReplyCallback<T> callback, F&& send) {
    waiting.push_back(std::move(callback));
    if (send()) return;
    ReplyCallback<T> cb = std::move(waiting.back());
    waiting.pop_back();
    if (cb) cb(std::nullopt);
}

}  // namespace

void ServerLogger::GetLeaderBoard(int32_t leaderBoardId, int32_t from, int32_t to,
                                  std::vector<std::string> properties,
                                  ReplyCallback<SCLeaderBoard> callback) {
    // Without a callback argument the inner call picks the overload that returns bool. Capturing
    // by reference is enough because Ask runs the lambda before it returns.
    Ask(waitingLeaderBoard_, std::move(callback),
        [&] { return GetLeaderBoard(leaderBoardId, from, to, std::move(properties)); });
}

void ServerLogger::GetMyRank(int32_t leaderBoardId, int32_t above, int32_t below,
                             std::vector<std::string> properties, ReplyCallback<SCMyRank> callback) {
    Ask(waitingMyRank_, std::move(callback),
        [&] { return GetMyRank(leaderBoardId, above, below, std::move(properties)); });
}

void ServerLogger::GetUserInfo(std::string userId, std::vector<std::string> properties,
                               ReplyCallback<SCUserInfo> callback) {
    Ask(waitingUserInfo_, std::move(callback),
        [&] { return GetUserInfo(std::move(userId), std::move(properties)); });
}

void ServerLogger::FailWaiting() {
    AnswerNothing(waitingLeaderBoard_);
    AnswerNothing(waitingMyRank_);
    AnswerNothing(waitingUserInfo_);
}

// A failed write is only logged, and the session goes on with pref_ in memory. OnEnable must have
// resolved prefPath before the first call.
void ServerLogger::SavePref() {
    // The access token is a credential: owner-only file.
    const auto result = Engine::Paths::WriteFileAtomic(prefPath, Engine::Json::Write(pref_).dump(),
                                                       Engine::Paths::kPrivateFilePerms);
    if (!result) Engine::Log::Warning("ServerLogger: cannot save {}: {}", prefPath, result.error);
}

}  // namespace TorvelSdk

#pragma once
// The socket session channel to the publisher's server (nothing in the game creates it).
//
// Enabled, it connects to `serverUrl` and keeps connecting. Each connection opens with "init_session";
// its reply stores the access token and user info and asks for a game session ("game_session"), whose
// reply gives the session id; the events logged while there was no acknowledged session then go out
// in order. Focus and pause changes send "game_session" with the session time so far. Requests send
// their record under its event name; each reply record raises its notice and answers the oldest
// waiting one-shot callback of its kind. Everything runs on the main thread, in Update.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>

#include <TorvelSdk/Loggers.h>
#include <TorvelSdk/SocketIoClient.h>
#include <TorvelSdk/SocketRecords.h>

namespace TorvelSdk {

template <class T>
using ReplyCallback = std::function<void(const std::optional<T>&)>;

class ServerLogger : public Engine::Behaviour, public ILogger {
public:
    // The enabled one of this run, or null.
    static ServerLogger* INSTANCE();

    // At most this many events wait for a session; past it the oldest is dropped.
    static constexpr std::size_t kMaxCachedEvents = 500;

    // Settings, read when it is enabled.
    std::string serverUrl;  // ws://127.0.0.1:port (loopback only) or wss://host[:port]
    int32_t platform = 0;   // this desktop build
    int32_t appId = 0;
    std::string advertId;
    std::vector<std::string> sessionProperties;
    double firstRetrySeconds = 1.0;
    double maxRetrySeconds = 30.0;
    std::size_t maxMessageBytes = 64 * 1024;
    // wss:// only: the CA file to trust instead of the system's store, and the name the server's
    // certificate must be for instead of the address's host (both empty: the usual checks).
    std::string caFile;
    std::string tlsHostName;
    // Where the saved record lives; empty: "TorvelSdk.RemotePref.json" in the persistent data folder.
    std::string prefPath;

    Engine::Event<const SCLeaderBoard&> OnLeaderBoard;
    Engine::Event<const SCMyRank&> OnMyRank;
    Engine::Event<const SCRangeBoard&> OnRangeBoard;
    Engine::Event<const SCRankNotify&> OnRankNotify;
    Engine::Event<const SCUpdateRank&> OnUpdateRank;
    Engine::Event<const SCUserInfo&> OnUserInfo;

    // ILogger: a "log" message {"eventName", "parameters"}; kept in order while there is no session.
    void Log(std::string_view eventName, const KeyValues& parameters) override;
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                      const std::map<std::string, std::string>& otherParameters) override;

    // Requests (sent at once; nothing when not connected).
    bool UpdateProperty(std::vector<std::string> properties, const KeyValues& keyValues);
    bool GetLeaderBoard(int32_t leaderBoardId, int32_t from, int32_t to, std::vector<std::string> properties);
    bool GetMyRank(int32_t leaderBoardId, int32_t above, int32_t below, std::vector<std::string> properties);
    bool FetchRank(int32_t leaderBoardId, std::string userId);
    bool GetRangeBoard(int32_t leaderBoardId, double startScore, bool startScoreInclusive, double endScore,
                       bool endScoreInclusive, int32_t offset, int32_t count,
                       std::vector<std::string> properties);
    bool GetUserInfo(std::string userId, std::vector<std::string> properties);

    // One-shot forms: the callback gets the next reply of its kind once, or nothing when the request
    // cannot go out, the connection drops before the reply or the logger goes away.
    void GetLeaderBoard(int32_t leaderBoardId, int32_t from, int32_t to, std::vector<std::string> properties,
                        ReplyCallback<SCLeaderBoard> callback);
    void GetMyRank(int32_t leaderBoardId, int32_t above, int32_t below, std::vector<std::string> properties,
                   ReplyCallback<SCMyRank> callback);
    void GetUserInfo(std::string userId, std::vector<std::string> properties,
                     ReplyCallback<SCUserInfo> callback);

    bool IsConnected() const { return client_ && client_->IsConnected(); }
    bool HasSession() const { return sessionAcked_; }
    const std::string& SessionId() const { return sessionId_; }
    float SessionTime() const { return sessionTime_; }
    const std::deque<EventCache>& Cache() const { return cache_; }
    // Events dropped from the full cache this run.
    std::size_t CacheDropped() const { return cacheDropped_; }
    const RemotePref& Pref() const { return pref_; }
    const SocketIoClient* Client() const { return client_.get(); }

    // The JSON text a reply is logged with: access tokens masked.
    static std::string Redacted(const nlohmann::json& j);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    template <class T>
    bool Send(const T& record);
    template <class T>
    void Listen(std::function<void(const T&)> handle);
    bool SendLog(const EventCache& e);
    void SendGameSession();
    void SavePref();
    void FailWaiting();

    std::unique_ptr<SocketIoClient> client_;
    RemotePref pref_;
    bool sessionAcked_ = false;
    std::string sessionId_;
    float sessionTime_ = 0;
    std::vector<int32_t> actions_;
    std::deque<EventCache> cache_;
    std::size_t cacheDropped_ = 0;
    // What this connection has asked for and not had answered: a reply to nothing is dropped.
    bool initAsked_ = false;
    int gameSessionsAsked_ = 0;
    std::deque<ReplyCallback<SCLeaderBoard>> waitingLeaderBoard_;
    std::deque<ReplyCallback<SCMyRank>> waitingMyRank_;
    std::deque<ReplyCallback<SCUserInfo>> waitingUserInfo_;
};

}  // namespace TorvelSdk

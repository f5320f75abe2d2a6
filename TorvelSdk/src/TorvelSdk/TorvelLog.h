#pragma once
// Client of the publisher's logging server: a stable client id, a server session, and reports sent as
// GET requests whose query carries typed values. Reports made before the session, or whose send failed,
// wait in a bounded in-memory queue sent one request at a time with bounded retries.
//
// Every path segment and every query value is escaped; query keys are sent as they are. A redirect
// from the server is taken only to an https base (or loopback http in development builds), at most
// kMaxRedirectsInARow times in a row. Requests time out (the HTTP client's time-outs) and then count
// as no reply. A reply that is not JSON is logged and, for reports, not sent again (the server has it).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Core/Component.h>
#include <Engine/Events/Event.h>
#include <Engine/Platform/Http.h>

#include <TorvelSdk/LogValue.h>
#include <TorvelSdk/ServerData.h>

namespace TorvelSdk {

struct Response {
    int32_t status = 0;
    std::string message;
};

struct SessionStartResponse : Response {
    static constexpr int32_t STATUS_OK = 0;
    static constexpr int32_t STATUS_REDIRECT = 1;
    static constexpr int32_t STATUS_DISABLE_LOG = 2;
    static constexpr int32_t STATUS_DISABLE_LOG_WITH_DATA = 3;
    std::string sessionId, baseUrl, dateInstall, configId, data;
};

template <class T>
struct GetPropertiesResponse : Response {
    T clientData{};
};

// The server's data text read as a record.
struct ServerConfig {
    int32_t testInt = 34;
    std::string testStr = "hello34";
    static ServerConfig& CONFIG();
    static Engine::Event<>& eventLoadConfigComplete();
};

// Missing fields keep their defaults; a field of the wrong type, a fraction or an integer out of range
// throws Engine::Json::FieldError naming the key, and the record is left as it was.
void from_json(const nlohmann::json& j, Response& r);
void from_json(const nlohmann::json& j, SessionStartResponse& r);
void from_json(const nlohmann::json& j, ServerConfig& c);
void to_json(nlohmann::json& j, const ServerConfig& c);
template <class T>
void from_json(const nlohmann::json& j, GetPropertiesResponse<T>& r) {
    from_json(j, static_cast<Response&>(r));
    if (j.contains("clientData") && !j.at("clientData").is_null()) j.at("clientData").get_to(r.clientData);
}

// A reply body as a JSON object, or nothing (not JSON, nested too deep, not an object) with the reason.
std::optional<nlohmann::json> ParseReply(std::string_view body, std::string* error = nullptr);
// A reply's status when it reads (a whole number in range, or absent: 0); nothing otherwise.
std::optional<int32_t> ReadReplyStatus(const nlohmann::json& body, std::string* error = nullptr);

// What the HTTP worker made of a reply body.
struct ParsedReply {
    std::optional<nlohmann::json> body;
    std::string error;
};

struct UrlEntry {
    std::string url;
    int32_t retryCount = 0;
};

class TorvelLog : public Engine::Behaviour {
public:
    static constexpr std::string_view kClientIdAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr int kClientIdLength = 24;
    static constexpr double kSessionRetrySeconds = 30;
    static constexpr double kQueueRetrySeconds = 5;
    static constexpr int kMaxRetries = 5;
    static constexpr int kMaxRedirectsInARow = 3;
    static constexpr std::size_t kMaxQueued = 500;
    static constexpr std::string_view kVerboseToken = "kelp";
    static constexpr std::string_view kKeyClientId = "TorvelSdk.Log.clientId";
    static constexpr std::string_view kKeyDateInstall = "TorvelSdk.Log.dateInstall";
    static constexpr std::string_view kKeyConfigId = "TorvelSdk.Log.configId";
    static constexpr std::string_view kKeyData = "TorvelSdk.Log.data";

    // ---- static operations on the live instance
    // Destroys an existing client's object, then creates the persistent object "TorvelLog" with a new
    // client, which opens its session at once.
    static void Init();
    static TorvelLog* Instance();
    static void Log(std::string_view eventName, const KeyValues& keyValues);
    static void SetProperties(const KeyValues& keyValues);
    // `done` gets the reply, or nothing on failure.
    template <class T>
    static void GetProperties(std::function<void(std::optional<GetPropertiesResponse<T>>)> done,
                              const std::vector<std::string>& keys);
    static std::string GetConfigId();
    static std::string GetData();
    // The stored data text read as T; `defaultValue` when it is empty or cannot be read.
    template <class T>
    static T GetData(T defaultValue);
    static int32_t GetAppVersion();

    // ---- state (read by tests and tools)
    const std::string& BaseUrl() const { return baseUrl_; }
    const std::string& SessionId() const { return sessionId_; }
    const std::string& ClientId() const { return clientId_; }
    const std::string& ConfigId() const { return configId_; }
    const std::string& DateInstall() const { return dateInstall_; }
    const std::string& Data() const { return data_; }
    const std::string& AppToken() const { return appToken_; }
    bool DisableLog() const { return disableLog_; }
    bool ProcessPending() const { return processPending_; }
    const std::deque<UrlEntry>& PendingRequests() const { return pending_; }
    // Scaled time at which the session start or the queue runs again, if one is waiting.
    std::optional<double> SessionRetryAt() const { return sessionRetryAt_; }
    std::optional<double> QueueRetryAt() const { return queueRetryAt_; }

    // Set before the client wakes (tests); the default is true.
    static void SetAutoStartForNextClient(bool autoStart);
    void StartSession();
    void ProcessQueue();
    void SendLog(std::string_view eventName, const KeyValues& keyValues);
    void SendProperties(const KeyValues& keyValues);
    void RequestProperties(std::function<void(std::optional<nlohmann::json>)> done,
                           const std::vector<std::string>& keys);

protected:
    void Awake() override;
    void Update() override;

private:
    enum class Outcome { Reply, NoReply, BadBody };
    using ReplyHandler = std::function<void(Outcome, const nlohmann::json*)>;

    void Request(std::string url, ReplyHandler onReply);
    std::string Url(std::string_view path, std::string_view query) const;
    std::string SegmentPath(std::initializer_list<std::string_view> segments) const;
    void OnSessionReply(Outcome outcome, const nlohmann::json* body);
    void RetrySessionLater();
    bool TakeRedirect(const std::string& baseUrl);
    void TakeServerTexts(const SessionStartResponse& reply);
    // Where the data text being read came from: only the server's own answer raises the "loaded" event.
    enum class DataSource { Stored, Server };
    void LoadServerData(DataSource source);
    void Enqueue(UrlEntry entry);
    bool Verbose() const;

    std::string baseUrl_;
    std::string sessionId_;
    std::string clientId_;
    std::string dateInstall_;
    std::string configId_ = "default";
    std::string data_;
    std::string appToken_;
    int32_t appVersion_ = 1;
    int32_t platform_ = 4;
    bool autoStart_ = true;
    bool processPending_ = false;
    bool disableLog_ = false;
    bool sessionRequestInFlight_ = false;
    int redirectsInARow_ = 0;
    std::deque<UrlEntry> pending_;
    std::optional<double> sessionRetryAt_;
    std::optional<double> queueRetryAt_;
    std::shared_ptr<Engine::IHttpClient> http_;
};

template <class T>
void TorvelLog::GetProperties(std::function<void(std::optional<GetPropertiesResponse<T>>)> done,
                              const std::vector<std::string>& keys) {
    TorvelLog* self = Instance();
    if (!self) {
        if (done) done(std::nullopt);
        return;
    }
    self->RequestProperties(
        [done = std::move(done)](std::optional<nlohmann::json> body) {
            if (!done) return;
            if (!body) return done(std::nullopt);
            std::optional<GetPropertiesResponse<T>> reply;
            try {
                reply = body->template get<GetPropertiesResponse<T>>();
            } catch (const std::exception& e) {
                Engine::Log::Error("TorvelLog: unreadable properties reply: {}", e.what());
            }
            done(std::move(reply));
        },
        keys);
}

template <class T>
T TorvelLog::GetData(T defaultValue) {
    return ReadServerData<T>(GetData(), std::move(defaultValue));
}

}  // namespace TorvelSdk

/*
 * Sends game events and properties to a logging server as GET requests and takes the game's server
 * configuration from the reply to the session start. Awake restores the stored ids and
 * configuration and may start a session; until a session id arrives, reports wait in pending_ as
 * finished URLs. A good session reply stores the server's texts, loads the configuration and
 * starts the queue, which sends one report at a time. Update fires the two retry timers, one for
 * the session start and one for the queue. Once a reply has set disableLog_, new reports are
 * dropped and the queue stands still.
 */
#include <TorvelSdk/TorvelLog.h>

#include <any>
#include <stdexcept>
#include <utility>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/CryptoRandom.h>
#include <Engine/Platform/JsonText.h>
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/Kit.h>

namespace TorvelSdk {

using Engine::PlayerPrefs;
using nlohmann::json;

namespace {

// Draws bytes until the id is full, so it may use more bytes than the id has characters. Byte 37
// picks index 1 and byte 251 picks index 35, while bytes 252 to 255 are thrown away.
std::string NewClientId() {
    constexpr auto& alphabet = TorvelLog::kClientIdAlphabet;
    // 252 is the largest multiple of 36 below 256: drawing again above it keeps every character equally
    // likely.
    constexpr unsigned kLimit = 256 - 256 % alphabet.size();
    std::string id;
    while (id.size() < static_cast<std::size_t>(TorvelLog::kClientIdLength)) {
        const unsigned b = Engine::CryptoRandom::NextByte();
        if (b < kLimit) id += alphabet[b % alphabet.size()];
    }
    return id;
}

// Removes all trailing slashes because Url adds one of its own: "host/api//" becomes "host/api",
// and a text made only of slashes becomes empty.
std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

// ---- records
// Server replies are read strictly: a status or text of the wrong type, a fraction, a number out of range
// or null makes the reply unreadable instead of being converted into some other status. Fields the server
// adds are ignored (not warned: the peer may be newer).

void from_json(const json& j, Response& r) {
    // Fields go into a copy that is moved back at the end, so a read that throws leaves the
    // caller's reply as it was.
    Response read = r;
    Engine::Json::Fields f(j, "reply");
    f.Read("status", read.status);
    f.Read("message", read.message);
    r = std::move(read);
}

void from_json(const json& j, SessionStartResponse& r) {
    SessionStartResponse read = r;
    // The cast picks the overload for Response. Without it this function would call itself without
    // end.
    from_json(j, static_cast<Response&>(read));
    Engine::Json::Fields f(j, "reply");
    f.Read("sessionId", read.sessionId);
    f.Read("baseUrl", read.baseUrl);
    f.Read("dateInstall", read.dateInstall);
    f.Read("configId", read.configId);
    f.Read("data", read.data);
    r = std::move(read);
}

void from_json(const json& j, ServerConfig& c) {
    ServerConfig read = c;
    Engine::Json::Fields f(j, "data");
    f.Read("testInt", read.testInt);
    f.Read("testStr", read.testStr);
    c = std::move(read);
}

// Accepts only an object: a body such as [1] parses well but still comes back as nullopt, with the
// kind that was found in the error text.
std::optional<json> ParseReply(std::string_view body, std::string* error) {
    std::optional<json> parsed = Engine::Json::ParseBounded(body, Engine::Json::kMaxDepth, error);
    if (parsed && !parsed->is_object()) {
        if (error) *error = fmt::format("expected an object, found {}", Engine::Json::KindOf(*parsed));
        parsed.reset();
    }
    return parsed;
}

// Turns the exception of a strict read into nullopt and a text, so that SendLog can tell an
// unreadable status from a real one.
std::optional<int32_t> ReadReplyStatus(const json& body, std::string* error) {
    try {
        return body.get<Response>().status;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

void to_json(json& j, const ServerConfig& c) {
    j = json{{"testInt", c.testInt}, {"testStr", c.testStr}};
}

// The reference points into the kit's state. LoadServerData assigns over that object, so a
// reference kept by a caller shows the new values after a load.
ServerConfig& ServerConfig::CONFIG() {
    return Kit().serverConfig;
}
Engine::Event<>& ServerConfig::eventLoadConfigComplete() {
    return Kit().serverConfigLoaded;
}

// ---- statics

void TorvelLog::Init() {
    // A second Init replaces the component. Awake of the new one registers itself in the kit, and
    // replies meant for the old one end at the Ref check in Request.
    if (TorvelLog* old = Instance()) Engine::Destroy(old->GetGameObject());
    Engine::GameObject& go = Engine::GameObject::Create("TorvelLog");
    go.AddComponent<TorvelLog>();
}

TorvelLog* TorvelLog::Instance() {
    return Kit().log.Get();
}

void TorvelLog::Log(std::string_view eventName, const KeyValues& keyValues) {
    if (TorvelLog* self = Instance()) self->SendLog(eventName, keyValues);
}

void TorvelLog::SetProperties(const KeyValues& keyValues) {
    if (TorvelLog* self = Instance()) self->SendProperties(keyValues);
}

// Also answers when no component exists, from the stored id and with the same "default" fallback
// that Awake uses.
std::string TorvelLog::GetConfigId() {
    if (TorvelLog* self = Instance()) return self->configId_;
    const std::string stored = PlayerPrefs::GetString(kKeyConfigId);
    return stored.empty() ? "default" : stored;
}

std::string TorvelLog::GetData() {
    if (TorvelLog* self = Instance()) return self->data_;
    return PlayerPrefs::GetString(kKeyData);
}

int32_t TorvelLog::GetAppVersion() {
    return AppUtils::VersionCodeOr1(Engine::AppInfo::Version(), Kit().abTestId);
}

// Awake copies this flag, so it affects the next component to be created and not the one already
// running.
void TorvelLog::SetAutoStartForNextClient(bool autoStart) {
    Kit().logAutoStart = autoStart;
}

// ---- start

void TorvelLog::Awake() {
    KitState& kit = Kit();
    // From here on the static functions find this component through Instance.
    kit.log = this;
    Engine::DontDestroyOnLoad(GetGameObject());
    platform_ = 4;
    autoStart_ = kit.logAutoStart;
    // The kit's own client when the platform gives one (tests, tools), else the runtime's.
    http_ = kit.platform.http ? kit.platform.http : Engine::RuntimeHttpClient();

    clientId_ = PlayerPrefs::GetString(kKeyClientId);
    // The id is drawn once and stored, so later runs report as the same client.
    if (clientId_.empty()) {
        clientId_ = NewClientId();
        PlayerPrefs::SetString(kKeyClientId, clientId_);
    }
    dateInstall_ = PlayerPrefs::GetString(kKeyDateInstall);
    configId_ = PlayerPrefs::GetString(kKeyConfigId);
    if (configId_.empty()) configId_ = "default";
    data_ = PlayerPrefs::GetString(kKeyData);
    // Needs configId_ and data_ from the lines above. It puts the last stored configuration in
    // force before any reply arrives, and without raising the loaded event.
    LoadServerData(DataSource::Stored);

    const TorvelConfig& config = TorvelConfig::CONFIG();
    appToken_ = config.appToken;
    baseUrl_ = WithoutTrailingSlash(config.logBaseUrl);
    if (baseUrl_.empty()) Engine::Log::Warning("TorvelLog: no logging server configured (logBaseUrl)");
    // Worked out once per component: a later change of abTestId does not reach the version sent
    // with the session start.
    appVersion_ = GetAppVersion();
    // Comes last because the request is built from the token, address, version and ids set above.
    if (autoStart_) StartSession();
}

void TorvelLog::Update() {
    const double now = Engine::Time::Elapsed();
    // Each timer holds the time at which it is due and is empty when off. It is cleared before the
    // call, since the call may set a new time that clearing afterwards would lose.
    if (sessionRetryAt_ && now >= *sessionRetryAt_) {
        sessionRetryAt_.reset();
        StartSession();
    }
    if (queueRetryAt_ && now >= *queueRetryAt_) {
        queueRetryAt_.reset();
        ProcessQueue();
    }
}

bool TorvelLog::Verbose() const {
    return Engine::kDevelopmentBuild && appToken_ == kVerboseToken;
}

// ---- requests

std::string TorvelLog::SegmentPath(std::initializer_list<std::string_view> segments) const {
    // Segments are escaped one by one and joined with plain slashes. An empty segment in the
    // middle keeps its place: "log", "", "c" gives "log//c".
    std::string path;
    for (std::string_view s : segments) {
        if (!path.empty()) path += '/';
        path += Engine::PathEscape(s);
    }
    return path;
}

std::string TorvelLog::Url(std::string_view path, std::string_view query) const {
    std::string url = baseUrl_ + "/" + std::string(path);
    if (!query.empty()) url += "?" + std::string(query);
    return url;
}

// Every finished request ends in one of three outcomes: NoReply when the exchange failed, BadBody
// when the text is not a JSON object, and Reply otherwise. The handler gets a body pointer only
// with Reply, and it is valid only during the call.
void TorvelLog::Request(std::string url, ReplyHandler onReply) {
    if (Verbose()) Engine::Log::Info("TorvelLog request: {}", url);
    // The handlers capture a raw this, so they may run only while the component lives. This Ref is
    // what Request checks before calling them.
    Engine::Ref<TorvelLog> self(this);
    // The body is parsed on the HTTP worker: a large or deeply nested reply never stalls a frame.
    auto prepare = [](Engine::HttpResponse& r) {
        if (!r.Succeeded()) return;
        ParsedReply parsed;
        parsed.body = ParseReply(r.body, &parsed.error);
        r.prepared = std::move(parsed);
    };
    http_->GetPrepared(
        std::move(url), std::move(prepare), [self, onReply = std::move(onReply)](Engine::HttpResponse r) {
            TorvelLog* log = self.Get();
            if (!log) return;
            Outcome outcome = Outcome::NoReply;
            std::optional<json> body;
            if (!r.Succeeded()) {
                Engine::Log::Info("TorvelLog: no reply ({})",
                                  r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
            } else {
                if (log->Verbose()) Engine::Log::Info("TorvelLog reply: {}", r.body);
                // The pointer form of any_cast gives null instead of throwing when no ParsedReply
                // was stored.
                ParsedReply* parsed = std::any_cast<ParsedReply>(&r.prepared);
                ParsedReply local;
                if (!parsed) {  // a client that skipped the prepare step
                    local.body = ParseReply(r.body, &local.error);
                    parsed = &local;
                }
                body = std::move(parsed->body);
                outcome = body ? Outcome::Reply : Outcome::BadBody;
                if (!body)
                    Engine::Log::Error("TorvelLog: the reply is not a JSON object ({})", parsed->error);
            }
            // A failing handler is logged once; calling it again with "no reply" would send a report twice.
            try {
                onReply(outcome, body ? &*body : nullptr);
            } catch (const std::exception& e) {
                Engine::Log::Error("TorvelLog: reply handling failed: {}", e.what());
            }
        });
}

// ---- session

void TorvelLog::StartSession() {
    // An open session or a request under way makes this a no-op, so repeated calls cannot start
    // two sessions.
    if (!sessionId_.empty() || sessionRequestInFlight_) return;
    std::string query =
        fmt::format("version=_i{}&platform=_i{}&sessionCount=_i{}", appVersion_, platform_, Kit().session);
    if (!dateInstall_.empty()) query += "&dateInstall=" + Engine::FormEscape(dateInstall_);
    query += "&configId=" + Engine::FormEscape(configId_.empty() ? "default" : configId_);
    // Set before the request goes out, so that it cannot overwrite the clearing done in
    // OnSessionReply.
    sessionRequestInFlight_ = true;
    Request(Url(SegmentPath({"session_start", appToken_, clientId_}), query),
            [this](Outcome outcome, const json* body) { OnSessionReply(outcome, body); });
}

void TorvelLog::RetrySessionLater() {
    // A new try after the wait gets the full number of redirects again.
    redirectsInARow_ = 0;
    sessionRetryAt_ = Engine::Time::Elapsed() + kSessionRetrySeconds;
}

void TorvelLog::OnSessionReply(Outcome outcome, const json* body) {
    // Has to be cleared first: the redirect case calls StartSession from here, which would
    // otherwise return without sending.
    sessionRequestInFlight_ = false;
    if (outcome != Outcome::Reply) return RetrySessionLater();
    SessionStartResponse reply;
    try {
        body->get_to(reply);
    } catch (const std::exception& e) {
        Engine::Log::Error("TorvelLog: unreadable session reply: {}", e.what());
        return RetrySessionLater();
    }
    switch (reply.status) {
        case SessionStartResponse::STATUS_OK:
            // Without a session id nothing would ever send the queue: count it as a failure.
            if (reply.sessionId.empty()) {
                Engine::Log::Warning("TorvelLog: the session start answered OK without a session id");
                return RetrySessionLater();
            }
            redirectsInARow_ = 0;
            // The order matters: LoadServerData parses the data_ taken here, and the queue starts
            // only after the listeners have seen the new configuration.
            TakeServerTexts(reply);
            if (Verbose()) Engine::Log::Info("sessionId: {}", sessionId_);
            LoadServerData(DataSource::Server);
            ProcessQueue();
            return;
        case SessionStartResponse::STATUS_REDIRECT:
            // The session id is still empty, so StartSession sends the same request at once, now
            // to the new baseUrl_.
            if (TakeRedirect(reply.baseUrl)) return StartSession();
            return RetrySessionLater();
        case SessionStartResponse::STATUS_DISABLE_LOG:
            redirectsInARow_ = 0;
            // No retry is armed, and reports already queued stay unsent because ProcessQueue
            // returns at once when this is set.
            disableLog_ = true;
            Engine::Log::Info("Torvel log disabled");
            return;
        case SessionStartResponse::STATUS_DISABLE_LOG_WITH_DATA:
            redirectsInARow_ = 0;
            // The configuration is taken over although reports are switched off, so the game still
            // receives its server settings.
            TakeServerTexts(reply);
            disableLog_ = true;
            LoadServerData(DataSource::Server);
            return;
        default:
            Engine::Log::Warning("TorvelLog: unknown session status {}", reply.status);
            return RetrySessionLater();
    }
}

// Returns true only when baseUrl_ has changed. The count grows with each accepted redirect, so two
// servers that point at each other end in a timed retry and not in an endless loop.
bool TorvelLog::TakeRedirect(const std::string& baseUrl) {
    std::string target = WithoutTrailingSlash(baseUrl);
    std::string why;
    if (redirectsInARow_ >= kMaxRedirectsInARow) {
        Engine::Log::Warning("TorvelLog: too many redirects in a row; the session start waits");
        return false;
    }
    if (!Engine::IsAllowedHttpUrl(target, Engine::kDevelopmentBuild, &why)) {
        Engine::Log::Warning("TorvelLog: redirect refused ({})", why);
        return false;
    }
    ++redirectsInARow_;
    // Kept in memory only: the next component begins again with logBaseUrl.
    baseUrl_ = std::move(target);
    return true;
}

// The session id is not stored, so each run opens its own session. The other three texts are
// stored for the next Awake.
void TorvelLog::TakeServerTexts(const SessionStartResponse& reply) {
    sessionId_ = reply.sessionId;
    configId_ = reply.configId;
    data_ = reply.data;
    dateInstall_ = reply.dateInstall;
    PlayerPrefs::SetString(kKeyConfigId, configId_);
    PlayerPrefs::SetString(kKeyDateInstall, dateInstall_);
    PlayerPrefs::SetString(kKeyData, data_);
}

// Replaces the kit's configuration with what data_ holds. Empty text, a JSON null and unreadable
// text all end in a default ServerConfig, not in the values of the last load.
void TorvelLog::LoadServerData(DataSource source) {
    const std::string_view heading =
        source == DataSource::Server ? "Load ServerConfig Complete" : "Load ServerConfig Default";
    ServerConfig config;
    if (!data_.empty()) {
        try {
            std::string why;
            std::optional<json> j = Engine::Json::ParseBounded(data_, Engine::Json::kMaxDepth, &why);
            // Joins the parse failure to the read failures, so that the catch below handles both.
            if (!j) throw std::runtime_error(why);
            if (!j->is_null()) j->get_to(config);
        } catch (const std::exception& e) {
            Engine::Log::Error("Parse Server Config Fail: {}", e.what());
            config = ServerConfig{};
        }
    }
    Kit().serverConfig = config;
    Engine::Log::Info("{}: configId={}, data={}", heading, configId_, json(config).dump());
    // Raised after the assignment, so listeners that ask CONFIG get the new values.
    if (source == DataSource::Server) Kit().serverConfigLoaded.Raise();
}

// ---- reports

void TorvelLog::Enqueue(UrlEntry entry) {
    // The front is the next report due to be sent. A full queue gives that one up and keeps the
    // newest.
    if (pending_.size() >= kMaxQueued) {
        pending_.pop_front();
        Engine::Log::Warning("TorvelLog: the queue is full; dropped the oldest report");
    }
    pending_.push_back(std::move(entry));
}

// Without a session the URL is queued. With one it goes out directly, beside the queue, and joins
// the queue only when no reply comes, so reports can arrive out of order.
void TorvelLog::SendLog(std::string_view eventName, const KeyValues& keyValues) {
    if (disableLog_) return;
    // A failure while the URL is built is logged here and does not reach the game code that
    // reports the event.
    try {
        std::string url = Url(SegmentPath({"log", appToken_, clientId_, eventName}), BuildQuery(keyValues));
        if (sessionId_.empty()) {
            if (Verbose()) Engine::Log::Info("add queue: {}", url);
            Enqueue({std::move(url), 0});
            return;
        }
        Request(url, [this, url](Outcome outcome, const json* body) {
            if (outcome == Outcome::NoReply) {
                // The direct send counts as the first failed try, so this entry starts at 1, where
                // one queued before the session starts at 0. Both get the same number of sends in
                // all.
                Enqueue({url, 1});
                ProcessQueue();
            } else if (outcome == Outcome::Reply) {
                std::string why;
                const std::optional<int32_t> status = ReadReplyStatus(*body, &why);
                if (!status) {
                    // Only a readable 2 switches logging off; anything else is no order at all.
                    Engine::Log::Warning("TorvelLog: unreadable report reply ({}); ignored", why);
                } else if (*status == SessionStartResponse::STATUS_DISABLE_LOG) {
                    disableLog_ = true;
                    Engine::Log::Info("Torvel log disabled");
                }
            }
        });
    } catch (const std::exception& e) {
        Engine::Log::Error("TorvelLog Log error: {}", e.what());
    }
}

void TorvelLog::SendProperties(const KeyValues& keyValues) {
    // The server's "disable" holds for properties too.
    if (disableLog_) return;
    try {
        std::string url = Url(SegmentPath({"set", appToken_, clientId_}), BuildQuery(keyValues));
        if (sessionId_.empty()) {
            if (Verbose()) Engine::Log::Info("add queue: {}", url);
            Enqueue({std::move(url), 0});
            return;
        }
        Request(url, [this, url](Outcome outcome, const json*) {
            // Whatever reply comes counts as delivered, and its status is not read.
            if (outcome != Outcome::NoReply) return;
            Enqueue({url, 1});
            ProcessQueue();
        });
    } catch (const std::exception& e) {
        Engine::Log::Error("TorvelLog SetProperties error: {}", e.what());
    }
}

// Nothing is queued here. Without a session, done runs before this function returns and gets a
// made-up reply with status 1; with a session, an empty key list ends without calling it. A failed
// request or unreadable body gives nullopt.
void TorvelLog::RequestProperties(std::function<void(std::optional<json>)> done,
                                  const std::vector<std::string>& keys) {
    if (sessionId_.empty()) {
        if (done) done(json{{"status", 1}, {"message", "Session null. Call Start first"}});
        return;
    }
    if (keys.empty()) {
        if (Verbose()) Engine::Log::Info("Empty keys. Ignore request!");
        return;
    }
    const std::string query = "keys=" + *WireForm(LogValue(keys));
    Request(Url(SegmentPath({"get", appToken_, clientId_}), query),
            [done = std::move(done)](Outcome outcome, const json* body) {
                if (!done) return;
                if (outcome == Outcome::Reply)
                    done(*body);
                else
                    done(std::nullopt);
            });
}

// Sends the front entry and is called again by the reply handler, so the queue drains one request
// at a time. processPending_ turns away calls made in between.
void TorvelLog::ProcessQueue() {
    if (processPending_ || disableLog_) return;
    if (Verbose()) Engine::Log::Info("queue: {}", pending_.size());
    if (pending_.empty()) return;
    // Taken out while it is being sent, so a full queue cannot drop it in Enqueue.
    UrlEntry entry = std::move(pending_.front());
    pending_.pop_front();
    processPending_ = true;
    // A copy, because entry is moved into the handler in the same call and the order in which
    // arguments are evaluated is not fixed.
    const std::string url = entry.url;
    Request(url, [this, entry = std::move(entry)](Outcome outcome, const json*) mutable {
        // Must come before the calls of ProcessQueue below, which would otherwise return at once
        // and stop the queue.
        processPending_ = false;
        if (outcome != Outcome::NoReply) return ProcessQueue();
        // If kMaxRetries were 3, an entry queued with 0 would go back after failures 1, 2 and 3
        // and be discarded after the fourth. It returns to the front to keep its turn.
        if (++entry.retryCount <= kMaxRetries) {
            pending_.push_front(std::move(entry));
            queueRetryAt_ = Engine::Time::Elapsed() + kQueueRetrySeconds;
            return;
        }
        if (Verbose()) Engine::Log::Info("discard log: {}", entry.url);
        ProcessQueue();
    });
}

}  // namespace TorvelSdk

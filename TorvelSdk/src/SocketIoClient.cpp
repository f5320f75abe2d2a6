/*
 * Speaks the text form of Socket.IO over a WebSocket and reconnects by itself. A connection goes
 * from Closed through Opening and Handshake to Connected; a loss leads to Waiting, from which Poll
 * connects again when the delay is over. DecodeSocketFrame turns a frame into a SocketPacket
 * without touching the client, and OnText applies that packet to the state and calls the
 * registered callbacks. Timeouts and retries depend on Poll being called regularly, with times
 * from the same clock as Open.
 */
#include <TorvelSdk/SocketIoClient.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include <Engine/Core/Log.h>
#include <Engine/Platform/JsonText.h>

namespace TorvelSdk {

SocketIoClient::SocketIoClient(Settings settings) : settings_(std::move(settings)) {
    Detail::WebSocketTransport::Handlers h;
    h.onOpen = [] {};  // the server speaks first (its open packet)
    h.onMessage = [this](std::string text) { OnText(text); };
    h.onBinary = [this](std::size_t bytes) {
        Drop("binary frame", fmt::format("{} bytes; this channel speaks text", bytes));
    };
    h.onClosed = [this](std::string reason) { Lost(std::move(reason)); };
    transport_ = std::make_unique<Detail::WebSocketTransport>(
        std::move(h), settings_.maxMessageBytes * 16,
        Detail::WebSocketTransport::Tls{settings_.caFile, settings_.tlsHostName});
}

SocketIoClient::~SocketIoClient() = default;

// An empty type marks a callback for a named server event. Callbacks add up: several for one name
// all run, in the order they were registered.
void SocketIoClient::On(std::string_view event, std::function<void(const nlohmann::json&)> callback) {
    callbacks_.push_back({std::string(event), std::nullopt, std::move(callback)});
}

// The name stays empty here. OnText skips entries that have a type, so a server event cannot
// trigger these callbacks, whatever its name.
void SocketIoClient::On(SocketEventType type, std::function<void(const nlohmann::json&)> callback) {
    callbacks_.push_back({{}, type, std::move(callback)});
}

// Does nothing unless the client is closed; in particular it does not cut short a wait between
// retries. Starting from Closed resets the delay to its first value.
void SocketIoClient::Open(double now) {
    now_ = now;
    if (state_ != State::Closed) return;
    attempts_ = 0;
    Connect(now);
}

// The state becomes Closed before the transport is closed, so a closing notice that reaches Lost
// is ignored and starts no retry. "41" is a message packet (4) holding a Socket.IO disconnect (1),
// sent only when there is a session to leave.
void SocketIoClient::Close() {
    if (state_ == State::Closed) return;
    const bool was = state_ == State::Connected;
    state_ = State::Closed;
    retryAt_.reset();
    if (was) transport_->Send("41");
    transport_->Close();
    if (was) Raise(SocketEventType::Disconnected, nlohmann::json::array());
}

void SocketIoClient::Connect(double now) {
    retryAt_.reset();
    // The connect timeout is measured from here and covers Opening and Handshake together.
    openedAt_ = now;
    // Trailing slashes are removed so that the appended path does not begin with a double slash.
    // The query asks for Engine.IO protocol 4 directly over WebSocket, without the usual polling
    // start.
    std::string url = settings_.url;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/socket.io/?EIO=4&transport=websocket";
    std::string error;
    if (!transport_->Connect(url, error)) {
        // An address that is refused stays refused: no retries.
        state_ = State::Closed;
        Engine::Log::Error("Socket: cannot connect to {}: {}", settings_.url, error);
        Raise(SocketEventType::Error, nlohmann::json::array({error}));
        return;
    }
    state_ = State::Opening;
}

// Single way out of a failed or broken connection; it always schedules a retry. Callers that were
// connected get Disconnected, the others get Error with the reason.
void SocketIoClient::Lost(std::string reason) {
    if (state_ == State::Closed || state_ == State::Waiting) return;  // ours, or a stale notice
    const bool was = state_ == State::Connected;
    transport_->Close();
    state_ = State::Waiting;
    // The delay doubles with each failure up to the maximum. With a first delay of 2 s and a
    // maximum of 60 s it runs 2, 4, 8, 16, 32, 60, 60. Capping the exponent at 30 keeps the power
    // bounded however long the server is away.
    const double delay = std::min(settings_.maxRetrySeconds,
                                  settings_.firstRetrySeconds * std::pow(2.0, std::min(attempts_, 30)));
    ++attempts_;
    // Counted from the time of the last Open or Poll, as Lost is given no time of its own. State
    // and retry are set before the handlers run, so a handler that calls Close cancels the retry.
    retryAt_ = now_ + delay;
    Engine::Log::Warning("Socket: {} ({}); trying again in {} s", was ? "connection lost" : "cannot connect",
                         reason, delay);
    if (was)
        Raise(SocketEventType::Disconnected, nlohmann::json::array());
    else
        Raise(SocketEventType::Error, nlohmann::json::array({reason}));
}

// now_ is stored first because OnText and Lost take their times from it. The state is examined
// after the transport's turn, so a ping handled there counts before the silence is measured.
void SocketIoClient::Poll(double now) {
    now_ = now;
    transport_->Poll();
    switch (state_) {
        case State::Waiting:
            if (retryAt_ && now >= *retryAt_) Connect(now);
            break;
        case State::Opening:
        case State::Handshake:
            if (now - openedAt_ > settings_.connectTimeoutSeconds) Lost("timed out");
            break;
        case State::Connected:
            // With an interval of 25 s and a timeout of 20 s, the connection is given up once more
            // than 45 s pass without a ping.
            if (now - lastPing_ > pingInterval_ + pingTimeout_) Lost("the server stopped pinging");
            break;
        case State::Closed:
            break;
    }
}

// Builds the packet as a list of the event name followed by the arguments: "log" with [{"a":1}]
// goes out as 42["log",{"a":1}]. Arguments that are not a list become one argument. True means the
// transport took the text, not that the server received it. When the transport refuses it, Lost
// raises Disconnected, so those handlers run before false is returned.
bool SocketIoClient::Emit(std::string_view event, const nlohmann::json& args) {
    if (state_ != State::Connected) return false;
    nlohmann::json packet = nlohmann::json::array({event});
    if (args.is_array())
        for (const auto& a : args) packet.push_back(a);
    else
        packet.push_back(args);
    // Text from the game that is not UTF-8 goes out with U+FFFD in place of the bad bytes.
    if (transport_->Send("42" + packet.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        return true;
    // The server has stopped reading (or the connection just went): start again rather than queue.
    Lost(transport_->IsOpen()
             ? fmt::format("the server is not reading ({} bytes waiting to go out)", transport_->Buffered())
             : "the connection is gone");
    return false;
}

// The callbacks are copied before the first one runs, because a handler may call On, which can
// move the contents of callbacks_.
void SocketIoClient::Raise(SocketEventType type, const nlohmann::json& args) {
    std::vector<std::function<void(const nlohmann::json&)>> handlers;
    for (const CallbackInfo& c : callbacks_)
        if (c.EventType == type) handlers.push_back(c.Callback);
    for (auto& h : handlers) h(args);
}

// Only logs; the connection stays up. A caller that wants it ended calls Lost as well.
void SocketIoClient::Drop(std::string_view what, std::string_view why) {
    Engine::Log::Warning("Socket: {} dropped: {}", what, why);
}

namespace {

// Leaves kind at the default of SocketPacket, so that default has to remain Kind::Dropped for
// OnText to recognise the result.
SocketPacket Dropped(std::string what, std::string why) {
    SocketPacket p;
    p.what = std::move(what);
    p.why = std::move(why);
    return p;
}

SocketPacket Of(SocketPacket::Kind kind, std::string data = {}) {
    SocketPacket p;
    p.kind = kind;
    p.data = std::move(data);
    return p;
}

// A missing key keeps its default of 25 or 20 seconds, but a key with an unusable value refuses
// the whole packet. The values arrive in milliseconds: 25000 becomes 25.0.
SocketPacket OpenPacket(std::string_view body) {
    std::string error;
    const auto j = Engine::Json::ParseBounded(body, 4, &error);
    if (!j || !j->is_object()) return Dropped("open packet", error.empty() ? "not an object" : error);
    SocketPacket p = Of(SocketPacket::Kind::Open);
    p.pingIntervalSeconds = 25;
    p.pingTimeoutSeconds = 20;
    for (auto [key, out] : {std::pair{"pingInterval", &p.pingIntervalSeconds},
                            std::pair{"pingTimeout", &p.pingTimeoutSeconds}}) {
        const auto it = j->find(key);
        if (it == j->end()) continue;
        // An unsigned value above INT64_MAX is ruled out before the conversion, where it would
        // turn into a different number. A fraction, and even 25000.0, does not count as whole.
        const bool whole =
            it->is_number_integer() && !(it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX);
        const int64_t ms = whole ? it->get<int64_t>() : 0;
        if (!whole || ms < kMinPingMs || ms > kMaxPingMs)
            return Dropped("open packet",
                           fmt::format("{} {} is not a whole number of milliseconds from {} to {}", key,
                                       it->dump(), kMinPingMs, kMaxPingMs));
        *out = static_cast<double>(ms) / 1000.0;
    }
    return p;
}

// Expects at least the type character; DecodeSocketFrame turns empty messages away first.
SocketPacket SocketIoPacket(std::string_view packet) {
    const char type = packet.front();
    std::string_view rest = packet.substr(1);
    // A namespace runs up to the first comma. "2/chat,[...]" is dropped, while "2/,[...]" is the
    // main namespace and continues after the comma.
    if (!rest.empty() && rest.front() == '/') {
        const std::size_t comma = rest.find(',');
        const std::string_view ns = rest.substr(0, comma);
        if (ns != "/") return Dropped("packet", fmt::format("namespace {}", ns));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    // Digits ahead of the payload are an acknowledgement id: in 213["rank"] the type is 2, the id
    // 13 and the payload ["rank"]. They must be removed before the payload can be parsed.
    std::string_view ackId = rest;
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    ackId = ackId.substr(0, ackId.size() - rest.size());
    switch (type) {
        case '0':
            return Of(SocketPacket::Kind::Connect);
        case '1':
            return Of(SocketPacket::Kind::Disconnect);
        case '4':
            return Of(SocketPacket::Kind::ConnectError, std::string(rest));
        case '2': {
            std::string error;
            auto j = Engine::Json::ParseBounded(rest, Engine::Json::kMaxDepth, &error);
            if (!j) return Dropped("event", error);
            if (!j->is_array() || j->empty() || !j->front().is_string())
                return Dropped("event", "not a list that starts with the event name");
            SocketPacket p = Of(SocketPacket::Kind::Event);
            p.name = j->front().get<std::string>();
            p.args = nlohmann::json::array();
            // Starts at 1 because element 0 is the event name.
            for (std::size_t i = 1; i < j->size(); ++i) p.args.push_back(std::move((*j)[i]));
            return p;
        }
        case '3':
            // This client asks for no acknowledgements.
            return Dropped("acknowledgement",
                           fmt::format("a reply to a request never sent (id \"{}\")", ackId.substr(0, 20)));
        case '5':
        case '6':
            return Dropped("packet", "binary attachments are not supported");
        default:
            return Dropped("packet", fmt::format("unsupported Socket.IO packet type '{}'", type));
    }
}

}  // namespace

// Works in two layers. In 42["rank",5] the 4 marks an Engine.IO message, and the rest goes to
// SocketIoPacket, where 2 marks an event, giving the name "rank" and the arguments [5]. The length
// is checked before parsing and includes the type character; a frame of exactly maxMessageBytes is
// accepted.
SocketPacket DecodeSocketFrame(std::string_view text, std::size_t maxMessageBytes) {
    if (text.size() > maxMessageBytes)
        return Dropped("frame", fmt::format("longer than {} bytes ({})", maxMessageBytes, text.size()));
    if (text.empty()) return Dropped("frame", "empty");
    const std::string_view body = text.substr(1);
    switch (text.front()) {
        case '0':
            return OpenPacket(body);
        case '1':
            return Of(SocketPacket::Kind::Close);
        case '2':
            return Of(SocketPacket::Kind::Ping, std::string(body));
        case '3':
            return Of(SocketPacket::Kind::Pong);
        case '6':
            return Of(SocketPacket::Kind::Noop);
        case '4':
            if (body.empty()) return Dropped("message", "empty");
            return SocketIoPacket(body);
        default:
            return Dropped("frame", fmt::format("unknown packet type '{}'", text.front()));
    }
}

void SocketIoClient::OnText(std::string_view text) {
    SocketPacket p = DecodeSocketFrame(text, settings_.maxMessageBytes);
    using Kind = SocketPacket::Kind;
    switch (p.kind) {
        case Kind::Dropped:
            Drop(p.what, p.why);
            // Without a usable open packet there is no session to wait for.
            if (p.what == "open packet" && state_ == State::Opening)
                Lost("the server's open packet is unusable");
            return;
        case Kind::Open:
            // Only the first open packet of a connection counts, so a repeated one cannot change
            // the ping times or restart the handshake.
            if (state_ != State::Opening) return Drop("open packet", "the session is already open");
            pingInterval_ = p.pingIntervalSeconds;
            pingTimeout_ = p.pingTimeoutSeconds;
            state_ = State::Handshake;
            lastPing_ = now_;
            // Asks to join the main namespace. The session is usable only after the server answers
            // with its own connect packet.
            transport_->Send("40");
            return;
        case Kind::Close:
            return Lost("closed by the server");
        // The pong returns the ping's payload, so "2probe" is answered with "3probe".
        case Kind::Ping:
            lastPing_ = now_;
            transport_->Send("3" + p.data);
            return;
        case Kind::Pong:
        case Kind::Noop:
            return;
        case Kind::Connect:
            if (state_ != State::Handshake)
                return Drop("connect packet",
                            state_ == State::Connected ? "already connected" : "before the open packet");
            // Set before the handlers run because they may Emit at once, as ServerLogger does to
            // start its session.
            state_ = State::Connected;
            // Reset only when the server accepts the session, not when the socket opens, so
            // repeated refusals keep lengthening the wait.
            attempts_ = 0;
            lastPing_ = now_;
            Raise(SocketEventType::Connected, nlohmann::json::array());
            return;
        case Kind::Disconnect:
            return Lost("disconnected by the server");
        case Kind::ConnectError:
            return Lost(fmt::format("refused: {}", p.data));
        case Kind::Event: {
            if (state_ != State::Connected) return Drop("event", "before the connection");
            // Copied for the same reason as in Raise. Once started, the loop calls all matching
            // handlers, even if one of them closes the connection.
            std::vector<std::function<void(const nlohmann::json&)>> handlers;
            for (const CallbackInfo& c : callbacks_)
                if (!c.EventType && c.Event == p.name) handlers.push_back(c.Callback);
            if (handlers.empty()) return Drop("event \"" + p.name + "\"", "nobody listens to it");
            for (auto& h : handlers) h(p.args);
            return;
        }
    }
}

}  // namespace TorvelSdk

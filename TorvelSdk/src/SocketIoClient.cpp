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
    h.onMessage = [this](std::string text) { OnText(std::move(text)); };
    h.onClosed = [this](std::string reason) { Lost(std::move(reason)); };
    transport_ = std::make_unique<Detail::WebSocketTransport>(std::move(h), settings_.maxMessageBytes * 16);
}

SocketIoClient::~SocketIoClient() = default;

void SocketIoClient::On(std::string_view event, std::function<void(const nlohmann::json&)> callback) {
    callbacks_.push_back({std::string(event), std::nullopt, std::move(callback)});
}

void SocketIoClient::On(SocketEventType type, std::function<void(const nlohmann::json&)> callback) {
    callbacks_.push_back({{}, type, std::move(callback)});
}

void SocketIoClient::Open(double now) {
    now_ = now;
    if (state_ != State::Closed) return;
    attempts_ = 0;
    Connect(now);
}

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
    openedAt_ = now;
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

void SocketIoClient::Lost(std::string reason) {
    if (state_ == State::Closed || state_ == State::Waiting) return;  // ours, or a stale notice
    const bool was = state_ == State::Connected;
    transport_->Close();
    state_ = State::Waiting;
    const double delay = std::min(settings_.maxRetrySeconds,
                                  settings_.firstRetrySeconds * std::pow(2.0, std::min(attempts_, 30)));
    ++attempts_;
    retryAt_ = now_ + delay;
    Engine::Log::Warning("Socket: {} ({}); trying again in {} s", was ? "connection lost" : "cannot connect",
                         reason, delay);
    if (was)
        Raise(SocketEventType::Disconnected, nlohmann::json::array());
    else
        Raise(SocketEventType::Error, nlohmann::json::array({reason}));
}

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
            if (now - lastPing_ > pingInterval_ + pingTimeout_) Lost("the server stopped pinging");
            break;
        case State::Closed:
            break;
    }
}

bool SocketIoClient::Emit(std::string_view event, const nlohmann::json& args) {
    if (state_ != State::Connected) return false;
    nlohmann::json packet = nlohmann::json::array({event});
    if (args.is_array())
        for (const auto& a : args) packet.push_back(a);
    else
        packet.push_back(args);
    transport_->Send(fmt::format("42{}", packet.dump()));
    return true;
}

void SocketIoClient::Raise(SocketEventType type, const nlohmann::json& args) {
    std::vector<std::function<void(const nlohmann::json&)>> handlers;
    for (const CallbackInfo& c : callbacks_)
        if (c.EventType == type) handlers.push_back(c.Callback);
    for (auto& h : handlers) h(args);
}

void SocketIoClient::Drop(std::string_view what, std::string_view why) {
    Engine::Log::Warning("Socket: {} dropped: {}", what, why);
}

void SocketIoClient::OnText(std::string text) {
    if (text.size() > settings_.maxMessageBytes) {
        Drop("frame", fmt::format("longer than {} bytes ({})", settings_.maxMessageBytes, text.size()));
        return;
    }
    if (text.empty()) return Drop("frame", "empty");
    OnEnginePacket(text);
}

void SocketIoClient::OnEnginePacket(std::string_view packet) {
    const std::string_view body = packet.substr(1);
    switch (packet.front()) {
        case '0': {  // open: the session's ping timing
            std::string error;
            const auto j = Engine::Json::ParseBounded(body, 4, &error);
            if (!j || !j->is_object()) return Drop("open packet", error.empty() ? "not an object" : error);
            auto seconds = [&](const char* key, double& out) {
                if (const auto it = j->find(key); it != j->end() && it->is_number() && it->get<double>() > 0)
                    out = it->get<double>() / 1000.0;
            };
            seconds("pingInterval", pingInterval_);
            seconds("pingTimeout", pingTimeout_);
            if (state_ != State::Opening) return;
            state_ = State::Handshake;
            lastPing_ = now_;
            transport_->Send("40");
            return;
        }
        case '1':
            return Lost("closed by the server");
        case '2':
            lastPing_ = now_;
            transport_->Send(fmt::format("3{}", body));
            return;
        case '3':
        case '6':
            return;
        case '4':
            if (body.empty()) return Drop("message", "empty");
            return OnSocketPacket(body);
        default:
            return Drop("frame", fmt::format("unknown packet type '{}'", packet.front()));
    }
}

void SocketIoClient::OnSocketPacket(std::string_view packet) {
    const char type = packet.front();
    std::string_view rest = packet.substr(1);
    if (!rest.empty() && rest.front() == '/') {
        const std::size_t comma = rest.find(',');
        const std::string_view ns = rest.substr(0, comma);
        if (ns != "/") return Drop("packet", fmt::format("namespace {}", ns));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);  // ack id
    switch (type) {
        case '0':
            if (state_ != State::Handshake) return;
            state_ = State::Connected;
            attempts_ = 0;
            lastPing_ = now_;
            Raise(SocketEventType::Connected, nlohmann::json::array());
            return;
        case '1':
            return Lost("disconnected by the server");
        case '4':
            return Lost(fmt::format("refused: {}", rest));
        case '2': {
            if (state_ != State::Connected) return Drop("event", "before the connection");
            std::string error;
            const auto j = Engine::Json::ParseBounded(rest, Engine::Json::kMaxDepth, &error);
            if (!j) return Drop("event", error);
            if (!j->is_array() || j->empty() || !j->front().is_string())
                return Drop("event", "not a list that starts with the event name");
            const std::string name = j->front().get<std::string>();
            nlohmann::json args = nlohmann::json::array();
            for (std::size_t i = 1; i < j->size(); ++i) args.push_back((*j)[i]);
            std::vector<std::function<void(const nlohmann::json&)>> handlers;
            for (const CallbackInfo& c : callbacks_)
                if (!c.EventType && c.Event == name) handlers.push_back(c.Callback);
            if (handlers.empty()) return Drop("event \"" + name + "\"", "nobody listens to it");
            for (auto& h : handlers) h(args);
            return;
        }
        default:
            return Drop("packet", fmt::format("unsupported Socket.IO packet type '{}'", type));
    }
}

}  // namespace TorvelSdk

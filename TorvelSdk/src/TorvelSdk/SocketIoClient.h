#pragma once
// A Socket.IO client (protocol 5 over Engine.IO 4, WebSocket transport only) on the main thread.
//
// Open() connects and keeps the connection: a lost or failed connection is tried again after a back-off
// that doubles from `firstRetrySeconds` up to `maxRetrySeconds` (real time), and a server that stops
// pinging for its ping interval plus its ping timeout counts as lost. Close() ends it for good. Frames
// that do not parse, events of another namespace and texts longer than `maxMessageBytes` are logged and
// dropped; the connection stays. Frames past 16 × maxMessageBytes close the connection, which then
// reconnects.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <TorvelSdk/WebSocketTransport.h>

namespace TorvelSdk {

enum class SocketEventType { Connected, Disconnected, Error };

// A handler of one event name (`Event`) or of one connection event (`EventType`). Event handlers get the
// event's arguments (a JSON list); connection handlers get an empty list, or for Error the reason text.
struct CallbackInfo {
    std::string Event;
    std::optional<SocketEventType> EventType;
    std::function<void(const nlohmann::json& args)> Callback;
};

class SocketIoClient {
public:
    struct Settings {
        std::string url;  // ws://host:port or wss://host:port; "/socket.io/" is added
        double firstRetrySeconds = 1.0;
        double maxRetrySeconds = 30.0;
        double connectTimeoutSeconds = 10.0;
        std::size_t maxMessageBytes = 64 * 1024;
    };

    explicit SocketIoClient(Settings settings);
    ~SocketIoClient();

    void On(std::string_view event, std::function<void(const nlohmann::json&)> callback);
    void On(SocketEventType type, std::function<void(const nlohmann::json&)> callback);

    // Starts connecting now (`now`: real seconds).
    void Open(double now);
    void Close();
    // Sends the event with its arguments; false (nothing sent) when not connected.
    bool Emit(std::string_view event, const nlohmann::json& args);
    // Runs the network and the timers; handlers are called from here.
    void Poll(double now);

    bool IsConnected() const { return state_ == State::Connected; }
    int Attempts() const { return attempts_; }
    // When the next try starts (real seconds), while waiting for it.
    std::optional<double> RetryAt() const { return retryAt_; }

private:
    enum class State { Closed, Waiting, Opening, Handshake, Connected };

    void Connect(double now);
    void Lost(std::string reason);
    void OnText(std::string text);
    void OnEnginePacket(std::string_view packet);
    void OnSocketPacket(std::string_view packet);
    void Raise(SocketEventType type, const nlohmann::json& args);
    void Drop(std::string_view what, std::string_view why);

    Settings settings_;
    std::unique_ptr<Detail::WebSocketTransport> transport_;
    std::vector<CallbackInfo> callbacks_;
    State state_ = State::Closed;
    int attempts_ = 0;
    double now_ = 0;
    std::optional<double> retryAt_;
    double openedAt_ = 0;
    double lastPing_ = 0;
    double pingInterval_ = 25, pingTimeout_ = 20;
};

}  // namespace TorvelSdk

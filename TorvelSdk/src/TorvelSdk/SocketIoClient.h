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
#include <cstdint>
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

// One text frame of the transport as the client reads it: an Engine.IO packet, and in a message the
// Socket.IO packet. What the client cannot use is `Dropped`, with what was dropped and why.
struct SocketPacket {
    enum class Kind {
        Dropped,
        Open,   // the session's ping timing
        Close,  // Engine.IO close
        Ping,   // `data`: the payload to send back
        Pong,
        Noop,
        Connect,       // Socket.IO connect acknowledged
        Disconnect,    // Socket.IO disconnect
        ConnectError,  // `data`: the server's reason
        Event,         // `name`, `args` (a list)
    };
    Kind kind = Kind::Dropped;
    std::string what, why;
    double pingIntervalSeconds = 0, pingTimeoutSeconds = 0;
    std::string data;
    std::string name;
    nlohmann::json args;
};

// Ping timing outside this range (milliseconds) makes an open packet unusable: a server that asks for
// a ping every 10^300 ms would never be found dead.
inline constexpr int64_t kMinPingMs = 1;
inline constexpr int64_t kMaxPingMs = 10 * 60 * 1000;

// Reads one frame; never throws. Frames longer than `maxMessageBytes` are dropped unread.
SocketPacket DecodeSocketFrame(std::string_view text, std::size_t maxMessageBytes);

class SocketIoClient {
public:
    struct Settings {
        std::string url;  // ws://host:port or wss://host:port; "/socket.io/" is added
        double firstRetrySeconds = 1.0;
        double maxRetrySeconds = 30.0;
        double connectTimeoutSeconds = 10.0;
        std::size_t maxMessageBytes = 64 * 1024;
        // wss:// only: the CA file to trust (empty: the system's trust store) and the name the server's
        // certificate must be for (empty: the address's host).
        std::string caFile;
        std::string tlsHostName;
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
    void OnText(std::string_view text);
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

#pragma once
// One WebSocket connection at a time, run on the calling thread: Poll() runs whatever the network has
// made ready (connects, messages, closes) and never blocks. Plain ws:// is only allowed to loopback
// hosts; wss:// checks the server's certificate chain (the system's trust store, or a CA file) and that it
// is for the expected host name, and refuses the connection otherwise.
//
// This header is plain C++ with no library types, so the one source that includes the WebSocket
// library (which does not build as C++20) stays apart.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace TorvelSdk::Detail {

class WebSocketTransport {
public:
    struct Handlers {
        std::function<void()> onOpen;
        std::function<void(std::string text)> onMessage;
        // A binary message arrived (the channel speaks text only); its size.
        std::function<void(std::size_t bytes)> onBinary;
        // The connection is gone, or never came up; `reason` says why.
        std::function<void(std::string reason)> onClosed;
    };

    // How wss:// checks the server.
    struct Tls {
        // PEM file of the certificate authorities to trust; empty: the system's trust store.
        std::string caFile;
        // The name the certificate must be for; empty: the address's host.
        std::string hostName;
    };

    // Messages longer than maxMessageBytes close the connection (status 1009).
    WebSocketTransport(Handlers handlers, std::size_t maxMessageBytes, Tls tls = {});
    ~WebSocketTransport();
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    // Starts connecting (any earlier connection is dropped first, silently). A refused address (or a CA
    // file that cannot be read) answers false with `error` set and calls no handler. A certificate that
    // does not verify fails the connection: onClosed says why.
    bool Connect(const std::string& url, std::string& error);
    // Queues a text frame. False (nothing queued) when the connection is not open, or when more than
    // maxMessageBytes already wait to go out: a peer that stops reading must not grow the queue.
    bool Send(std::string_view text);
    // Bytes queued and not yet written.
    std::size_t Buffered() const;
    // Starts the closing handshake; onClosed follows. A connection still being made is dropped silently.
    void Close();
    // Runs the ready work of the connection on this thread.
    void Poll();
    bool IsOpen() const;

    // Whether `url` may be used: ws:// only to 127.0.0.0/8, ::1 or localhost; wss:// anywhere.
    static bool IsAllowedUrl(std::string_view url, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace TorvelSdk::Detail

#pragma once
// A logging server for loopback: answers session_start, log, set and get under a base path, decodes
// the typed query values, keeps what it received, and can be scripted (tests) with one reply per
// request kind, including a delay or a reply that never comes until released.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace LogServer {

// Percent-decoding; "+" is a space when `plusAsSpace`.
std::string PercentDecode(std::string_view text, bool plusAsSpace);
// A raw query value as typed JSON: "_i5" -> 5, "_bTrue" -> true, "_S" items split on the raw ";"
// before decoding, untagged text decoded as text.
nlohmann::json DecodeValue(std::string_view raw);
// "a=_i1&b=x" -> {"a":1,"b":"x"}; keys are taken as sent.
nlohmann::json DecodeQuery(std::string_view rawQuery);

struct Reply {
    int httpStatus = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    bool hang = false;  // held until ReleaseHung() or Stop()
};

struct Received {
    std::string kind;    // "session_start", "log", "set", "get" or "" for an unknown path
    std::string target;  // the raw request target
    std::string app, client, event;
    nlohmann::json params;
};

// What one request target ("/log/v2/log/app/client/event?x=_i1") asks for: its kind, app, client and event
// under `basePath`, and its decoded query. A path outside the protocol has an empty kind.
Received ParseRequest(std::string_view basePath, std::string_view target);

struct Options {
    std::string basePath = "/log/v2";
    std::filesystem::path jsonLines;  // empty: keep in memory only
};

class Server {
public:
    explicit Server(Options options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1 (port 0: a free port chosen now); answers the port, or -1.
    int Start(int port = 0);
    void Stop();
    int Port() const { return port_; }
    // "http://127.0.0.1:<port><basePath>"
    std::string BaseUrl() const;

    // The next request of `kind` gets `reply` (scripted replies are used in order, then the defaults).
    void Script(const std::string& kind, Reply reply);
    void ReleaseHung();

    std::vector<Received> Requests() const;
    std::vector<std::string> Targets(const std::string& kind = {}) const;
    // Waits (bounded) until at least `count` requests have arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds cap) const;

    // The built-in answers when nothing is scripted.
    nlohmann::json DefaultReply(const Received& request);

private:
    struct Impl;
    Options options_;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
};

}  // namespace LogServer

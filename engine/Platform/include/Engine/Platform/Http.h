#pragma once
// HTTP GET on libcurl: requests run on one worker thread and their completions are delivered on the
// main thread, in the frame loop (through the runtime's MainThreadQueue).
//
// Safety rules every request follows: certificates are verified (libcurl's defaults stay on); only
// https addresses are accepted, plus plain http to a loopback host when allowed (development builds);
// connect and total time-outs end a stalled request; a reply larger than the cap ends the transfer;
// an HTTP redirect is followed by hand, a few times at most, and only to an address the same rules
// accept. A refused address, a time-out or an oversized reply is a transport failure.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <Engine/Core/Log.h>

namespace Engine {

struct HttpResponse {
    bool transportOk = false;  // the exchange completed (any HTTP status)
    long status = 0;           // HTTP status; 0 without one
    std::string body;
    std::string error;  // why the transport failed
    bool timedOut = false;
    std::string url;    // the address finally answered (after redirects)
    std::any prepared;  // what the request's prepare step made of the reply (a parsed body, say)

    // A completed exchange with a status below 400.
    bool Succeeded() const { return transportOk && status > 0 && status < 400; }
};

using HttpCallback = std::function<void(HttpResponse)>;
// Work on a finished exchange done before `done`, off the main thread where the client has a worker:
// parsing a large or deeply nested reply there keeps the frame short. It must not touch game state.
using HttpPrepare = std::function<void(HttpResponse&)>;

struct HttpOptions {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    std::size_t maxBodyBytes = 64 * 1024;
    int maxRedirects = 3;
    // Plain http to 127.0.0.1, ::1 or localhost (the local logging server, tests).
    bool allowLoopbackHttp = kDevelopmentBuild;
};

// Whether a request may go to `url` under these rules; `why` gets the reason for a refusal. An address
// with user-info is refused (it would carry a credential in clear).
bool IsAllowedHttpUrl(std::string_view url, bool allowLoopbackHttp, std::string* why = nullptr);

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Main thread. `done` runs once, on the main thread, in a later frame; never when the client or the
    // runtime is gone first.
    virtual void Get(std::string url, HttpCallback done) = 0;
    // As Get, with `prepare` run on the finished exchange first. A client without a worker thread (a
    // test double) runs it on the main thread, just before `done`.
    virtual void GetPrepared(std::string url, HttpPrepare prepare, HttpCallback done) {
        Get(std::move(url), [prepare = std::move(prepare), done = std::move(done)](HttpResponse r) {
            if (prepare) prepare(r);
            if (done) done(std::move(r));
        });
    }
};

class CurlHttpClient final : public IHttpClient {
public:
    explicit CurlHttpClient(HttpOptions options = {});
    ~CurlHttpClient() override;  // stops the worker; transfers still running are abandoned
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(std::string url, HttpCallback done) override;
    // `prepare` runs on the worker thread.
    void GetPrepared(std::string url, HttpPrepare prepare, HttpCallback done) override;
    const HttpOptions& Options() const { return options_; }

private:
    struct Worker;
    HttpOptions options_;
    std::shared_ptr<Worker> worker_;
};

// The HTTP client of the current runtime, one of its services: the one installed for the run, else a
// CurlHttpClient made on first use, which goes (stopping its worker) with the runtime.
std::shared_ptr<IHttpClient> RuntimeHttpClient();
// Installs the run's client (a test's recorder, a tool's own options); null goes back to the default.
void InstallRuntimeHttpClient(std::shared_ptr<IHttpClient> client);

// application/x-www-form-urlencoded escaping of the UTF-8 bytes: A-Z a-z 0-9 and "*-._" stay, a space
// becomes "+", every other byte becomes %XX (upper-case hex).
std::string FormEscape(std::string_view text);
// Escaping for one path segment: A-Z a-z 0-9 and "-._~" stay, every other byte (space and "/"
// included) becomes %XX. A segment that is "." or ".." has its dots escaped too ("%2E%2E"), so that no
// client or proxy removes it as a dot segment.
std::string PathEscape(std::string_view text);

}  // namespace Engine

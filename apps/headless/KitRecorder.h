#pragma once
// What the run asked of the kit, in order, and the stand-ins that keep a headless run repeatable: the
// analytics events it logged, the reports it sent to the logging server, and the ads it asked the
// mediation service to load and show.
//
// The runner hands the kit the local analytics and ad stand-ins behind recording fronts, and in place of the
// network an in-process logging server: each request gets the local logging server's answer at the start
// of the next frame, so no run depends on a socket or on when a reply happens to come. Settle() at each
// frame's start also waits for the analytics service's dependency check, which completes on a worker thread,
// so the events it sends always fall at the same point of the run.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <Engine/Platform/Http.h>
#include <TorvelSdk/Services.h>

namespace LogServer {
class Server;
}

namespace Delve::Headless {

class KitRecorder : public std::enable_shared_from_this<KitRecorder> {
public:
    KitRecorder();
    ~KitRecorder();

    // The kit's services for this run.
    TorvelSdk::KitPlatform Platform();

    // "analytics <name>[ <key>=<value>...]" for an analytics event ("analytics tutorial_start step=1"),
    // "server <kind>[ <event>]" for a logging-server report ("server session_start", "server log log_ads";
    // a game event adds its name and parameters: "server log log_evt tutorial_start step=1").
    std::vector<std::string> Events() const;
    // "load <FORMAT> <ad unit>", "show <FORMAT>[ <placement>]" and, for the views, "show|hide <FORMAT>
    // <unit>".
    std::vector<std::string> AdRequests() const;

    // Main thread, at the start of each frame: waits for dependency checks under way (10 s at most), then
    // answers the logging requests made before this call.
    void Settle();

    // ---- called by the fronts
    void NoteEvent(std::string text);
    void NoteAdRequest(std::string request);
    void CheckStarted();
    void CheckDone();
    void Answer(std::string url, Engine::HttpCallback done);

private:
    mutable std::mutex mutex_;
    std::condition_variable checksDone_;
    int checksRunning_ = 0;
    std::vector<std::string> events_;
    std::vector<std::string> adRequests_;
    std::unique_ptr<LogServer::Server> server_;  // never listens: only its answers are used
    std::vector<std::function<void()>> replies_;
};

}  // namespace Delve::Headless

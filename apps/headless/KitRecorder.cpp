/*
 * Gives the kit a platform whose requests are written down as readable lines while local services
 * do the work. Wrappers around the analytics service and the ad network note selected calls and
 * forward them; the HTTP client hands each request to Answer, which makes the reply in-process and
 * queues it. Nothing queued reaches its callback until Settle, which first waits for running
 * dependency checks. Event and ad lines and the check count share one lock.
 */
#include "KitRecorder.h"

#include <chrono>
#include <variant>

#include <fmt/format.h>

#include <TorvelSdk/AdNetworkLocal.h>
#include <TorvelSdk/LocalServices.h>
#include <TorvelSdk/TorvelConfig.h>

#include "LogServer.h"

namespace Delve::Headless {

namespace {

// Numbers keep their shortest form: 0.1 gives "0.1", where std::to_string would give "0.100000".
std::string ValueText(const std::variant<int64_t, double, std::string>& value) {
    if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return fmt::format("{}", *d);
    return std::get<std::string>(value);
}

class RecordingAnalytics final : public TorvelSdk::IAnalyticsService {
public:
    RecordingAnalytics(std::shared_ptr<KitRecorder> recorder,
                       std::shared_ptr<TorvelSdk::IAnalyticsService> inner)
        : recorder_(std::move(recorder)), inner_(std::move(inner)) {}

    void CheckAndFixDependencies(std::function<void(TorvelSdk::DependencyStatus)> done) override {
        // Counted before the inner call, because the callback may run before that call returns.
        recorder_->CheckStarted();
        try {
            // The callback holds its own share of the recorder, so the recorder lives until the
            // check has answered.
            inner_->CheckAndFixDependencies([recorder = recorder_, done = std::move(done)](auto status) {
                // Marked done even when the kit's handler throws, so Settle never waits for nothing.
                struct Finish {
                    KitRecorder& r;
                    ~Finish() { r.CheckDone(); }
                } finish{*recorder};
                // Runs while `finish` is alive, so the count drops only after the handler has
                // ended and Settle waits for all of its work.
                if (done) done(status);
            });
        } catch (...) {
            recorder_->CheckDone();
            throw;
        }
    }
    // Notes one line per event, such as "analytics level_end level=3", before passing the event
    // on.
    void LogEvent(std::string_view name,
                  const std::vector<TorvelSdk::AnalyticsParameter>& parameters) override {
        std::string text = "analytics " + std::string(name);
        for (const TorvelSdk::AnalyticsParameter& p : parameters)
            text += " " + p.name + "=" + ValueText(p.value);
        recorder_->NoteEvent(std::move(text));
        inner_->LogEvent(name, parameters);
    }
    void SetConfigSettings(const TorvelSdk::RemoteConfigSettings& s, std::function<void()> done) override {
        inner_->SetConfigSettings(s, std::move(done));
    }
    void SetDefaults(const std::map<std::string, std::string>& d, std::function<void()> done) override {
        inner_->SetDefaults(d, std::move(done));
    }
    void FetchAndActivate(std::function<void(bool)> done) override {
        inner_->FetchAndActivate(std::move(done));
    }
    std::optional<std::vector<std::string>> ActiveKeys() override { return inner_->ActiveKeys(); }
    std::optional<std::string> ValueAsText(std::string_view key) override { return inner_->ValueAsText(key); }

private:
    std::shared_ptr<KitRecorder> recorder_;
    std::shared_ptr<TorvelSdk::IAnalyticsService> inner_;
};

// The network as a headless run sees it: only the logging server, in-process.
class InProcessHttp final : public Engine::IHttpClient {
public:
    explicit InProcessHttp(std::shared_ptr<KitRecorder> recorder) : recorder_(std::move(recorder)) {}
    void Get(std::string url, Engine::HttpCallback done) override {
        // `done` is not called from here; it waits in the recorder for the next Settle.
        recorder_->Answer(std::move(url), std::move(done));
    }

private:
    std::shared_ptr<KitRecorder> recorder_;
};

// Notes loads, shows and hides and forwards every call. Creating a view or changing its position,
// colour, parameters or refresh leaves no line.
class RecordingAdNetwork final : public TorvelSdk::IAdNetwork {
public:
    RecordingAdNetwork(std::shared_ptr<KitRecorder> recorder, std::shared_ptr<TorvelSdk::IAdNetwork> inner)
        : recorder_(std::move(recorder)), inner_(std::move(inner)) {}

    // The inner network's own notices are handed out, so handlers set through this reference are
    // called by it directly and are not recorded.
    TorvelSdk::AdNotices& Notices(TorvelSdk::AdFormat format) override { return inner_->Notices(format); }
    void Initialize(std::function<void()> initialized) override {
        inner_->Initialize(std::move(initialized));
    }
    void Load(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        Note("load", format, adUnit);
        inner_->Load(format, adUnit);
    }
    bool IsReady(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        return inner_->IsReady(format, adUnit);
    }
    void Show(TorvelSdk::AdFormat format, const std::string& adUnit, const std::string& placement,
              const std::string& customData) override {
        // Notes the placement where the other calls note the ad unit, so the line tells which part
        // of the game asked.
        Note("show", format, placement);
        inner_->Show(format, adUnit, placement, customData);
    }
    void SetViewExtraParameter(TorvelSdk::AdFormat format, const std::string& adUnit, const std::string& key,
                               const std::string& value) override {
        inner_->SetViewExtraParameter(format, adUnit, key, value);
    }
    void CreateView(TorvelSdk::AdFormat format, const std::string& adUnit,
                    TorvelSdk::AdsViewPosition position) override {
        inner_->CreateView(format, adUnit, position);
    }
    void SetViewBackgroundColor(TorvelSdk::AdFormat format, const std::string& adUnit,
                                Engine::Color color) override {
        inner_->SetViewBackgroundColor(format, adUnit, color);
    }
    void UpdateViewPosition(TorvelSdk::AdFormat format, const std::string& adUnit,
                            TorvelSdk::AdsViewPosition position) override {
        inner_->UpdateViewPosition(format, adUnit, position);
    }
    void ShowView(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        Note("show", format, adUnit);
        inner_->ShowView(format, adUnit);
    }
    void HideView(TorvelSdk::AdFormat format, const std::string& adUnit) override {
        Note("hide", format, adUnit);
        inner_->HideView(format, adUnit);
    }
    void SetViewAutoRefresh(TorvelSdk::AdFormat format, const std::string& adUnit, bool enabled) override {
        inner_->SetViewAutoRefresh(format, adUnit, enabled);
    }

private:
    void Note(const char* verb, TorvelSdk::AdFormat format, const std::string& what) {
        std::string text = std::string(verb) + " " + std::string(TorvelSdk::AdFormatLabel(format));
        // An empty placement or unit leaves just the verb and the format, without a trailing
        // space.
        if (!what.empty()) text += " " + what;
        recorder_->NoteAdRequest(std::move(text));
    }
    std::shared_ptr<KitRecorder> recorder_;
    std::shared_ptr<TorvelSdk::IAdNetwork> inner_;
};

// Where the path of a URL starts: after "scheme://host[:port]".
std::string_view TargetOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const std::size_t slash = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    return slash == std::string_view::npos ? std::string_view("/") : url.substr(slash);
}

}  // namespace

KitRecorder::KitRecorder() : server_(std::make_unique<LogServer::Server>()) {}
// Defined here, where the server's full type is included, because the unique_ptr needs it to
// delete the server.
KitRecorder::~KitRecorder() = default;

// The recorder must already be owned by a shared_ptr, or shared_from_this throws. The wrappers
// then share it, so it lives at least as long as they do.
TorvelSdk::KitPlatform KitRecorder::Platform() {
    TorvelSdk::KitPlatform platform;
    platform.http = std::make_shared<InProcessHttp>(shared_from_this());
    platform.analytics = std::make_shared<RecordingAnalytics>(
        shared_from_this(), std::make_shared<TorvelSdk::LocalAnalyticsService>());
    platform.adNetwork = std::make_shared<RecordingAdNetwork>(shared_from_this(),
                                                              std::make_shared<TorvelSdk::LocalAdNetwork>());
    return platform;
}

void KitRecorder::Settle() {
    {
        std::unique_lock lock(mutex_);
        // Gives up after ten seconds and goes on, so a check that never answers cannot hang the
        // run.
        checksDone_.wait_for(lock, std::chrono::seconds(10), [this] { return checksRunning_ == 0; });
    }
    // Moved out before running, because a reply's handler may send another request. That one is
    // queued afresh and answered by the next Settle, and the loop is not disturbed by a growing
    // list.
    auto replies = std::move(replies_);
    replies_.clear();
    for (auto& reply : replies) reply();
}

void KitRecorder::CheckStarted() {
    std::lock_guard lock(mutex_);
    ++checksRunning_;
}
void KitRecorder::CheckDone() {
    {
        std::lock_guard lock(mutex_);
        // Changed under the lock so that a waiter cannot miss it between testing the count and
        // going to sleep.
        --checksRunning_;
    }
    checksDone_.notify_all();
}

// Turns a request into a recorded line and a queued reply. The line is noted now, so the order of
// events is that of the requests, not of their replies.
void KitRecorder::Answer(std::string url, Engine::HttpCallback done) {
    // The base path is the configured server's; anything else is answered as an unknown path.
    const std::string base(TargetOf(TorvelSdk::TorvelConfig::CONFIG().logBaseUrl));
    const LogServer::Received request = LogServer::ParseRequest(base, TargetOf(url));
    std::string text = "server " + (request.kind.empty() ? std::string("?") : request.kind) +
                       (request.event.empty() ? "" : " " + request.event);
    // A game event names itself and its parameters, so a run's steps can be read back.
    if (request.event == "log_evt" && request.params.contains("eventName")) {
        // The test for the key above is needed, as reading a missing key of a const JSON object is
        // not allowed.
        const nlohmann::json& name = request.params["eventName"];
        // Text is taken bare because dump() would put quotes round it. An eventName of "win" with
        // level 3 ends the line in "log_evt win level=3".
        text += " " + (name.is_string() ? name.get<std::string>() : name.dump());
        for (const auto& [key, value] : request.params.items())
            if (key != "eventName")
                text += " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    NoteEvent(std::move(text));
    Engine::HttpResponse response;
    // True for an unknown path as well: that is an answer with status 404, not a failed
    // connection.
    response.transportOk = true;
    response.url = url;
    if (request.kind.empty()) {
        response.status = 404;
        response.body = R"({"status":-1,"message":"unknown path"})";
    } else {
        response.status = 200;
        // The body is worked out now, so it does not depend on requests that arrive before Settle.
        response.body = server_->DefaultReply(request).dump();
    }
    replies_.push_back([done = std::move(done), response = std::move(response)] {
        if (done) done(response);
    });
}

// Returns a copy, so the caller can read it while other threads go on adding lines.
std::vector<std::string> KitRecorder::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}
std::vector<std::string> KitRecorder::AdRequests() const {
    std::lock_guard lock(mutex_);
    return adRequests_;
}
void KitRecorder::NoteEvent(std::string name) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(name));
}
void KitRecorder::NoteAdRequest(std::string request) {
    std::lock_guard lock(mutex_);
    adRequests_.push_back(std::move(request));
}

}  // namespace Delve::Headless

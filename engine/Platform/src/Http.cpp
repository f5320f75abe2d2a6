/*
 * Runs GET requests through libcurl on a worker thread and hands the replies back through the main
 * thread's queue. GetPrepared checks the address and submits a job; the worker's Run loop starts
 * it, drives the transfers together and calls Finish as each ends. Finish either restarts the job
 * at a redirect target or passes it to Deliver, which runs the prepare step and posts the
 * callback. A shared alive flag drops callbacks once the worker is destroyed.
 */
#include <Engine/Platform/Http.h>

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/MainThread.h>

namespace Engine {

namespace {

// Shared by all clients, so libcurl's global set-up runs once per process however many workers are
// made.
std::once_flag g_curlInit;

struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
    // Answers an empty text both for a part the address lacks and for a failed read. libcurl
    // allocates the text, so it is copied and released with curl_free.
    std::string Part(CURLUPart part) const {
        char* text = nullptr;
        if (curl_url_get(h, part, &text, 0) != CURLUE_OK || !text) return {};
        std::string out(text);
        curl_free(text);
        return out;
    }
};

bool IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Always false, so a check can set its reason and return in one statement; why may be null.
bool Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

void PostResult(MainThreadQueue& queue, const std::shared_ptr<std::atomic<bool>>& alive, HttpCallback done,
                HttpResponse response) {
    // The flag is read when the queued call runs, not when it is posted, so a reply already
    // waiting is dropped if the client goes first. The lambda shares ownership of the flag because
    // it can outlive the worker.
    queue.Post([alive, done = std::move(done), r = std::move(response)]() mutable {
        if (alive->load() && done) done(std::move(r));
    });
}

const char kHex[] = "0123456789ABCDEF";

template <class Keep>
std::string Escape(std::string_view text, bool spaceAsPlus, Keep keep) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, because a negative char would shift to a negative index into kHex. Bytes are
        // escaped one by one: 0xC3 gives index 12 and then 3, so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || keep(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

bool IsAllowedHttpUrl(std::string_view url, bool allowLoopbackHttp, std::string* why) {
    UrlHandle u;
    if (!u.h) return Refuse(why, "out of memory");
    const std::string text(url);
    // No default scheme is allowed here, so "example.com/a" is malformed and is not taken as http.
    if (curl_url_set(u.h, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return Refuse(why, "malformed address");
    const std::string scheme = u.Part(CURLUPART_SCHEME);
    const std::string host = u.Part(CURLUPART_HOST);
    if (host.empty()) return Refuse(why, "no host");
    if (!u.Part(CURLUPART_USER).empty() || !u.Part(CURLUPART_PASSWORD).empty())
        return Refuse(why, "user-info in the address");
    if (!u.Part(CURLUPART_FRAGMENT).empty()) return Refuse(why, "fragment in the address");
    if (scheme == "https") return true;
    if (scheme == "http" && allowLoopbackHttp && IsLoopbackHost(host)) return true;
    return Refuse(why, "only https addresses are allowed");
}

// Form encoding writes a space as '+' and escapes a real plus: "a b+c" becomes "a+b%2Bc".
std::string FormEscape(std::string_view text) {
    return Escape(text, true, [](unsigned char c) { return c == '*' || c == '-' || c == '.' || c == '_'; });
}

std::string PathEscape(std::string_view text) {
    // A segment that is exactly "." or ".." would be resolved as a path step, so its dots are
    // escaped: ".." becomes "%2E%2E", while "a.b" stays as it is.
    const bool dotSegment = text == "." || text == "..";
    return Escape(text, false, [dotSegment](unsigned char c) {
        return c == '-' || (c == '.' && !dotSegment) || c == '_' || c == '~';
    });
}

struct CurlHttpClient::Worker {
    struct Job {
        std::string url;
        HttpCallback done;
        HttpPrepare prepare;
        std::shared_ptr<MainThreadQueue> queue;
        // Hops followed so far; it is kept when Start runs again for the same job.
        int redirects = 0;
        std::string body;
        bool tooLarge = false;
        std::size_t maxBody = 0;
        CURL* easy = nullptr;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    explicit Worker(HttpOptions o) : options(o) {
        std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    // The order matters: stopping is set before the wake-up so that Run sees it, and the join
    // comes before running is touched because that map belongs to the worker thread. Each easy
    // handle is removed before the multi handle is cleaned up. Jobs still waiting or in transfer
    // end without their callback.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        alive->store(false);
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [easy, job] : running) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi);
    }

    void Submit(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        // Ends a poll in progress so that the job need not wait out its timeout. curl_multi_wakeup
        // is the one multi call libcurl allows from another thread.
        curl_multi_wakeup(multi);
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        const size_t n = size * count;
        // The cap itself is allowed: with a cap of 100 and 60 bytes held, 40 more are kept and 41
        // end the transfer.
        if (job->body.size() + n > job->maxBody) {
            job->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        job->body.append(data, n);
        return n;
    }

    // Runs on the worker thread, for a new job and again for each redirect hop, so the body and
    // the size mark of the previous hop are cleared first.
    void Start(std::unique_ptr<Job> job) {
        CURL* easy = curl_easy_init();
        job->easy = easy;
        job->body.clear();
        job->tooLarge = false;
        job->maxBody = options.maxBodyBytes;
        curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Keeps libcurl from using signals for its timeouts, which does not suit a process with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // followed by hand, under the same rules
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
        // Refuses early when the server announces a larger size; OnData counts the bytes when no
        // size is announced.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnData);
        // libcurl keeps raw pointers to the job and its errorText. They stay valid when the
        // unique_ptr moves into running, because the job itself does not move.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorText);
        curl_multi_add_handle(multi, easy);
        running.emplace(easy, std::move(job));
    }

    // The prepare step runs here on the worker thread, for failed replies too, so it must not
    // touch main-thread state. If it throws, the callback still comes, with the error set and no
    // prepared value.
    void Deliver(std::unique_ptr<Job> job, HttpResponse response) {
        response.url = job->url;
        if (job->prepare) {
            try {
                job->prepare(response);
            } catch (const std::exception& e) {
                response.prepared.reset();
                response.error = std::string("preparing the reply failed: ") + e.what();
            }
        }
        PostResult(*job->queue, alive, std::move(job->done), std::move(response));
    }

    void Finish(CURL* easy, CURLcode result) {
        auto it = running.find(easy);
        std::unique_ptr<Job> job = std::move(it->second);
        running.erase(it);
        curl_multi_remove_handle(multi, easy);

        HttpResponse r;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        // The address belongs to the easy handle, so it is copied before the cleanup below.
        const std::string next = location ? location : "";
        curl_easy_cleanup(easy);
        job->easy = nullptr;

        if (result != CURLE_OK) {
            r.status = 0;
            r.timedOut = result == CURLE_OPERATION_TIMEDOUT;
            // The cap is tested first because libcurl itself would report only a write error.
            r.error = job->tooLarge ? "reply larger than the size cap"
                                    : (job->errorText[0] ? job->errorText : curl_easy_strerror(result));
            return Deliver(std::move(job), std::move(r));
        }
        if (r.status >= 300 && r.status < 400 && !next.empty()) {
            std::string why;
            // With a limit of 3, the third redirect is followed (2 hops so far) and the fourth is
            // an error.
            if (job->redirects >= options.maxRedirects) {
                r.error = "too many redirects";
            } else if (!IsAllowedHttpUrl(next, options.allowLoopbackHttp, &why)) {
                r.error = "redirect refused: " + why;
            } else {
                job->url = next;
                ++job->redirects;
                return Start(std::move(job));
            }
            r.status = 0;
            return Deliver(std::move(job), std::move(r));
        }
        // Any completed exchange counts as transported, including a 404 or a 3xx without a target;
        // the caller judges the status.
        r.transportOk = true;
        r.body = std::move(job->body);
        Deliver(std::move(job), std::move(r));
    }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                // Taking the whole list at once keeps the lock short: Start runs without it and
                // Submit is not held up.
                fresh.swap(incoming);
            }
            for (auto& job : fresh) Start(std::move(job));
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            // Finish gets copies of the handle and result, because the message does not outlive
            // the handle's removal.
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
            // Sleeps until there is socket activity, a libcurl timer, a wake-up or one second has
            // passed. A wake-up sent before the poll begins still ends it.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    HttpOptions options;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Job>> incoming;
    bool stopping = false;
    std::map<CURL*, std::unique_ptr<Job>> running;  // worker thread only
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    std::thread thread;
};

CurlHttpClient::CurlHttpClient(HttpOptions options)
    : options_(options), worker_(std::make_shared<Worker>(options)) {}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::Get(std::string url, HttpCallback done) {
    GetPrepared(std::move(url), nullptr, std::move(done));
}

void CurlHttpClient::GetPrepared(std::string url, HttpPrepare prepare, HttpCallback done) {
    // Taken at the time of the call, so the reply goes to the queue that was current when the
    // request was made.
    auto queue = MainThread::Queue();
    std::string why;
    if (!IsAllowedHttpUrl(url, options_.allowLoopbackHttp, &why)) {
        HttpResponse r;
        r.error = "address refused: " + why;
        r.url = url;
        // A refused address is also answered through the queue, but its prepare step is not run.
        PostResult(*queue, worker_->alive, std::move(done), std::move(r));
        return;
    }
    auto job = std::make_unique<Worker::Job>();
    job->url = std::move(url);
    job->done = std::move(done);
    job->prepare = std::move(prepare);
    job->queue = std::move(queue);
    worker_->Submit(std::move(job));
}

namespace {
struct RunHttp {
    std::shared_ptr<IHttpClient> client;
};
}  // namespace

std::shared_ptr<IHttpClient> RuntimeHttpClient() {
    std::shared_ptr<IHttpClient>& client = Runtime::Current().Service<RunHttp>().client;
    // Also reached after a null client was installed, which brings back the libcurl one.
    if (!client) client = std::make_shared<CurlHttpClient>();
    return client;
}

void InstallRuntimeHttpClient(std::shared_ptr<IHttpClient> client) {
    Runtime::Current().Service<RunHttp>().client = std::move(client);
}

}  // namespace Engine

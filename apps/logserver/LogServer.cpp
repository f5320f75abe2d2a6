/*
 * Speaks the logging protocol over loopback HTTP, with parsing and default answers also usable
 * without a socket. A request goes through ParseRequest, is recorded under the mutex, and gets the
 * oldest scripted reply for its kind or else DefaultReply. Handlers run on the HTTP library's
 * threads, so the records, scripts and per-client tables share that one mutex. One condition
 * variable wakes both WaitForRequests and replies that are being held.
 */
#include "LogServer.h"

#include <charconv>
#include <ctime>
#include <random>

#include <httplib.h>

namespace LogServer {

using nlohmann::json;

namespace {

// The -1 for a non-digit lets PercentDecode leave a malformed escape as it stands.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Empty parts are kept: "a;;b" gives three, and empty text gives one empty part. The views point
// into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A number of the kind the tag names, or the raw text when it does not read as one.
json Number(std::string_view text, bool integer) {
    // The whole text must be consumed: "5" becomes the number 5, while "5x" or an integer too
    // large for int64_t stays a string.
    if (integer) {
        int64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return v;
    } else {
        double v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return v;
    }
    return std::string(text);
}

// Converts one scalar or one list item, so both tag cases share the same rules. Numbers and
// booleans are read from the raw text; only the default branch percent-decodes. Booleans match
// "True" and "False" exactly, and "true" stays a string.
json Item(char tag, std::string_view text) {
    switch (tag) {
        case 'i':
        case 'l':
        case 'I':
        case 'L':
            return Number(text, true);
        case 'f':
        case 'd':
        case 'F':
        case 'D':
            return Number(text, false);
        case 'b':
        case 'B':
            return text == "True" ? json(true) : text == "False" ? json(false) : json(std::string(text));
        default:
            return PercentDecode(text, true);
    }
}

// The date is in UTC, so it does not follow the machine's time zone.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// The generator is per thread, so concurrent calls share no random state.
std::string NewSessionId() {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 24; ++i) id += hex[gen() % 16];
    return id;
}

}  // namespace

std::string PercentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusAsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            // Both digits must be present: "%41" gives 4 * 16 + 1 = 65, the letter A, and skips
            // the two digits. A cut-off "%4" or a bad "%zz" is copied through unchanged.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The tag's case picks the shape: "_i5" gives 5 and "_I1;2" gives [1,2]. A letter in neither set
// is not a tag, so the whole text is decoded as a string, underscore included.
json DecodeValue(std::string_view raw) {
    if (raw.size() >= 2 && raw[0] == '_') {
        const char tag = raw[1];
        const std::string_view rest = raw.substr(2);
        if (std::string_view("ilfdb").find(tag) != std::string_view::npos) return Item(tag, rest);
        if (std::string_view("ILFDBS").find(tag) != std::string_view::npos) {
            json items = json::array();
            // Split returns one empty part for empty text, so without this check a bare "_S" would
            // give [""] instead of [].
            if (!rest.empty())
                for (std::string_view item : Split(rest, ';')) items.push_back(Item(tag, item));
            return items;
        }
    }
    return PercentDecode(raw, true);
}

json DecodeQuery(std::string_view rawQuery) {
    json out = json::object();
    if (rawQuery.empty()) return out;
    for (std::string_view pair : Split(rawQuery, '&')) {
        const std::size_t eq = pair.find('=');
        const std::string key(pair.substr(0, eq));
        // A key without "=" gets an empty string, and a repeated key keeps its last value:
        // "a&b=_i1&b=_i2" gives {"a":"","b":2}.
        out[key] = eq == std::string_view::npos ? json("") : DecodeValue(pair.substr(eq + 1));
    }
    return out;
}

Received ParseRequest(std::string_view basePath, std::string_view target) {
    Received r;
    r.target = std::string(target);
    const std::size_t q = target.find('?');
    const std::string_view path = target.substr(0, q);
    const std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
    // The target and parameters are filled in before the path is judged, so an unknown path is
    // still recorded with what it sent.
    r.params = DecodeQuery(query);
    while (!basePath.empty() && basePath.back() == '/') basePath.remove_suffix(1);
    // The closing slash makes the match end at a segment boundary: base "/log/v2" does not accept
    // "/log/v20/...".
    const std::string prefix = std::string(basePath) + "/";
    if (path.substr(0, prefix.size()) == prefix) {
        std::vector<std::string_view> segs = Split(path.substr(prefix.size()), '/');
        auto seg = [&](std::size_t i) {
            // Segments are decoded after the split, so an escaped slash stays inside its segment.
            // In a path "+" is a plain character, hence false.
            return i < segs.size() ? PercentDecode(segs[i], false) : std::string();
        };
        const std::string kind = seg(0);
        // A log path carries one more segment, the event: log/app/client/event is 4, the other
        // kinds are 3. A trailing slash adds an empty segment and makes the path unknown.
        const std::size_t want = kind == "log" ? 4 : 3;
        if ((kind == "session_start" || kind == "log" || kind == "set" || kind == "get") &&
            segs.size() == want) {
            r.kind = kind;
            r.app = seg(1);
            r.client = seg(2);
            r.event = kind == "log" ? seg(3) : "";
        }
    }
    return r;
}

struct Server::Impl {
    httplib::Server http;
    std::thread thread;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, std::deque<Reply>> scripts;
    std::vector<Received> received;
    std::map<std::string, std::string> dateInstall;  // by client
    std::map<std::string, json> properties;          // by client
    // Counts ReleaseHung() calls; a held reply waits for the count to change.
    uint64_t releases = 0;
    bool stopping = false;
    std::ofstream out;
};

Server::Server(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    while (!options_.basePath.empty() && options_.basePath.back() == '/') options_.basePath.pop_back();
    if (!options_.jsonLines.empty()) impl_->out.open(options_.jsonLines, std::ios::app);

    // One request per connection: a client's idle kept-alive connection would hold Stop() for seconds.
    impl_->http.set_keep_alive_max_count(1);
    impl_->http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        const Received r = ParseRequest(options_.basePath, req.target);

        std::optional<Reply> scripted;
        json line{{"time", static_cast<int64_t>(std::time(nullptr))},
                  {"kind", r.kind},
                  {"app", r.app},
                  {"client", r.client},
                  {"params", r.params}};
        if (!r.event.empty()) line["event"] = r.event;
        {
            // Recording, writing the line and taking the scripted reply share one lock, so the
            // file has the same order as `received` and no two requests take the same reply.
            std::lock_guard lock(impl_->mutex);
            impl_->received.push_back(r);
            if (impl_->out) impl_->out << line.dump() << '\n' << std::flush;
            // An unknown path has the kind "", so a reply scripted under "" can replace its 404.
            auto& queue = impl_->scripts[r.kind];
            if (!queue.empty()) {
                scripted = std::move(queue.front());
                queue.pop_front();
            }
        }
        impl_->changed.notify_all();

        if (r.kind.empty() && !scripted) {
            res.status = 404;
            res.set_content(R"({"status":-1,"message":"unknown path"})", "application/json");
            return;
        }
        if (!scripted) {
            res.set_content(DefaultReply(r).dump(), "application/json");
            return;
        }
        if (scripted->hang) {
            std::unique_lock lock(impl_->mutex);
            // The count is read when the wait begins, so a release made earlier does not free this
            // reply. One release frees all replies held at that moment, and after 30 seconds the
            // reply goes out anyway.
            const uint64_t seen = impl_->releases;
            impl_->changed.wait_for(lock, std::chrono::seconds(30),
                                    [&] { return impl_->stopping || impl_->releases != seen; });
        }
        // The delay comes after any hang, is capped at 30 seconds, and is slept without the mutex
        // so other requests go on.
        if (scripted->delay.count() > 0)
            std::this_thread::sleep_for(std::min(scripted->delay, std::chrono::milliseconds(30000)));
        res.status = scripted->httpStatus;
        res.set_content(scripted->body, "application/json");
    });
}

Server::~Server() {
    Stop();
}

int Server::Start(int port) {
    // Binding happens here and not on the thread, so the chosen port or a failure is known before
    // Start returns.
    const bool bound = port == 0 ? (port = impl_->http.bind_to_any_port("127.0.0.1")) > 0
                                 : impl_->http.bind_to_port("127.0.0.1", port);
    if (!bound) return -1;
    port_ = port;
    impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
    // Allows the listener thread about two seconds to come up.
    for (int i = 0; i < 2000 && !impl_->http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

// Held replies are woken before the join, which would otherwise wait for them. The joinable check
// lets Stop run twice, or without a Start.
void Server::Stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

// Holds the real port only after a successful Start; until then port_ is -1.
std::string Server::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + options_.basePath;
}

void Server::Script(const std::string& kind, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripts[kind].push_back(std::move(reply));
}

void Server::ReleaseHung() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releases;
    }
    impl_->changed.notify_all();
}

std::vector<Received> Server::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

// An empty `kind` selects every request. The lock is taken inside Requests(), so this method must
// not take it as well.
std::vector<std::string> Server::Targets(const std::string& kind) const {
    std::vector<std::string> out;
    for (const Received& r : Requests())
        if (kind.empty() || r.kind == kind) out.push_back(r.target);
    return out;
}

// False means `cap` ran out first. The count covers all requests since construction, not just new
// ones.
bool Server::WaitForRequests(std::size_t count, std::chrono::milliseconds cap) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, cap, [&] { return impl_->received.size() >= count; });
}

// Takes the mutex itself, so a caller must not hold it; the HTTP handler leaves its locked block
// first.
json Server::DefaultReply(const Received& r) {
    std::lock_guard lock(impl_->mutex);
    if (r.kind == "session_start") {
        // try_emplace keeps the date of a client's first session, so later sessions report the
        // same install date while this server object lives.
        auto [it, fresh] = impl_->dateInstall.try_emplace(r.client, Today());
        // "data" is JSON dumped to a string, so the client has to parse it a second time.
        return json{{"status", 0},
                    {"message", "ok"},
                    {"sessionId", NewSessionId()},
                    {"baseUrl", ""},
                    {"dateInstall", it->second},
                    {"configId", "default"},
                    {"data", json{{"testInt", 34}, {"testStr", "hello34"}}.dump()}};
    }
    if (r.kind == "set") {
        json& props = impl_->properties[r.client];
        // A new client's entry starts as null and must become an object before update(). Later
        // sets overwrite the same keys and keep the others.
        if (!props.is_object()) props = json::object();
        props.update(r.params);
    }
    if (r.kind == "get") {
        json data = json::object();
        const json& props = impl_->properties[r.client];
        // Expects a list, as in "keys=_Sa;b". Keys the client never set are left out, so with only
        // "a" stored the answer holds just "a".
        if (r.params.contains("keys") && r.params["keys"].is_array())
            for (const json& key : r.params["keys"])
                if (key.is_string() && props.is_object() && props.contains(key.get<std::string>()))
                    data[key.get<std::string>()] = props[key.get<std::string>()];
        return json{{"status", 0}, {"message", "ok"}, {"clientData", data}};
    }
    return json{{"status", 0}, {"message", "ok"}};
}

}  // namespace LogServer

/*
 * Hands a link to the desktop to open. OpenURL first checks the link's form, then tries its
 * targets in order: a Recorder, which stores the link and ends the call; the window's handler; and
 * xdg-open, when no handler is set or the handler returns false.
 */
#include <Engine/Platform/UrlOpener.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <Engine/Core/Log.h>

extern char** environ;

namespace Engine {

namespace {

UrlOpener::Handler& WindowHandler() {
    static UrlOpener::Handler handler;
    return handler;
}

UrlOpener::Recorder*& CurrentRecorder() {
    static UrlOpener::Recorder* recorder = nullptr;
    return recorder;
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool SpawnOpener(const std::string& url) {
    // argv is the opener and the link as one word; there is no shell to parse it.
    std::string program = "xdg-open";
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself. Zero means the opener was started, not that it
    // opened the link.
    if (rc != 0) {
        Log::Error("OpenURL: could not start xdg-open: {}", std::strerror(rc));
        return false;
    }
    // Reap the opener when it exits so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool UrlOpener::IsAcceptable(std::string_view url) {
    const std::size_t colon = url.find(':');
    // Asks for a scheme that starts with a letter: "mailto:a" passes, while ":a", "1x:a" and "a/b"
    // do not. The leading letter also keeps xdg-open from taking the link for an option.
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    if (colon + 1 == url.size()) return false;
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
        // unsigned values they pass.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

UrlOpener::Handler UrlOpener::SetWindowHandler(Handler handler) {
    return std::exchange(WindowHandler(), std::move(handler));
}

// Recorders nest: each keeps the one before it and its destructor puts that one back, so they must
// be destroyed in reverse order.
UrlOpener::Recorder::Recorder() : previous_(std::exchange(CurrentRecorder(), this)) {}
UrlOpener::Recorder::~Recorder() {
    CurrentRecorder() = previous_;
}

bool Application::OpenURL(std::string_view url) {
    if (!UrlOpener::IsAcceptable(url)) {
        Log::Error("OpenURL: refused a link that is not a plain URL ({} characters)", url.size());
        return false;
    }
    std::string link(url);
    if (UrlOpener::Recorder* recorder = CurrentRecorder()) {
        recorder->urls_.push_back(std::move(link));
        return true;
    }
    if (const UrlOpener::Handler& handler = WindowHandler()) {
        if (handler(link)) return true;
        Log::Warning("OpenURL: the window could not open the link; trying xdg-open");
    }
    return SpawnOpener(link);
}

}  // namespace Engine

#pragma once
// The engine's log. Lines go to a sink (stderr by default); tests swap in a capturing sink.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace Engine {

#ifdef KT_DEVELOPMENT
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

enum class LogLevel { Info, Warning, Error };

namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

void Write(LogLevel level, std::string_view message);
// Replaces the sink and returns the previous one; an empty sink restores stderr.
Sink SetSink(Sink sink);

// Listeners see every line besides the sink (the in-game console), on the thread that wrote it. A listener
// must not log. Once RemoveListener returns, the listener is not running and is never called again.
using ListenerId = uint64_t;
ListenerId AddListener(Sink listener);
void RemoveListener(ListenerId id);

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
// Logs an exception as an error with its message; `context` says where it escaped.
void Exception(const std::exception_ptr& error, std::string_view context = {});

// Captures every line written while it lives (tests).
class Capture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view needle, LogLevel level) const;
    bool Contains(std::string_view needle) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Sink previous_;
};

}  // namespace Log
}  // namespace Engine

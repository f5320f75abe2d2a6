/*
 * Sends each message first to one replaceable sink, or to stderr when none is set, and then to
 * every registered listener. The sink and the listeners have separate mutexes, so swapping the
 * sink does not wait for listeners. Capture builds on SetSink to record messages for its lifetime
 * and puts the former sink back afterwards.
 */
#include <Engine/Core/Log.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace Engine::Log {
namespace {

std::mutex& SinkMutex() {
    // A function-local static is built on first use, so logging works even from another file's
    // static initialiser.
    static std::mutex m;
    return m;
}
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

struct Listeners {
    // Held while listeners run, so a removal waits for a call in flight.
    std::mutex mutex;
    std::vector<std::pair<ListenerId, Sink>> list;
    ListenerId next = 1;
};
Listeners& TheListeners() {
    static Listeners listeners;
    return listeners;
}

void WriteStderr(LogLevel level, std::string_view message) {
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

}  // namespace

void Write(LogLevel level, std::string_view message) {
    Sink sink;
    {
        std::lock_guard lock(SinkMutex());
        // Copied under the lock but called outside it, so a sink may itself call Write or SetSink
        // without deadlock.
        sink = CurrentSink();
    }
    if (sink)
        sink(level, message);
    else
        WriteStderr(level, message);
    Listeners& listeners = TheListeners();
    // A listener must not log, add or remove listeners: this mutex is held during the calls and is
    // not recursive.
    std::lock_guard lock(listeners.mutex);
    for (const auto& [id, listener] : listeners.list) listener(level, message);
}

ListenerId AddListener(Sink listener) {
    Listeners& listeners = TheListeners();
    std::lock_guard lock(listeners.mutex);
    // An empty listener still uses up an id; removing that id later does nothing.
    const ListenerId id = listeners.next++;
    if (listener) listeners.list.emplace_back(id, std::move(listener));
    return id;
}

void RemoveListener(ListenerId id) {
    Listeners& listeners = TheListeners();
    std::lock_guard lock(listeners.mutex);
    std::erase_if(listeners.list, [id](const auto& entry) { return entry.first == id; });
}

Sink SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Exception(const std::exception_ptr& error, std::string_view context) {
    std::string prefix = context.empty() ? std::string{} : fmt::format("{}: ", context);
    try {
        // A null pointer throws nothing, so nothing is logged.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Write(LogLevel::Error, fmt::format("{}{}", prefix, e.what()));
    } catch (...) {
        Write(LogLevel::Error, fmt::format("{}unknown exception", prefix));
    }
}

Capture::Capture() {
    // The sink holds this object's address, so nested captures must end in reverse order for each
    // to restore the right sink.
    previous_ = SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back(Line{level, std::string(text)});
    });
}

Capture::~Capture() {
    SetSink(std::move(previous_));
}

bool Capture::Contains(std::string_view needle, LogLevel level) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(needle) != std::string::npos) return true;
    return false;
}

bool Capture::Contains(std::string_view needle) const {
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

std::size_t Capture::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

}  // namespace Engine::Log

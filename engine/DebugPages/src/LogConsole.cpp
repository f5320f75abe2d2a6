/*
 * Collects log lines in a bounded queue and shows the newest of them on a debug page. A log
 * listener feeds Take, and the console's methods lock one mutex around the lines, the capacity and
 * a version number that rises with each change. The page compares that version with the one it
 * last showed and rebuilds its items only when they differ.
 */
#include <Engine/DebugPages/LogConsole.h>

#include <algorithm>

#include <fmt/format.h>

#include <Engine/Core/Find.h>

namespace Engine::DebugPages {

LogConsole* LogConsole::Find() {
    return FindFirstObjectByType<LogConsole>();
}

void LogConsole::Awake() {
    // The listener captures this, so OnDestroy has to remove it before the console goes away.
    listener_ = Log::AddListener([this](LogLevel level, std::string_view text) { Take(level, text); });
}

void LogConsole::OnDestroy() {
    Log::RemoveListener(listener_);
}

void LogConsole::Take(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // Dropping one line is enough, since SetCapacity keeps the queue within its limit: at capacity
    // 3, a b c plus d leaves b c d.
    if (lines_.size() >= capacity_) lines_.pop_front();
    lines_.push_back({level, std::string(text.substr(0, kMaxLineLength))});
    ++version_;
}

void LogConsole::SetCapacity(std::size_t capacity) {
    std::lock_guard lock(mutex_);
    // A capacity of 0 becomes 1, so Take always has room for the new line.
    capacity_ = std::max<std::size_t>(1, capacity);
    while (lines_.size() > capacity_) lines_.pop_front();
    ++version_;
}

std::size_t LogConsole::Capacity() const {
    std::lock_guard lock(mutex_);
    return capacity_;
}

std::vector<LogConsole::Line> LogConsole::Lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can walk the lines without holding the lock.
    return {lines_.begin(), lines_.end()};
}

uint64_t LogConsole::Version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

std::size_t LogConsole::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [level](const Line& l) { return l.level == level; }));
}

void LogConsole::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    ++version_;
}

std::string LogConsole::Format(const Line& line) {
    const char* colour = line.level == LogLevel::Error     ? "#FF5050"
                         : line.level == LogLevel::Warning ? "#FFD040"
                                                           : "#D8D8D8";
    // A '<' in the text would be read as a tag: shown as the look-alike character instead.
    std::string text;
    // A first guess at the size; each replaced '<' takes three bytes, so the string may still
    // grow.
    text.reserve(line.text.size());
    for (char c : line.text) {
        if (c == '<')
            text += "\xE2\x80\xB9";
        else if (c == '\n' || c == '\r')
            text += ' ';
        else
            text += c;
    }
    return fmt::format("<color={}>{}</color>", colour, text);
}

void LogConsolePage::SetUp(LogConsole* console) {
    console_ = console;
    Configure();
    Reload();
}

void LogConsolePage::Configure() {
    // Configure runs again after each change here, and without this the old rows would stay above
    // the new ones.
    ClearItems();
    LogConsole* console = console_.Get();
    if (!console) {
        AddLabel("No console is running.");
        return;
    }
    AddValue("Lines", [this] {
        const LogConsole* c = console_.Get();
        return c ? fmt::format("{} info, {} warnings, {} errors", c->Count(LogLevel::Info),
                               c->Count(LogLevel::Warning), c->Count(LogLevel::Error))
                 : std::string("-");
    });
    // The choice lives in the page because a rebuild replaces the switch, which then starts from
    // showInfo_. Zeroing shownVersion_ makes the next OnRefresh see a difference from any console
    // version above 0 and rebuild the list.
    AddSwitch(showInfo_, "Show Info", [this](bool on) {
        showInfo_ = on;
        shownVersion_ = 0;
    });
    AddSwitch(showWarning_, "Show Warnings", [this](bool on) {
        showWarning_ = on;
        shownVersion_ = 0;
    });
    AddSwitch(showError_, "Show Errors", [this](bool on) {
        showError_ = on;
        shownVersion_ = 0;
    });
    AddButton("Clear", [this] {
        if (LogConsole* c = console_.Get()) c->Clear();
    });
    // shown holds pointers into this local copy, so they are used up before the function ends.
    const std::vector<LogConsole::Line> lines = console->Lines();
    std::vector<const LogConsole::Line*> shown;
    // Walks from the newest line back and counts only wanted levels, so hidden lines take no
    // places. The second loop restores time order: with a limit of 2, lines A B C are picked as C,
    // B and added as B, C.
    for (auto it = lines.rbegin(); it != lines.rend() && shown.size() < kShownLines; ++it) {
        const bool wanted = it->level == LogLevel::Error     ? showError_
                            : it->level == LogLevel::Warning ? showWarning_
                                                             : showInfo_;
        if (wanted) shown.push_back(&*it);
    }
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) AddLabel(LogConsole::Format(**it));
    shownVersion_ = console->Version();
}

void LogConsolePage::OnRefresh() {
    const LogConsole* console = console_.Get();
    if (!console || console->Version() == shownVersion_) return;
    // Items first, then Reload, which builds the rows from them.
    Configure();
    Reload();
}

}  // namespace Engine::DebugPages

#pragma once
// The in-game log console: the engine log's last lines, in a bounded ring, with their levels. Lines from
// any thread are taken; the page shows the newest last, coloured by level.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Object.h>
#include <Engine/DebugPages/DebugPage.h>

namespace Engine::DebugPages {

class LogConsole final : public Behaviour {
public:
    static constexpr const char* kPackageName = "Log Console";
    static constexpr std::size_t kDefaultCapacity = 300;
    // Longer lines are cut (a runaway message must not fill the ring's memory).
    static constexpr std::size_t kMaxLineLength = 2000;

    struct Line {
        LogLevel level;
        std::string text;
    };

    // The running console in the loaded scenes, or null.
    static LogConsole* Find();

    // At least one line; the oldest go first.
    void SetCapacity(std::size_t capacity);
    std::size_t Capacity() const;
    std::vector<Line> Lines() const;
    // Counts every line taken (it moves when lines come, also once the ring is full).
    uint64_t Version() const;
    std::size_t Count(LogLevel level) const;
    void Clear();

    // Rich text of one line: its level's colour.
    static std::string Format(const Line& line);

    void Awake() override;
    void OnDestroy() override;

private:
    void Take(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::deque<Line> lines_;
    std::size_t capacity_ = kDefaultCapacity;
    uint64_t version_ = 0;
    Log::ListenerId listener_ = 0;
};

// The console's page: level filters, a clear button and the last lines.
class LogConsolePage final : public DebugPage {
public:
    static constexpr std::size_t kShownLines = 60;
    LogConsolePage() : DebugPage(LogConsole::kPackageName) {}
    void SetUp(LogConsole* console);
    LogConsole* Console() const { return console_.Get(); }
    void Configure() override;
    void OnRefresh() override;

private:
    Ref<LogConsole> console_;
    uint64_t shownVersion_ = 0;
    bool showInfo_ = true, showWarning_ = true, showError_ = true;
};

}  // namespace Engine::DebugPages

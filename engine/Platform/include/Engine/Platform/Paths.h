#pragma once
// Where the game keeps its files, and whole-file reads and crash-safe writes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Paths {

// The folder name under the user's data home.
inline constexpr std::string_view kApplicationFolder = "Delve";

// $KT_DATA_DIR when set (tests point it at a temporary folder), else $XDG_DATA_HOME/Delve, else
// ~/.local/share/Delve. Created when missing; a folder that cannot be made is logged and still returned.
std::filesystem::path PersistentDataPath();

// The shipped content: $KT_ASSETS_DIR when set, else the source tree's assets/ when it exists, else
// assets/ next to the executable.
std::filesystem::path AssetsPath();
inline std::filesystem::path DataPath() {
    return AssetsPath();
}

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Owner read/write plus read for everyone else (before the umask); settings use owner-only.
inline constexpr std::filesystem::perms kDefaultFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
    std::filesystem::perms::group_read | std::filesystem::perms::others_read;
inline constexpr std::filesystem::perms kPrivateFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// What an atomic write came to: empty `error` on success, else why it failed ("cannot create its
// folder: ...", "write failed: No space left on device"). Callers log it their own way.
struct [[nodiscard]] WriteResult {
    std::string error;
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

// Writes a temporary file in the same folder, flushes it to disk and renames it over `path`, so a
// crash or a full disk leaves either the old file or the new one, never half of one. Missing parent
// folders are made. A failure removes the temporary file, leaves the old file untouched and is
// returned, not logged. The first write into a folder in a run also removes the temporary files that
// writers killed mid-write left there (see RemoveOrphanedTemporaries).
WriteResult WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                            std::filesystem::perms perms = kDefaultFilePerms);
WriteResult WriteFileAtomic(const std::filesystem::path& path, std::span<const std::byte> bytes,
                            std::filesystem::perms perms = kDefaultFilePerms);
WriteResult WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                            std::filesystem::perms perms = kDefaultFilePerms);

// Removes "<name>.tmp.<pid>.<n>" files in `folder` last changed before this process started whose
// writer is gone (its pid is not running, or is this process: a pid reused after a restart). A live
// writer's file is kept. Returns how many were removed.
int RemoveOrphanedTemporaries(const std::filesystem::path& folder);

// Test hook: makes later atomic writes fail at one step, as a full disk or a failing rename would.
enum class WriteFault { None, Open, Write, Sync, Rename };
void InjectWriteFaultForTests(WriteFault fault);

}  // namespace Engine::Paths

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

// Writes a temporary file in the same folder, flushes it to disk and renames it over `path`, so a
// crash or a full disk leaves either the old file or the new one, never half of one. Missing parent
// folders are made. A failure is logged, removes the temporary file and returns false.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::filesystem::perms perms = kDefaultFilePerms);
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::byte> bytes,
                     std::filesystem::perms perms = kDefaultFilePerms);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::filesystem::perms perms = kDefaultFilePerms);

// Test hook: makes later atomic writes fail at one step, as a full disk or a failing rename would.
enum class WriteFault { None, Open, Write, Sync, Rename };
void InjectWriteFaultForTests(WriteFault fault);

}  // namespace Engine::Paths

/*
 * Chooses the data and asset folders from environment variables with fallbacks, and reads and
 * writes whole files. The WriteFileAtomic overloads end in WriteImpl, which fills a temporary file
 * beside the target, flushes it and renames it over the target, so a reader finds the old content
 * or the new, not a mixture. The first write into a folder also removes temporaries that dead
 * processes left there. A test can make one chosen step of a write fail.
 */
#include <Engine/Platform/Paths.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>

#include <Engine/Core/Log.h>

#ifndef KT_DEFAULT_ASSETS_DIR
#define KT_DEFAULT_ASSETS_DIR ""
#endif

namespace fs = std::filesystem;

namespace Engine::Paths {

namespace {

std::atomic<WriteFault> g_fault{WriteFault::None};
// Temporary files older than this were left by an earlier process. File times come from a coarse
// clock that can lag this one, so a margin keeps a file made just after start-up from looking older.
const fs::file_time_type g_processStart = fs::file_time_type::clock::now() - std::chrono::seconds(2);

// Unset and empty variables look the same to callers. The view points into the environment, so it
// must be copied before that changes.
std::string_view Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

fs::path HomeDirectory() {
    if (auto home = Env("HOME"); !home.empty()) return fs::path(home);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
    return fs::current_path();
}

fs::path ExecutableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Each writer gets its own temporary name, so two processes never share one.
fs::path TemporaryNameFor(const fs::path& path) {
    static std::atomic<uint64_t> counter{0};
    fs::path tmp = path;
    tmp += fmt::format(".tmp.{}.{}", static_cast<long>(getpid()), counter.fetch_add(1));
    return tmp;
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the data: if it takes 4 of 10 bytes, the next round offers
        // the other 6.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Faulted(WriteFault step) {
    if (g_fault.load() != step) return false;
    // Sets errno as a real failure would, so the caller's error path can report it in the same
    // way.
    errno = step == WriteFault::Write ? ENOSPC : EIO;
    return true;
}

void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename is already done
    ::close(fd);
}

// The writer's pid when `name` is "<name>.tmp.<pid>.<n>".
std::optional<long> TemporaryWriter(const std::string& name) {
    const std::size_t tag = name.rfind(".tmp.");
    if (tag == std::string::npos || tag == 0) return std::nullopt;
    // For "save.json.tmp.4242.0" tag is 9, p starts at "4242.0" and the result is 4242.
    const char* p = name.c_str() + tag + 5;
    const auto digits = [&p] {
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        return p - start;
    };
    const char* pidStart = p;
    const auto pidDigits = digits();
    // At most nine digits, so the number fits a 32-bit pid_t.
    if (pidDigits == 0 || pidDigits > 9 || *p != '.') return std::nullopt;
    const long pid = std::strtol(pidStart, nullptr, 10);
    ++p;
    if (digits() == 0 || *p != '\0') return std::nullopt;
    return pid;
}

bool WriterGone(long pid) {
    // The caller has already found the file to be older than this process, so our own pid on it is
    // a number reused from an earlier process.
    if (pid == static_cast<long>(getpid()) || pid <= 0) return true;
    // Signal 0 only tests for existence. EPERM means the process exists under another user, so
    // only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The first write into a folder in this run sweeps it once.
void SweepOnce(const fs::path& folder) {
    static std::mutex mutex;
    static std::set<fs::path> swept;
    {
        std::lock_guard lock(mutex);
        // The folder is marked before the sweep and the lock is released first, so other writers
        // do not wait for the sweep.
        if (!swept.insert(folder).second) return;
    }
    RemoveOrphanedTemporaries(folder);
}

WriteResult WriteImpl(const fs::path& path, const uint8_t* data, std::size_t size, fs::perms perms) {
    std::error_code ec;
    fs::path parent = path.parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return {fmt::format("cannot create its folder: {}", ec.message())};
    SweepOnce(parent.empty() ? fs::path(".") : parent);
    const fs::path tmp = TemporaryNameFor(path);
    // O_EXCL fails rather than reuse an existing file. The permissions go to the new file, so
    // after the rename they stand in place of the old file's.
    int fd = Faulted(WriteFault::Open)
                 ? -1
                 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(perms));
    if (fd < 0) return {fmt::format("cannot create '{}': {}", tmp.filename().string(), ErrnoText(errno))};
    const char* step = nullptr;
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    if (Faulted(WriteFault::Write) || !WriteAll(fd, data, size))
        step = "write";
    else if (Faulted(WriteFault::Sync) || ::fsync(fd) != 0)
        step = "flush";
    // Saved now, because close may overwrite errno.
    int err = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (!step) {
        if (Faulted(WriteFault::Rename) || ::rename(tmp.c_str(), path.c_str()) != 0) {
            step = "replace";
            err = errno;
        }
    }
    if (step) {
        ::unlink(tmp.c_str());
        return {fmt::format("{} failed: {}", step, ErrnoText(err))};
    }
    // Flushes the folder entry, so that the rename itself can survive a power loss.
    SyncDirectory(parent.empty() ? fs::path(".") : parent);
    return {};
}

}  // namespace

// KT_DATA_DIR is used as it is; the other two choices get kApplicationFolder appended. The path is
// returned even if creating it fails, which is only logged here.
fs::path PersistentDataPath() {
    fs::path dir;
    if (auto custom = Env("KT_DATA_DIR"); !custom.empty()) {
        dir = fs::path(custom);
    } else if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute()) {
        // A relative XDG_DATA_HOME is invalid and must be ignored.
        dir = fs::path(xdg) / kApplicationFolder;
    } else {
        dir = HomeDirectory() / ".local" / "share" / kApplicationFolder;
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) Log::Error("Could not create the data folder '{}': {}", dir.string(), ec.message());
    }
    return dir;
}

fs::path AssetsPath() {
    if (auto custom = Env("KT_ASSETS_DIR"); !custom.empty()) return fs::path(custom);
    std::error_code ec;
    // The built-in folder counts only if it exists, while KT_ASSETS_DIR is taken unchecked.
    if (fs::path built(KT_DEFAULT_ASSETS_DIR); !built.empty() && fs::is_directory(built, ec)) return built;
    return ExecutableDirectory() / "assets";
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path) {
    std::optional<std::string> text = ReadFile(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string out;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // The size is only a hint for the reservation; the iterators read to the real end of the file.
    if (size > 0) out.reserve(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return out;
}

WriteResult WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes, fs::perms perms) {
    return WriteImpl(path, bytes.data(), bytes.size(), perms);
}

WriteResult WriteFileAtomic(const fs::path& path, std::span<const std::byte> bytes, fs::perms perms) {
    return WriteImpl(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), perms);
}

WriteResult WriteFileAtomic(const fs::path& path, std::string_view bytes, fs::perms perms) {
    return WriteImpl(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), perms);
}

int RemoveOrphanedTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::optional<long> writer = TemporaryWriter(it->path().filename().string());
        if (!writer) continue;
        const fs::file_time_type changed = it->last_write_time(fileEc);
        // A file goes only if it predates this process and its writer is gone; an unfinished write
        // of another live process is left alone.
        if (fileEc || changed >= g_processStart || !WriterGone(*writer)) continue;
        if (fs::remove(it->path(), fileEc)) {
            ++removed;
            Log::Info("Removed '{}', left by a write that never finished", it->path().string());
        }
    }
    return removed;
}

void InjectWriteFaultForTests(WriteFault fault) {
    g_fault.store(fault);
}

}  // namespace Engine::Paths

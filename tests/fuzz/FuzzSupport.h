#pragma once
// Shared bits of the fuzz targets: a crash is the finding, so a broken property aborts loudly.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <Engine/Core/Log.h>

namespace Fuzz {

[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

inline void Check(bool ok, const char* what) {
    if (!ok) Broken(what);
}

// Log lines are expected by the thousand; printing them would only slow the run.
inline void QuietLog() {
    static const bool once = [] {
        Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)once;
}

// A private data folder for targets that go through files; on tmpfs when there is one, so the writes'
// flushes cost nothing.
inline const std::filesystem::path& DataFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kt-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Broken("mkdtemp");
        ::setenv("KT_DATA_DIR", pattern.c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::getenv("KT_DATA_DIR"), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Fuzz

#pragma once
// A clean publisher kit for one test: its own data folder (KT_DATA_DIR), a fresh runtime driven by hand
// (which brings fresh stored settings and kit state, as a new process would) and a known version text.
// Everything is undone on destruction.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include <unistd.h>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/PlayerPrefs.h>

namespace TestSupport {

class CleanKit {
public:
    explicit CleanKit(const std::string& folderPrefix) {
        dataDir_ =
            std::filesystem::temp_directory_path() /
            (folderPrefix + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir_);
        ::setenv("KT_DATA_DIR", dataDir_.c_str(), 1);
        runtime_ = std::make_unique<Engine::Runtime>();
        Engine::AppInfo::SetVersion("1.7");
    }
    ~CleanKit() {
        runtime_.reset();
        ::unsetenv("KT_DATA_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    CleanKit(const CleanKit&) = delete;
    CleanKit& operator=(const CleanKit&) = delete;

    // A later launch over the same data folder: the stored settings are written, as quitting would, and
    // a new runtime (a new process) starts with the kit's state fresh.
    void Relaunch() {
        Engine::PlayerPrefs::Save();
        runtime_.reset();
        runtime_ = std::make_unique<Engine::Runtime>();
        Engine::AppInfo::SetVersion("1.7");
    }

    Engine::Runtime& Runtime() { return *runtime_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace TestSupport

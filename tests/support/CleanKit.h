#pragma once
// A clean publisher kit for one test: its own data folder (KT_DATA_DIR) and stored settings, the kit's
// state reset, a known version text, and a fresh runtime driven by hand. Everything is undone on destruction.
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
#include <TorvelSdk/Kit.h>

namespace TestSupport {

class CleanKit {
public:
    explicit CleanKit(const std::string& folderPrefix) {
        dataDir_ =
            std::filesystem::temp_directory_path() /
            (folderPrefix + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir_);
        ::setenv("KT_DATA_DIR", dataDir_.c_str(), 1);
        Engine::PlayerPrefs::ResetForTests();
        TorvelSdk::ResetKitForTests();
        Engine::AppInfo::SetVersion("1.7");
        runtime_ = std::make_unique<Engine::Runtime>();
    }
    ~CleanKit() {
        TorvelSdk::ResetKitForTests();
        runtime_.reset();
        Engine::PlayerPrefs::ResetForTests();
        Engine::AppInfo::ResetForTests();
        ::unsetenv("KT_DATA_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    CleanKit(const CleanKit&) = delete;
    CleanKit& operator=(const CleanKit&) = delete;

    Engine::Runtime& Runtime() { return *runtime_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace TestSupport

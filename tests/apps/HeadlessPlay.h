#pragma once
// Runs the headless runner in-process over the application's build list and reads back what it wrote.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "BuildList.h"
#include "HeadlessOptions.h"
#include "Runner.h"

namespace HeadlessPlay {

struct Played {
    int status = -1;
    std::string err;       // what the runner wrote to stderr
    nlohmann::json state;  // the state file, when one was asked for and written
};

// A folder of this process's own under the temporary folder, with an empty "data" folder in it; gone, and
// the data folder variable unset, with the test.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "data");
    }
    ~ScratchFolder() {
        ::unsetenv("KT_DATA_DIR");
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path path;
};

inline Played Play(const Delve::Headless::Options& options) {
    Played played;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    played.status = Delve::Headless::Run(options, Delve::AppBuildList(), out, err);
    std::rewind(err);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;) played.err.append(buffer, n);
    std::fclose(out);
    std::fclose(err);
    if (played.status == 0 && !options.state.empty() && std::filesystem::exists(options.state)) {
        std::ifstream in(options.state);
        played.state = nlohmann::json::parse(in);
    }
    return played;
}

}  // namespace HeadlessPlay

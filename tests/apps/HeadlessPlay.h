#pragma once
// Runs the headless runner in-process over the application's build list and reads back what it wrote.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

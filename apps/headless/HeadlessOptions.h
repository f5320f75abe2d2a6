#pragma once
// The headless runner's command line (docs/headless.md).
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "RunOptions.h"

namespace Delve::Headless {

struct Options {
    RunOptions run;
    int64_t frames = 600;
    double dt = 1.0 / 60.0;  // seconds per frame on the manual clock
    std::string input;       // JSON input script; empty: no input
    std::string state;       // JSON state file written after the last frame; empty: none
};

// Every option of the runner, with --scene checked against `sceneCount` build entries.
void AddOptions(CLI::App& app, Options& options, int sceneCount);

}  // namespace Delve::Headless

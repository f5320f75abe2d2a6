#pragma once
// The options both front ends give the same meaning: the start scene, the seed and the data folder.
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace Delve {

struct RunOptions {
    int scene = 0;  // build index; 0 is the full start-up
    int32_t seed = 1;
    std::string dataDir;  // empty: the usual data folder
};

// Adds --scene (checked against the build list's `sceneCount`), --seed and --data-dir.
void AddRunOptions(CLI::App& app, RunOptions& options, int sceneCount);

// Points the save and settings folder at the chosen one (made when missing) and seeds the shared random
// generator. Call once the runtime is made, before the first scene loads. False with `error` set when the
// folder cannot be made.
bool ApplyRunOptions(const RunOptions& options, std::string& error);

}  // namespace Delve

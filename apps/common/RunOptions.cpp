/*
 * Declares the shared run options on a parser and later puts the parsed values into effect. The
 * checks run during parsing; the folder is made and the generator seeded only in ApplyRunOptions.
 */
#include "RunOptions.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include <Engine/Platform/Random.h>

#include "Cli.h"

namespace Delve {

void AddRunOptions(CLI::App& app, RunOptions& options, int sceneCount) {
    // With three scenes the accepted indices are 0..2.
    Cli::WholeIn(
        app.add_option("--scene", options.scene, "Build index of the first scene (0: the full start-up)")
            ->capture_default_str(),
        "INDEX", 0, sceneCount - 1);
    Cli::WholeIn(
        app.add_option("--seed", options.seed, "Seed of the shared random generator")->capture_default_str(),
        "S", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    Cli::FolderOrNew(
        app.add_option("--data-dir", options.dataDir,
                       "Save and settings folder for this run (default: the usual data folder)"));
}

bool ApplyRunOptions(const RunOptions& options, std::string& error) {
    if (!options.dataDir.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Made absolute so that a later change of working directory does not move the data folder.
        const fs::path dir = fs::absolute(options.dataDir, ec);
        // A folder that already exists is no error here.
        if (!ec) fs::create_directories(dir, ec);
        if (ec) {
            error = "--data-dir: cannot make the folder '" + options.dataDir + "': " + ec.message();
            return false;
        }
        // The data folder is read from the environment wherever the engine needs it.
        ::setenv("KT_DATA_DIR", dir.c_str(), 1);
    }
    // Reached only when the folder is usable; a failure leaves the generator unseeded.
    Engine::Random::InitState(options.seed);
    return true;
}

}  // namespace Delve

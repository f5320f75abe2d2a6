/*
 * Adds the headless runner's own options after the shared ones, each with a check that refuses bad
 * values during parsing.
 */
#include "HeadlessOptions.h"

#include <limits>

#include "Cli.h"

namespace Delve::Headless {

void AddOptions(CLI::App& app, Options& options, int sceneCount) {
    AddRunOptions(app, options.run, sceneCount);
    Cli::WholeIn(app.add_option("--frames", options.frames, "Frames to run")->capture_default_str(), "N", 0,
                 std::numeric_limits<int64_t>::max());
    // The text "1/60" is only what the help shows; without the option, the value stays the one the
    // field starts with.
    Cli::PositiveSeconds(
        app.add_option("--dt", options.dt, "Seconds per frame on the manual clock")->default_str("1/60"));
    Cli::ExistingFile(app.add_option("--input", options.input, "JSON list of input entries to replay"),
                      "FILE.json");
    Cli::FileToWrite(
        app.add_option("--state", options.state, "Write the final state here as one JSON object"),
        "FILE.json");
}

}  // namespace Delve::Headless

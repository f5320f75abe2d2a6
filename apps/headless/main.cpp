// Headless runner: runs the build list on the manual clock, replays an input script, and prints the frame
// count and, last, a state hash. The same arguments always print the same hash. `--help` lists the options.
#include "BuildList.h"
#include "Cli.h"
#include "HeadlessOptions.h"
#include "Runner.h"

int main(int argc, char** argv) {
    auto buildList = Delve::AppBuildList();
    Delve::Headless::Options options;
    CLI::App app{"Runs the game without a window on a manual clock and prints a hash of its state."};
    Delve::Cli::SetUp(app, "delve-headless");
    Delve::Headless::AddOptions(app, options, static_cast<int>(buildList.size()));
    app.footer("The input script's entries and the state file's keys: docs/headless.md.");
    if (auto status = Delve::Cli::Parse(app, argc, argv)) return *status;
    return Delve::Headless::Run(options, std::move(buildList));
}

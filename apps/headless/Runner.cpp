/*
 * Reads and checks the whole input script before the engine runtime exists, so a bad script costs
 * no frames. The kit then gets its recording services, the scene loads, and each frame settles the
 * kit, applies that frame's input entries and advances the runtime by the same dt. State is
 * collected after the last frame, and the hash is printed only once the state file, if asked for,
 * is written.
 */
#include "Runner.h"

#include <memory>
#include <string>

#include <Engine/Core/Core.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Platform/Paths.h>

#include <TorvelSdk/TorvelSdk.h>

#include "Cli.h"
#include "InputReplay.h"
#include "InputScript.h"
#include "KitRecorder.h"
#include "StateReport.h"

namespace Delve::Headless {

namespace {

constexpr const char* kProgram = "delve-headless";

int Fail(std::FILE* err, int status, const std::string& message) {
    std::fprintf(err, "%s: %s\n", kProgram, message.c_str());
    return status;
}

}  // namespace

int Run(const Options& options, std::vector<Engine::SceneEntry> buildList, std::FILE* out, std::FILE* err) {
    std::vector<InputEntry> entries;
    if (!options.input.empty()) {
        const auto text = Engine::Paths::ReadFile(options.input);
        if (!text) return Fail(err, Cli::kUsageError, "--input: cannot read '" + options.input + "'");
        std::string error;
        auto read = ReadInputScript(*text, options.frames, error);
        if (!read) return Fail(err, Cli::kUsageError, "--input: " + options.input + ": " + error);
        entries = std::move(*read);
    }

    Engine::Runtime runtime;
    // Sticks and buttons start at rest, whatever an earlier run in this process left held.
    Engine::InputSystem::Instance().ResetDevices();
    if (std::string error; !ApplyRunOptions(options.run, error)) return Fail(err, Cli::kUsageError, error);

    // The kit keeps its services for the process; the recorder lives as long as they do.
    auto kit = std::make_shared<KitRecorder>();
    // Set before the scene loads, so kit calls made during loading already find the recorder's
    // services.
    TorvelSdk::TorvelSdk::SetPlatform(kit->Platform());

    auto& scenes = Engine::SceneManager::Current();
    scenes.SetBuildList(std::move(buildList));
    scenes.LoadSceneNow(options.run.scene);

    Replay::InputReplay replay;
    auto next = entries.begin();
    for (int64_t f = 0; f < options.frames; ++f) {
        kit->Settle();
        replay.BeginFrame();
        // `next` only moves forward, so entries must be in frame order. Entries at frames 3, 3 and
        // 7 apply two on f == 3, then wait for f == 7; one whose frame had already passed would
        // block all that follow.
        for (; next != entries.end() && next->frame == f; ++next)
            if (std::string error; !replay.Apply(*next, error)) return Fail(err, 1, "--input: " + error);
        runtime.Frame(options.dt);
        if (runtime.HasQuit()) break;  // the application quit: the run ends with it
    }

    // The engine's own count, since a quit can end the loop before options.frames.
    std::fprintf(out, "frames %llu\n", static_cast<unsigned long long>(Engine::Time::FrameCount()));
    if (!options.state.empty()) {
        if (std::string error; !WriteState(options.state, CollectState(*kit), error))
            return Fail(err, 1, error);
    }
    std::fprintf(out, "state %016llx\n", static_cast<unsigned long long>(runtime.StateHash()));
    return 0;
}

}  // namespace Delve::Headless

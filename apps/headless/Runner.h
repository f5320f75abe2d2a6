#pragma once
// One headless run: the build list from the given scene on the manual clock, the input script replayed,
// then "frames N", the state file when asked for, and last "state <hash>".
#include <cstdio>
#include <vector>

#include <Engine/Scenes/SceneManager.h>

#include "HeadlessOptions.h"
#include "InputScript.h"

namespace Delve::Headless {

// The script the runner replays, under the runner's own names.
using Replay::InputEntry;
using Replay::ReadInputScript;

// The exit status: 0; 2 for an input script or data folder that is refused before the first frame; 1 for an
// entry that cannot be applied when its frame comes, or a state file that cannot be written.
int Run(const Options& options, std::vector<Engine::SceneEntry> buildList, std::FILE* out = stdout,
        std::FILE* err = stderr);

}  // namespace Delve::Headless

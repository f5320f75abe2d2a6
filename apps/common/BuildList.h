#pragma once
// The scenes both front ends run, in build order: the one place that says which scenes those are.
#include <vector>

#include <Engine/Scenes/SceneManager.h>

#include "PlaceholderScenes.h"

namespace Delve {

// `dressing` lets the window add what it needs to show the scenes; the headless runner passes none.
std::vector<Engine::SceneEntry> AppBuildList(const PlaceholderHooks& dressing = {});

}  // namespace Delve

#pragma once
// What the window adds to the placeholder scenes so there is something to see: a camera, a sun, a
// ground, a coloured cube orbiting each spinner (the first one outlined), a line on the ground and the HUD.
#include "PlaceholderScenes.h"

namespace Delve {

PlaceholderHooks WindowSceneDressing();

}  // namespace Delve

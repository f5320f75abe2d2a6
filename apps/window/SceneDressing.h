#pragma once
// What the window adds to the placeholder scenes so there is something to see: a camera, a sun, a
// ground, a coloured cube orbiting each spinner (the first one outlined) and a line on the ground.
#include "PlaceholderScenes.h"

namespace Delve {

PlaceholderHooks WindowSceneDressing();

}  // namespace Delve

#pragma once
// World-space text labels turned into screen labels for the UI pass: each enabled WorldText seen by the
// main camera becomes runs at its projected point, sized by its world height over the distance, farthest
// first so nearer labels draw over them. No GL here, so it is tested headless.
#include <vector>

#include <Engine/Math/Rect.h>
#include <Engine/Render/RenderWorld.h>
#include <Engine/Ui/Text.h>

namespace Delve {

struct WorldLabel {
    std::vector<Engine::RichText::Run> runs;
    Engine::Rect rect;  // screen pixels; the text is centred in it
    bool shadow = false;
    float distance = 0;
    // The anchor's depth in the camera's clip space (-1 near, 1 far): the UI pass tests the label against
    // the 3D picture at this depth, so ground and walls in front hide it.
    float depth = 0;
};

// Labels under this many pixels are not drawn (unreadable, and they crowd the distance).
inline constexpr float kMinLabelPixels = 5.0f;

// Fills `out` (cleared first, capacity kept) for the frame's main camera, or its first view.
void CollectWorldLabels(const Engine::RenderFrame& frame, std::vector<WorldLabel>& out);

}  // namespace Delve

#pragma once
// The screen the UI is laid out on: size and density in pixels, the safe area and the orientation.
// Process-wide, like the display itself; the window sets it, tests set it and call Reset().
#include <Engine/Math/Rect.h>

namespace Engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    // "Follow the device": never a real orientation, so it never equals what Orientation() reports.
    AutoRotation = 5,
};

class Screen {
public:
    static int Width();
    static int Height();
    // Dots per inch; 0 when the display does not say.
    static float Dpi();
    // Pixels, origin bottom-left. The whole screen unless a safe area was set.
    static Rect SafeArea();
    // The set orientation, or the one the aspect gives (landscape when wider than high) when none
    // was set or AutoRotation was.
    static ScreenOrientation Orientation();

    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();
    static void SetOrientation(ScreenOrientation orientation);

    // Back to the defaults: 1080 x 1920, 160 dpi, no safe area, orientation from the aspect.
    static void Reset();
};

}  // namespace Engine

/*
 * Holds one process-wide set of screen values that the setters write and the getters read. The
 * safe area and the orientation are worked out from the resolution until they are set explicitly.
 */
#include <Engine/Ui/Screen.h>

namespace Engine {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 160.0f;
    // Separates an unset safe area from one deliberately set to an empty rectangle.
    bool hasSafeArea = false;
    Rect safeArea;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}
float Screen::Dpi() {
    return State().dpi;
}

// Without an explicit area the whole screen is returned, so the result follows later resolution
// changes.
Rect Screen::SafeArea() {
    const ScreenState& s = State();
    if (s.hasSafeArea) return s.safeArea;
    return {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

// AutoRotation means decide by shape: 1080 x 1920 is portrait, and so is a square screen.
ScreenOrientation Screen::Orientation() {
    const ScreenState& s = State();
    if (s.orientation != ScreenOrientation::AutoRotation) return s.orientation;
    return s.width > s.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetResolution(int width, int height) {
    State().width = width < 0 ? 0 : width;
    State().height = height < 0 ? 0 : height;
}

void Screen::SetDpi(float dpi) {
    // Written so that NaN, which fails the comparison, also ends up as 0.
    State().dpi = dpi > 0.0f ? dpi : 0.0f;
}

void Screen::SetSafeArea(const Rect& area) {
    State().hasSafeArea = true;
    State().safeArea = area;
}

void Screen::ClearSafeArea() {
    State().hasSafeArea = false;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    State().orientation = orientation;
}
void Screen::Reset() {
    State() = ScreenState();
}

}  // namespace Engine

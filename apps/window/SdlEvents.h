#pragma once
// SDL events to input calls and application notices.
#include <SDL.h>

#include "AppNotices.h"
#include "FrontEndInput.h"

namespace Delve {

// Window size in SDL's units and the drawable size in pixels (they differ on high-density screens).
struct WindowMetrics {
    int windowWidth = 1;
    int windowHeight = 1;
    int drawableWidth = 1;
    int drawableHeight = 1;

    // Window coordinates (origin top left) to pixels with the origin bottom left.
    Engine::Vector2 ToScreen(float x, float y) const;
    Engine::Vector2 ToScreenDelta(float dx, float dy) const;
};

// The control-path name of a key, or an empty view.
std::string_view KeyName(SDL_Keycode key);

void TranslateEvent(const SDL_Event& e, const WindowMetrics& metrics, FrontEndInput& input,
                    AppNotices& notices);

}  // namespace Delve

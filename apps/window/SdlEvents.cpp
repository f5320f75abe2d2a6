/*
 * Turns SDL events into the program's own input and notice calls. TranslateEvent takes one event
 * and picks the call by its type: application and window state goes to the notices, while keys,
 * text, mouse, touches and gamepad go to the input. On the way, SDL's conventions are changed into
 * the program's: positions become drawable pixels with y up, keys become names, and buttons and
 * axes get their own numbering and ranges. Nothing is kept between events, so the result depends
 * only on the event and the metrics passed in.
 */
#include "SdlEvents.h"

#include <algorithm>
#include <optional>

namespace Delve {

// Scales from window units to drawable pixels, which differ on high-density displays, then flips y
// so that it grows upwards from the bottom edge. In an 800x600 window with a 1600x1200 drawable,
// (100, 50) becomes (200, 1100). The window sizes are divisors and must not be zero.
Engine::Vector2 WindowMetrics::ToScreen(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    return {x * sx, static_cast<float>(drawableHeight) - y * sy};
}

// A movement has no origin, so y only changes sign and the drawable height is not added. With the
// same doubled drawable, a move of (3, 4) becomes (6, -8). The window sizes must not be zero here
// either.
Engine::Vector2 WindowMetrics::ToScreenDelta(float dx, float dy) const {
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    return {dx * sx, -dy * sy};
}

// Gives the name for a key code, or an empty view for a key that has none here. The names are
// string literals, so the returned view stays valid for the life of the program.
std::string_view KeyName(SDL_Keycode key) {
    static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const kFunction[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                            "f7", "f8", "f9", "f10", "f11", "f12"};
    // These three lookups rely on SDL numbering a to z, 0 to 9 and F1 to F12 without gaps, so the
    // distance from the first key is the table index: SDLK_c is 2 places after SDLK_a and gives
    // "c". A table must keep its order and cover its whole range.
    if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
    if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
    if (key >= SDLK_F1 && key <= SDLK_F12) return kFunction[key - SDLK_F1];
    switch (key) {
        case SDLK_SPACE:
            return "space";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_AC_BACK:
            return "escape";  // the phone's back button
        case SDLK_RETURN:
            return "enter";
        case SDLK_TAB:
            return "tab";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_UP:
            return "upArrow";
        case SDLK_DOWN:
            return "downArrow";
        case SDLK_LEFT:
            return "leftArrow";
        case SDLK_RIGHT:
            return "rightArrow";
        case SDLK_LSHIFT:
            return "leftShift";
        case SDLK_RSHIFT:
            return "rightShift";
        case SDLK_LCTRL:
            return "leftCtrl";
        case SDLK_RCTRL:
            return "rightCtrl";
        case SDLK_LALT:
            return "leftAlt";
        case SDLK_RALT:
            return "rightAlt";
        default:
            return {};
    }
}

namespace {

// Names the face buttons by their place on the pad and not by their letter, so A is South and Y is
// North. Buttons without a counterpart give nullopt, and the caller then drops the event.
std::optional<PadButton> PadButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::North;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Select;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Makes at most one call per event, and ignores event types that are not listed. The metrics
// should match the window at the time of the event, because mouse and touch positions are scaled
// by them.
void TranslateEvent(const SDL_Event& e, const WindowMetrics& m, FrontEndInput& input, AppNotices& notices) {
    switch (e.type) {
        case SDL_QUIT:
            notices.Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            notices.Backgrounded(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            notices.Backgrounded(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    notices.FocusChanged(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    notices.FocusChanged(false);
                    break;
                // Minimizing a desktop window gives the same notice as a phone app going to the
                // background. A window can also be maximized without having been minimized, so
                // Backgrounded(false) may arrive with no true before it.
                case SDL_WINDOWEVENT_MINIMIZED:
                    notices.Backgrounded(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    notices.Backgrounded(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key without a name is still passed on, with an empty name and its scancode.
            // Repeats from a held key are passed on as well, marked by the last field.
            input.Key({KeyName(e.key.keysym.sym), static_cast<int>(e.key.keysym.scancode),
                       e.type == SDL_KEYDOWN, e.key.repeat != 0});
            break;
        case SDL_TEXTINPUT:
            input.Text(e.text.text);
            break;
        // Mouse events that SDL makes up from touches are dropped: the touches come on their own.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.MouseMove(
                {m.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                 m.ToScreenDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel))});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button = 0;
            // SDL counts left, middle, right as 1, 2, 3, while the input expects left 0, right 1,
            // middle 2, so the last two change places. Further buttons just move down by one: the
            // first side button, 4 in SDL, becomes 3.
            switch (e.button.button) {
                case SDL_BUTTON_LEFT:
                    button = 0;
                    break;
                case SDL_BUTTON_RIGHT:
                    button = 1;
                    break;
                case SDL_BUTTON_MIDDLE:
                    button = 2;
                    break;
                default:
                    button = e.button.button - 1;
                    break;
            }
            input.MouseButton({button, e.type == SDL_MOUSEBUTTONDOWN, e.button.clicks,
                               m.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise values keep the fractions of a step that smooth wheels and touchpads
            // report.
            input.MouseWheel({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, y down.
            const float w = static_cast<float>(m.drawableWidth), h = static_cast<float>(m.drawableHeight);
            PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Began
                                 : e.type == SDL_FINGERUP ? PointerPhase::Ended
                                                          : PointerPhase::Moved;
            // The fractions are multiplied by the drawable size directly, so the window size plays
            // no part. On a 1000x2000 drawable, a finger at (0.25, 0.1) lands at (250, 1800). The
            // finger id lets the input follow several touches at once.
            input.Touch({static_cast<int64_t>(e.tfinger.fingerId),
                         phase,
                         {e.tfinger.x * w, h - e.tfinger.y * h},
                         {e.tfinger.dx * w, -e.tfinger.dy * h},
                         e.tfinger.pressure});
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The pad's own id is not passed on, here or for axes and removal, so the input sees
            // all pads as one.
            if (auto button = PadButtonOf(e.cbutton.button))
                input.PadButtonChanged(*button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float raw = static_cast<float>(e.caxis.value);
            // SDL's axes run -32768..32767 with y down; triggers 0..32767.
            const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
            // The negative end reaches one step further than the positive one, so -32768 / 32767
            // falls just below -1 and the clamp brings it back. Stick y is negated below to make
            // up positive: a stick pushed fully down reads 32767 in SDL and is reported as -1.
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    input.PadAxisChanged(PadAxis::LeftX, v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    input.PadAxisChanged(PadAxis::LeftY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input.PadAxisChanged(PadAxis::RightX, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input.PadAxisChanged(PadAxis::RightY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Keeps a trigger within 0 to 1, with 0 as released, even if a negative value
                    // comes in.
                    input.PadAxisChanged(PadAxis::LeftTrigger, std::max(v, 0.0f));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input.PadAxisChanged(PadAxis::RightTrigger, std::max(v, 0.0f));
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            input.PadRemoved();
            break;
        default:
            break;
    }
}

}  // namespace Delve

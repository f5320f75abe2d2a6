#pragma once
// Turns window state changes into the runtime's focus, pause and quit notices, in the engine's order:
// going to the background is focus(false) then pause(true); coming back is pause(false) then
// focus(true). Repeats of a state are dropped, so the runtime sees each change once.
#include <Engine/Core/Runtime.h>

namespace Delve {

class AppNotices {
public:
    explicit AppNotices(Engine::Runtime& runtime) : runtime_(runtime) {}

    void FocusChanged(bool focused);
    // Minimised, or sent to the background by the system.
    void Backgrounded(bool background);
    void Quit();

    bool Focused() const { return focused_; }
    bool Paused() const { return paused_; }
    bool QuitRequested() const { return quit_; }

private:
    Engine::Runtime& runtime_;
    bool focused_ = true;
    bool paused_ = false;
    bool quit_ = false;
};

}  // namespace Delve

/*
 * Compares each window change with the state last posted and posts to the runtime only on a
 * difference. Once quit_ is set, later changes post nothing.
 */
#include "AppNotices.h"

namespace Delve {

void AppNotices::FocusChanged(bool focused) {
    if (quit_) return;
    if (focused) {
        // Focus can arrive before the restore: the pause ends first.
        if (paused_) {
            paused_ = false;
            runtime_.PostPause(false);
        }
        if (!focused_) {
            focused_ = true;
            runtime_.PostFocus(true);
        }
    } else if (focused_) {
        focused_ = false;
        runtime_.PostFocus(false);
    }
}

void AppNotices::Backgrounded(bool background) {
    if (quit_) return;
    if (background) {
        // Posts the focus loss before the pause, or nothing if focus had already gone.
        FocusChanged(false);
        if (!paused_) {
            paused_ = true;
            runtime_.PostPause(true);
        }
    } else if (paused_) {
        // Focus stays lost here until FocusChanged(true) arrives.
        paused_ = false;
        runtime_.PostPause(false);
    }
}

void AppNotices::Quit() {
    if (quit_) return;
    quit_ = true;
    runtime_.PostQuit();
}

}  // namespace Delve

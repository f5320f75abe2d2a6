/*
 * Feeds hand-made SDL events through TranslateEvent and checks what comes out on its two sides.
 * Window and application events go to AppNotices, and the runtime hands the resulting focus, pause
 * and quit notices to its subscribers when a frame runs. Mouse, key and touch events go straight
 * to a FrontEndInput, here a hub that forwards them to a recorder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Engine/Core/Core.h>

#include "AppNotices.h"
#include "SdlEvents.h"

using namespace Delve;

namespace {

// Records the notices as the runtime delivers them.
class NoticeFixture : public testing::Test {
protected:
    void SetUp() override {
        rt.applicationFocus.Add(this, [this](bool f) { seen.push_back(f ? "focus" : "unfocus"); });
        rt.applicationPause.Add(&seen, [this](bool p) { seen.push_back(p ? "pause" : "resume"); });
        rt.applicationQuit.Add(this, [this] { seen.push_back("quit"); });
    }
    // Runs one frame and empties the list, so each expectation sees just the notices since the
    // previous call.
    std::vector<std::string> Deliver() {
        rt.Frame(0.02);
        return std::exchange(seen, {});
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        TranslateEvent(e, metrics, input, notices);
    }
    void Type(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        TranslateEvent(e, metrics, input, notices);
    }
    using Seen = std::vector<std::string>;

    // Declared before notices, which is constructed from it; members are built in declaration
    // order.
    Engine::Runtime rt;
    AppNotices notices{rt};
    FrontEndInput input;
    WindowMetrics metrics;
    std::vector<std::string> seen;
};

// Focus is always lost before the pause and regained after it, whatever order the window reports.
TEST_F(NoticeFixture, BackgroundAndBackInTheEnginesOrder) {
    Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(Deliver(), (Seen{"unfocus", "pause"}));
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(Deliver(), Seen{});          // no repeats
    // Focus arrives first here, yet resume must still come out ahead of it.
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);  // before the restore
    Window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(Deliver(), (Seen{"resume", "focus"}));

    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Type(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_EQ(Deliver(), (Seen{"unfocus", "pause"}));
    Type(SDL_APP_DIDENTERFOREGROUND);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(Deliver(), (Seen{"resume", "focus"}));
}

TEST_F(NoticeFixture, QuitOnceAndNothingAfter) {
    Type(SDL_QUIT);
    Type(SDL_QUIT);
    // Sent in the same frame as the quit, and still must produce no unfocus.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(Deliver(), (Seen{"quit"}));
    EXPECT_TRUE(rt.HasQuit());
    EXPECT_TRUE(notices.QuitRequested());
}

// Writes each input call as one line of text, with positions cut to whole pixels and the touch
// phase as its number.
struct Recorder : FrontEndInput {
    std::vector<std::string> log;
    static std::string P(Engine::Vector2 v) {
        return std::to_string(int(v.x)) + "," + std::to_string(int(v.y));
    }
    void Key(const KeyEvent& e) override { log.push_back(std::string(e.key) + (e.down ? " down" : " up")); }
    void MouseButton(const MouseButtonEvent& e) override {
        log.push_back("button " + std::to_string(e.button) + (e.down ? " down " : " up ") + P(e.position));
    }
    void MouseMove(const MouseMoveEvent& e) override {
        log.push_back("move " + P(e.position) + " by " + P(e.delta));
    }
    void Touch(const TouchEvent& e) override {
        log.push_back("touch " + std::to_string(e.finger) + " " + std::to_string(int(e.phase)) + " " +
                      P(e.position));
    }
};

// Pixels with the origin bottom left, at the drawable's density; touch-made mouse events are dropped.
TEST(WindowInput, PositionsKeysAndTouches) {
    Engine::Runtime rt;
    AppNotices notices(rt);
    Recorder rec;
    FrontEndInputHub hub;
    hub.Add(rec);
    // A 400x300 window over an 800x600 drawable doubles everything: y 50 becomes 600 - 100 = 500,
    // and a downward step of 4 becomes -8.
    const WindowMetrics hiDpi{400, 300, 800, 600};

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    e.motion.xrel = 3;
    e.motion.yrel = 4;
    TranslateEvent(e, hiDpi, hub, notices);
    e.motion.which = SDL_TOUCH_MOUSEID;
    TranslateEvent(e, hiDpi, hub, notices);

    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3; the front end receives it as 1.
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 0;
    e.button.y = 300;
    TranslateEvent(e, hiDpi, hub, notices);

    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.25 * 800 = 200 across, and 600 -
    // 0.25 * 600 = 450 up.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    TranslateEvent(e, hiDpi, hub, notices);

    // The back key is reported as escape too, hence two escape lines in the expected log.
    for (SDL_Keycode k : {SDLK_w, SDLK_SPACE, SDLK_ESCAPE, SDLK_AC_BACK, SDLK_3, SDLK_LEFT}) {
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        TranslateEvent(e, hiDpi, hub, notices);
    }
    // The event still holds the loop's last key, so this releases the left arrow.
    e.type = SDL_KEYUP;
    TranslateEvent(e, hiDpi, hub, notices);

    EXPECT_EQ(rec.log, (std::vector<std::string>{"move 200,500 by 6,-8", "button 1 down 0,0",
                                                 "touch 7 0 200,450", "w down", "space down", "escape down",
                                                 "escape down", "3 down", "leftArrow down", "leftArrow up"}));
    // Once removed, the recorder stays at its ten lines though the same event is sent again.
    hub.Remove(rec);
    TranslateEvent(e, hiDpi, hub, notices);
    EXPECT_EQ(rec.log.size(), 10u);
}

}  // namespace

// SDL events, made by hand, through the window's translation into engine/Input's devices and the UI's
// pointer routing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <Engine/Audio/AudioSource.h>
#include <Engine/Core/Core.h>
#include <Engine/Input/Devices.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Ui/Ui.h>

#include "AppNotices.h"
#include "EngineInput.h"
#include "Hud.h"
#include "SdlEvents.h"

using namespace Delve;

namespace {

class Routing : public testing::Test {
protected:
    void SetUp() override {
        setenv("KT_AUDIO", "null", 1);
        Engine::InputSystem::Instance().ResetDevices();
        Engine::Screen::Reset();
        Engine::Screen::SetResolution(400, 300);
        hub.Add(devices);
        hub.Add(pointers);
    }
    void TearDown() override {
        Engine::InputSystem::Instance().ResetDevices();
        Engine::Screen::Reset();
    }
    void Send(const SDL_Event& e) { TranslateEvent(e, metrics, hub, notices); }
    // Window coordinates are y down; the engine sees y up from the bottom of the 300-pixel drawable.
    void Mouse(Uint32 type, int x, int y, int dx = 0, int dy = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        Send(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 400.0f;
        e.tfinger.y = y / 300.0f;
        Send(e);
    }
    void Pad(Uint32 type, Uint8 control, Sint16 value = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_CONTROLLERAXISMOTION) {
            e.caxis.axis = control;
            e.caxis.value = value;
        } else {
            e.cbutton.button = control;
        }
        Send(e);
    }

    Engine::Runtime rt;
    AppNotices notices{rt};
    WindowMetrics metrics{400, 300, 400, 300};
    DeviceInput devices;
    UiPointerInput pointers;
    FrontEndInputHub hub;
};

TEST_F(Routing, KeysMouseAndTheWheelReachTheDevices) {
    auto& keyboard = Engine::Keyboard::Current();
    // f13 has no control: ignored.
    for (SDL_Keycode k : {SDLK_w, SDLK_3, SDLK_AC_BACK, SDLK_LEFT, SDLK_F1, SDLK_F13}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        Send(e);
    }
    EXPECT_TRUE(keyboard.IsKeyDown(Engine::Key::W));
    EXPECT_TRUE(keyboard.IsKeyDown(Engine::Key::Digit3));
    EXPECT_TRUE(keyboard.IsKeyDown(Engine::Key::Escape));  // the phone's back button
    EXPECT_TRUE(keyboard.IsKeyDown(Engine::Key::LeftArrow));
    EXPECT_TRUE(keyboard.IsKeyDown(Engine::Key::F1));  // the debug overlay's key
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_w;
    Send(up);
    EXPECT_FALSE(keyboard.IsKeyDown(Engine::Key::W));

    auto& mouse = Engine::Mouse::Current();
    Mouse(SDL_MOUSEMOTION, 10, 20, 3, 4);
    Mouse(SDL_MOUSEMOTION, 12, 20, 2, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, 12, 20);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    Send(wheel);
    Engine::InputSystem::Instance().Update();
    EXPECT_EQ(mouse.Position(), Engine::Vector2(12, 280));
    EXPECT_EQ(mouse.Delta(), Engine::Vector2(5, -4));  // moves add up, y up
    EXPECT_EQ(mouse.Scroll(), Engine::Vector2(0, 1.5f));
    EXPECT_TRUE(mouse.IsButtonDown(Engine::MouseButton::Left));
    Engine::InputSystem::Instance().Update();
    EXPECT_EQ(mouse.Delta(), Engine::Vector2::Zero());  // nothing moved since
}

// The first finger down is the primary touch until it lifts; other fingers do not move it.
TEST_F(Routing, PrimaryTouchFollowsTheFirstFinger) {
    auto& touch = Engine::Touchscreen::Current();
    Finger(SDL_FINGERDOWN, 501, 100, 100);
    Finger(SDL_FINGERDOWN, 502, 300, 100);
    Finger(SDL_FINGERMOTION, 502, 320, 120);
    EXPECT_TRUE(touch.IsPressed());
    EXPECT_EQ(touch.Position(), Engine::Vector2(100, 200));
    Finger(SDL_FINGERUP, 502, 320, 120);
    EXPECT_TRUE(touch.IsPressed());
    Finger(SDL_FINGERMOTION, 501, 110, 100);
    EXPECT_EQ(touch.Position(), Engine::Vector2(110, 200));
    Finger(SDL_FINGERUP, 501, 110, 100);
    EXPECT_FALSE(touch.IsPressed());
    Finger(SDL_FINGERDOWN, 502, 50, 50);  // a new press may be any finger
    EXPECT_TRUE(touch.IsPressed());
    EXPECT_EQ(touch.Position(), Engine::Vector2(50, 250));
}

TEST_F(Routing, ControllerButtonsSticksAndRemoval) {
    auto& pad = Engine::Gamepad::Current();
    Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK);
    Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP);
    Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_TRUE(pad.IsButtonDown(Engine::GamepadButton::South));
    EXPECT_TRUE(pad.IsButtonDown(Engine::GamepadButton::Select));
    EXPECT_EQ(pad.Dpad(), Engine::Vector2(-1, 1));
    Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(pad.IsButtonDown(Engine::GamepadButton::South));

    // SDL's y runs down; the engine's stick up is +y. A reading inside the dead zone is centred.
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_NEAR(pad.LeftStick().y, 1.0f, 1e-4f);
    EXPECT_EQ(pad.LeftStick().x, 0.0f);
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, 0);
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 3000);  // about 0.09
    EXPECT_EQ(pad.LeftStick(), Engine::Vector2::Zero());
    EXPECT_EQ(pad.RightStick(), Engine::Vector2::Zero());
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 16384);  // half way, past the dead zone
    EXPECT_GT(pad.RightStick().x, 0.3f);
    EXPECT_LT(pad.RightStick().x, 0.5f);
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_FLOAT_EQ(pad.RightTrigger(), 1.0f);

    // A pad pulled out mid-walk lets go of everything it held.
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    Send(removed);
    EXPECT_EQ(pad.LeftStick(), Engine::Vector2::Zero());
    EXPECT_EQ(pad.RightStick(), Engine::Vector2::Zero());
    EXPECT_EQ(pad.Dpad(), Engine::Vector2::Zero());
    EXPECT_EQ(pad.RightTrigger(), 0.0f);
    EXPECT_FALSE(pad.IsButtonDown(Engine::GamepadButton::Select));
    // The stick's other axis does not come back with the next reading.
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_NEAR(pad.LeftStick().x, 0.0f, 1e-6f);
}

// The game's controls from desktop devices: WASD and the arrows move, space jumps, the mouse looks while
// its right button is held (a left drag belongs to the UI), the pad's sticks move and look.
TEST_F(Routing, DesktopDevicesDriveTheGameControls) {
    auto controls = Engine::InputActionAsset::CreateGameControls();
    controls->Enable();
    Engine::InputAction& move = *controls->FindAction("Move");
    Engine::InputAction& look = *controls->FindAction("Look");
    Engine::InputAction& jump = *controls->FindAction("Jump");
    const auto key = [&](SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        Send(e);
    };
    const auto button = [&](Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = 200, e.button.y = 150;
        Send(e);
    };
    const auto frame = [&] {
        rt.Frame(1.0 / 60.0);
        hub.BeginFrame();
    };

    key(SDLK_w, true);
    key(SDLK_RIGHT, true);
    key(SDLK_SPACE, true);
    frame();
    EXPECT_EQ(move.ReadValue<Engine::Vector2>(),
              (Engine::Vector2{0, 1}));  // equal actuation: the first binding wins
    EXPECT_TRUE(jump.IsPressed());
    key(SDLK_w, false);
    key(SDLK_SPACE, false);
    frame();
    EXPECT_EQ(move.ReadValue<Engine::Vector2>(), (Engine::Vector2{1, 0}));
    EXPECT_FALSE(jump.IsPressed());
    key(SDLK_RIGHT, false);

    button(SDL_BUTTON_LEFT, true);
    Mouse(SDL_MOUSEMOTION, 220, 150, 20, 0);
    frame();
    EXPECT_EQ(look.ReadValue<Engine::Vector2>(), Engine::Vector2::Zero());
    button(SDL_BUTTON_LEFT, false);
    button(SDL_BUTTON_RIGHT, true);
    Mouse(SDL_MOUSEMOTION, 240, 142, 20, -8);  // right and up on the screen
    frame();
    EXPECT_EQ(look.ReadValue<Engine::Vector2>(), (Engine::Vector2{5, 2}));
    frame();
    EXPECT_EQ(look.ReadValue<Engine::Vector2>(), Engine::Vector2::Zero());  // a resting mouse does not turn
    button(SDL_BUTTON_RIGHT, false);

    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    frame();
    EXPECT_NEAR(move.ReadValue<Engine::Vector2>().x, -1, 1e-4f);
    EXPECT_NEAR(look.ReadValue<Engine::Vector2>().y, 1, 1e-4f);
    controls->Disable();
}

// Records what the pointer routing tells one object, with the pointer id.
class Probe final : public Engine::Behaviour,
                    public Engine::IPointerEnterHandler,
                    public Engine::IPointerExitHandler,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler,
                    public Engine::IPointerClickHandler {
public:
    explicit Probe(std::vector<std::string>* log) : log_(*log) {}
    void OnPointerEnter(Engine::PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(Engine::PointerEventData& d) override { Note("exit", d); }
    void OnPointerDown(Engine::PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(Engine::PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(Engine::PointerEventData& d) override { Note("click", d); }

private:
    void Note(const char* what, const Engine::PointerEventData& d) {
        log_.push_back(what + (" " + std::to_string(d.pointerId)));
    }
    std::vector<std::string>& log_;
};

class UiRouting : public Routing {
protected:
    void SetUp() override {
        Routing::SetUp();
        auto& root = Engine::RectTransform::Create("Canvas");
        root.GetGameObject().AddComponent<Engine::Canvas>();
        rt.Frame(0.02);
        // A 100 x 100 target in the middle of the 400 x 300 screen: window pixels x 150..250, y 100..200.
        // Placed from the bottom-left corner, as a rectangle made with the defaults under a canvas that
        // is not laid out yet keeps the position it was made at.
        auto& target = Engine::RectTransform::Create("Target", root);
        target.SetAnchorMin({0, 0});
        target.SetAnchorMax({0, 0});
        target.SetPivot({0, 0});
        target.SetSizeDelta({100, 100});
        target.SetAnchoredPosition({150, 100});
        target.GetGameObject().AddComponent<Engine::Image>();
        target.GetGameObject().AddComponent<Probe>(&log);
        rt.Frame(0.02);
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    using Log = std::vector<std::string>;
    std::vector<std::string> log;
};

TEST_F(UiRouting, MouseHoversPressesAndClicksAsTheLeftPointer) {
    Mouse(SDL_MOUSEMOTION, 10, 10);
    Mouse(SDL_MOUSEMOTION, 200, 150);
    EXPECT_EQ(Take(), (Log{"enter -1"}));
    Mouse(SDL_MOUSEBUTTONDOWN, 200, 150);
    Mouse(SDL_MOUSEBUTTONUP, 210, 160);
    EXPECT_EQ(Take(), (Log{"down -1", "up -1", "click -1"}));
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 200, right.button.y = 150;
    Send(right);
    EXPECT_EQ(Take(), Log{});  // only the left button presses the UI
    Mouse(SDL_MOUSEMOTION, 390, 150);
    EXPECT_EQ(Take(), (Log{"exit -1"}));
}

// Fingers get small touch ids of their own, whatever the platform numbers them; a finger enters before
// its down and exits after its up, and a lifted finger's id is free again.
TEST_F(UiRouting, FingersAreTouchPointersWithTheLowestFreeId) {
    const SDL_FingerID big = 0x7fff0000abcdLL, other = -4;
    Finger(SDL_FINGERDOWN, big, 200, 150);
    EXPECT_EQ(Take(), (Log{"enter 0", "down 0"}));
    Finger(SDL_FINGERDOWN, other, 160, 110);
    EXPECT_EQ(pointers.PointerOf(other), 1);
    EXPECT_EQ(Take(), (Log{"enter 1", "down 1"}));
    Finger(SDL_FINGERUP, big, 200, 150);
    EXPECT_EQ(Take(), (Log{"up 0", "click 0", "exit 0"}));
    EXPECT_EQ(pointers.PointerOf(big), -1);
    Finger(SDL_FINGERMOTION, big, 200, 150);  // a lifted finger is no pointer
    EXPECT_EQ(Take(), Log{});
    Finger(SDL_FINGERDOWN, 77, 10, 10);  // outside the target, on the free id
    EXPECT_EQ(pointers.PointerOf(77), 0);
    Finger(SDL_FINGERUP, other, 390, 290);  // released away: the move out, then the up, no click
    EXPECT_EQ(Take(), (Log{"exit 1", "up 1"}));
}

// The window's HUD button, clicked with the mouse through SDL events: a log line and a tone.
TEST_F(Routing, HudButtonLogsAndPlaysItsClick) {
    Engine::Screen::SetResolution(320, 240);
    metrics = {320, 240, 320, 240};
    Engine::GameObject& hud = AddHud();
    rt.Frame(0.02);
    Engine::Transform* button = hud.GetTransform().Find("Button");
    ASSERT_NE(button, nullptr);
    Engine::Log::Capture capture;
    // The button is pinned 8 pixels from the top-right corner and is 96 x 30.
    Mouse(SDL_MOUSEMOTION, 320 - 8 - 48, 8 + 15);
    Mouse(SDL_MOUSEBUTTONDOWN, 320 - 8 - 48, 8 + 15);
    Mouse(SDL_MOUSEBUTTONUP, 320 - 8 - 48, 8 + 15);
    EXPECT_TRUE(capture.Contains(HudButtonClick::kLogLine));
    EXPECT_EQ(button->GetGameObject().GetComponent<HudButtonClick>()->Clicks(), 1);
    EXPECT_TRUE(button->GetGameObject().GetComponent<Engine::AudioSource>()->IsPlaying());
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 200);
    Mouse(SDL_MOUSEBUTTONUP, 10, 200);
    EXPECT_EQ(button->GetGameObject().GetComponent<HudButtonClick>()->Clicks(), 1);
}

}  // namespace

/*
 * Checks how device state becomes action values and started, performed and canceled notices. A
 * test sets keys, sticks or pointer motion on the current devices, runs a frame or an input
 * update, and then reads the action or the trace of a recorder attached to it. Device changes
 * reach an action only at that update, so several changes made before one frame count as a single
 * step. The devices are shared by the whole process, which is why they are reset around the tests
 * that move them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Input/Devices.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Input/OnScreenControl.h>

using namespace Engine;

namespace {

using Strings = std::vector<std::string>;

// Writes every notice of an action as "name:phase(x,y)", with the value read inside the handler.
struct Recorder {
    // Subscribes under its own address, and the destructor must undo this: the action outlives a
    // recorder local to a test, and the fixture's later Disable can still raise canceled, which
    // would then reach a dead object.
    explicit Recorder(InputAction& a) : action(a) {
        action.started.Add<&Recorder::OnStarted>(this);
        action.performed.Add<&Recorder::OnPerformed>(this);
        action.canceled.Add<&Recorder::OnCanceled>(this);
    }
    ~Recorder() {
        action.started.Remove<&Recorder::OnStarted>(this);
        action.performed.Remove<&Recorder::OnPerformed>(this);
        action.canceled.Remove<&Recorder::OnCanceled>(this);
    }
    // Buttons are read as a vector as well, with their value in x, so a pressed one is noted as
    // (1.00,0.00). Two decimals turn 0.7071 into 0.71.
    void Note(const char* what, const InputActionContext& ctx) {
        const Vector2 v = ctx.ReadValue<Vector2>();
        trace.push_back(fmt::format("{}({:.2f},{:.2f})", what, v.x, v.y));
    }
    void OnStarted(const InputActionContext& ctx) { Note("started", ctx); }
    void OnPerformed(const InputActionContext& ctx) { Note("performed", ctx); }
    void OnCanceled(const InputActionContext& ctx) { Note("canceled", ctx); }
    // Empties the trace as it returns it, so each check sees only the notices since the previous
    // one.
    Strings Take() { return std::exchange(trace, {}); }

    InputAction& action;
    Strings trace;
};

class InputActionTest : public ::testing::Test {
protected:
    // Devices are reset before the controls are enabled, because a button already held at that
    // moment would need a fresh press before it counts.
    InputActionTest() {
        InputSystem::Instance().ResetDevices();
        controls_->Enable();
    }
    ~InputActionTest() override {
        controls_->Disable();
        InputSystem::Instance().ResetDevices();
    }
    InputAction& Action(const char* name) { return *controls_->FindAction(name); }
    void Frame() { rt_.Frame(0.02); }
    // The parameter type is qualified because this method's name hides the enum inside the class.
    // Key::Space still works in the tests, since a name before :: is looked up among types and
    // namespaces only.
    static void Key(Engine::Key k, bool down) { Keyboard::Current().SetKey(k, down); }

    Runtime rt_;
    std::shared_ptr<InputActionAsset> controls_ = InputActionAsset::CreateGameControls();
};

TEST_F(InputActionTest, GameControlsHoldTheFourActionsWithTheirBindings) {
    EXPECT_EQ(Action("Move").Type(), InputActionType::Value);
    EXPECT_EQ(Action("Player/Look").Type(), InputActionType::Value);
    EXPECT_EQ(Action("Jump").Type(), InputActionType::Button);
    EXPECT_EQ(Action("UI/Back").Bindings(), (Strings{"<Keyboard>/escape", "<Gamepad>/select"}));
    // Move exists, but not under UI: a prefix restricts the search and there is no fall back to
    // the bare name.
    EXPECT_EQ(controls_->FindAction("UI/Move"), nullptr);
    EXPECT_TRUE(controls_->Enabled());
}

// On a desktop the mouse looks only while its right button is held, scaled from pixels to degrees; the
// drag area's stick path looks at any time.
TEST_F(InputActionTest, MouseLooksWhileTheRightButtonIsHeld) {
    InputAction& look = Action("Look");
    EXPECT_EQ(look.Bindings(), (Strings{"<Gamepad>/rightStick", "<Mouse>/rightButton+<Mouse>/delta"}));
    Mouse::Current().AddDelta({40, -8});
    Frame();
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2::Zero());
    Mouse::Current().SetButton(MouseButton::Right, true);
    // The same motion is added again because the first lasted only for the frame before, where it
    // was ignored. With the button held, (40, -8) becomes (10, -2), a quarter of it; the stick
    // below is not scaled.
    Mouse::Current().AddDelta({40, -8});
    Frame();
    EXPECT_EQ(look.ReadValue<Vector2>(), (Vector2{10, -2}));
    Frame();  // no motion this frame
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2::Zero());
    Mouse::Current().SetButton(MouseButton::Right, false);
    Gamepad::Current().SetRightStick({0, 0.5f});
    Frame();
    EXPECT_EQ(look.ReadValue<Vector2>(), (Vector2{0, 0.5f}));
    EXPECT_THROW(look.AddModifiedBinding("<Mouse>/nope", "<Mouse>/delta"), std::invalid_argument);
}

TEST_F(InputActionTest, AButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
    InputAction& jump = Action("Jump");
    Recorder rec(jump);

    Key(Key::Space, true);
    Frame();
    EXPECT_EQ(rec.Take(), (Strings{"started(1.00,0.00)", "performed(1.00,0.00)"}));
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_TRUE(jump.WasPressedThisFrame());
    EXPECT_EQ(jump.Phase(), InputActionPhase::Performed);

    Frame();  // held: one press gives one jump
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_FALSE(jump.WasPressedThisFrame());

    Key(Key::Space, false);
    Frame();
    EXPECT_EQ(rec.Take(), (Strings{"canceled(0.00,0.00)"}));
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_TRUE(jump.WasReleasedThisFrame());
    EXPECT_EQ(jump.Phase(), InputActionPhase::Waiting);

    // A second binding drives the same action and gives the same notices as the key.
    Gamepad::Current().SetButton(GamepadButton::South, true);
    Frame();
    EXPECT_EQ(rec.Take(), (Strings{"started(1.00,0.00)", "performed(1.00,0.00)"}));
}

TEST_F(InputActionTest, WasdCompositeGivesADirectionOfLengthOneAtMost) {
    // W and D together add up to (1, 1), of length 1.41, which is scaled back to length 1: both
    // parts become 0.707. Opposite keys cancel first, so W, S and D give (1, 0) at full length.
    const float h = std::sqrt(0.5f);
    struct Case {
        std::vector<Engine::Key> keys;
        Vector2 expected;
    };
    const Case cases[] = {
        {{}, {0, 0}},
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::W, Key::D}, {h, h}},
        {{Key::S, Key::A}, {-h, -h}},
        {{Key::A, Key::D}, {0, 0}},
        {{Key::W, Key::S, Key::D}, {1, 0}},
        {{Key::UpArrow}, {0, 1}},
    };
    InputAction& move = Action("Move");
    for (const Case& c : cases) {
        // The loop only presses keys, so those of the previous case must be let go here.
        Keyboard::Current().ReleaseAll();
        for (Engine::Key k : c.keys) Key(k, true);
        Frame();
        const Vector2 v = move.ReadValue<Vector2>();
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.keys.size();
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.keys.size();
        // Read as a float, a two-dimensional value gives its length, so it is 1 for a diagonal
        // too.
        EXPECT_NEAR(move.ReadValue<float>(), c.expected.Magnitude(), 1e-6f);
    }
}

TEST_F(InputActionTest, AValueStartsWhenItLeavesZeroPerformsOnChangeAndCancelsAtZero) {
    InputAction& move = Action("Move");
    Recorder rec(move);
    Key(Key::W, true);
    Frame();
    Frame();  // unchanged: nothing
    Key(Key::D, true);
    Frame();
    // Both keys go up before one frame, so the action falls straight to zero and no performed
    // notice for D alone appears.
    Key(Key::W, false);
    Key(Key::D, false);
    Frame();
    EXPECT_EQ(rec.Take(), (Strings{"started(0.00,1.00)", "performed(0.00,1.00)", "performed(0.71,0.71)",
                                   "canceled(0.00,0.00)"}));
}

TEST_F(InputActionTest, TheOnScreenStickFeedsMoveAndTheLargestActuationWins) {
    GameObject& go = GameObject::Create("Joystick");
    auto& stick = go.AddComponent<OnScreenControl>();
    stick.SetControlPath("<Gamepad>/leftStick");
    InputAction& move = Action("Move");
    Recorder rec(move);

    stick.SendValueToControl(Vector2{0.3f, 0.4f});
    Frame();
    EXPECT_FLOAT_EQ(move.ReadValue<Vector2>().x, 0.3f);
    EXPECT_FLOAT_EQ(move.ReadValue<float>(), 0.5f);

    Key(Key::A, true);  // length 1 beats the stick's 0.5
    Frame();
    EXPECT_EQ(move.ReadValue<Vector2>(), (Vector2{-1, 0}));
    Key(Key::A, false);
    Frame();
    EXPECT_FLOAT_EQ(move.ReadValue<Vector2>().y, 0.4f);

    // A control that goes away puts its stick back to rest.
    go.SetActive(false);
    // Read before the next frame: deactivating the object writes the rest position to the device
    // at once, while the action cancels only at the update that follows.
    EXPECT_EQ(Gamepad::Current().LeftStick(), Vector2::Zero());
    Frame();
    // Switching from stick to key and back is a change of value, not a new start, because the
    // action never passes through zero in between.
    EXPECT_EQ(rec.Take(), (Strings{"started(0.30,0.40)", "performed(0.30,0.40)", "performed(-1.00,0.00)",
                                   "performed(0.30,0.40)", "canceled(0.00,0.00)"}));
}

TEST_F(InputActionTest, ABindingToAnOnScreenButtonPath) {
    auto& button = GameObject::Create("JumpButton").AddComponent<OnScreenControl>();
    button.SetControlPath("<Gamepad>/buttonSouth");
    button.SendValueToControl(1.0f);
    Frame();
    EXPECT_TRUE(Action("Jump").WasPressedThisFrame());
    button.SendValueToControl(0.0f);
    Frame();
    EXPECT_TRUE(Action("Jump").WasReleasedThisFrame());
}

TEST_F(InputActionTest, EnablingWhileHeldButtonsNeedAFreshPressValuesStartAtOnce) {
    controls_->Disable();
    Key(Key::Space, true);
    Key(Key::W, true);
    controls_->Enable();
    Recorder jump(Action("Jump"));
    Recorder move(Action("Move"));
    Frame();
    EXPECT_TRUE(jump.Take().empty());
    EXPECT_FALSE(Action("Jump").WasPressedThisFrame());
    EXPECT_EQ(move.Take(), (Strings{"started(0.00,1.00)", "performed(0.00,1.00)"}));
    Key(Key::Space, false);
    // The release needs a frame of its own. Up and down again within one frame would look like a
    // key held throughout.
    Frame();
    Key(Key::Space, true);
    Frame();
    EXPECT_EQ(jump.Take(), (Strings{"started(1.00,0.00)", "performed(1.00,0.00)"}));
}

TEST_F(InputActionTest, DisablingCancelsWhatIsInProgressAndStopsTheNotices) {
    Recorder rec(Action("Move"));
    Key(Key::D, true);
    Frame();
    rec.Take();
    // The cancel is raised inside Disable, without a frame, and its handler already reads zero.
    // The earlier notices were taken just before so that only this one is left.
    controls_->Disable();
    EXPECT_EQ(rec.Take(), (Strings{"canceled(0.00,0.00)"}));
    EXPECT_EQ(Action("Move").Phase(), InputActionPhase::Disabled);
    EXPECT_FALSE(Action("Move").IsPressed());
    Key(Key::A, true);
    Frame();
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_EQ(Action("Move").ReadValue<Vector2>(), Vector2::Zero());
}

TEST_F(InputActionTest, AThrowingHandlerIsLoggedAndAHandlerMayDisableTheWholeAsset) {
    InputAction& jump = Action("Jump");
    InputAction& back = Action("Back");
    Recorder backRec(back);
    int later = 0;
    jump.started.Add(HandlerKey{this, nullptr},
                     [](const InputActionContext&) { throw std::runtime_error("boom"); });
    jump.started.Add(HandlerKey{&later, nullptr}, [&](const InputActionContext&) { ++later; });
    Key(Key::Space, true);
    Key(Key::Escape, true);
    {
        Log::Capture log;
        Frame();
        EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    }
    EXPECT_EQ(later, 0);  // the raise ended at the throw; the action still performed
    EXPECT_EQ(jump.Phase(), InputActionPhase::Performed);
    // The exception ends the notices of that one raise; the other action, pressed in the same
    // frame, still gets both of its own.
    EXPECT_EQ(backRec.Take(), (Strings{"started(1.00,0.00)", "performed(1.00,0.00)"}));

    // Back closes the page that owns the controls: the rest of the update leaves them alone.
    back.canceled.Add(HandlerKey{&back, nullptr}, [&](const InputActionContext&) { controls_->Disable(); });
    // Both keys go up in one frame, so the whole asset is disabled in the middle of an update that
    // has two releases to handle.
    Key(Key::Escape, false);
    Key(Key::Space, false);
    Frame();
    EXPECT_FALSE(controls_->Enabled());
    EXPECT_EQ(jump.Phase(), InputActionPhase::Disabled);
}

// Reads the jump action in its own passes; it runs before ordinary behaviours, after the input update.
class Probe : public Behaviour {
public:
    int ExecutionOrder() const override { return -100; }
    // Must be set before the next frame, since both passes use it without a check.
    InputAction* jump = nullptr;
    std::vector<std::string> seen;

protected:
    void FixedUpdate() override { seen.push_back(fmt::format("fixed:{}", jump->WasPressedThisFrame())); }
    void Update() override { seen.push_back(fmt::format("update:{}", jump->WasPressedThisFrame())); }
};

TEST_F(InputActionTest, InputIsSampledOncePerFrameBeforeTheFirstPass) {
    auto& probe = GameObject::Create("Probe").AddComponent<Probe>();
    probe.jump = &Action("Jump");
    Frame();
    probe.seen.clear();
    const uint64_t before = InputSystem::Instance().UpdateCount();

    Key(Key::Space, true);
    rt_.Frame(0.045);  // two fixed steps and the frame phase
    // Both fixed steps and the update see the same press, so the flag belongs to the frame and not
    // to a single pass. The next frame clears it even though it runs no fixed step.
    EXPECT_EQ(probe.seen, (Strings{"fixed:true", "fixed:true", "update:true"}));
    EXPECT_EQ(InputSystem::Instance().UpdateCount(), before + 1);
    probe.seen.clear();
    rt_.Frame(0.001);  // no fixed step
    EXPECT_EQ(probe.seen, (Strings{"update:false"}));
}

TEST(InputControlTest, PathsNameKnownControlsOnly) {
    EXPECT_TRUE(InputControl::Parse("<Keyboard>/space"));
    EXPECT_TRUE(InputControl::Parse("<keyboard>/digit7"));
    EXPECT_EQ(InputControl::Parse("<Gamepad>/leftStick")->Type(), ControlType::Vector2);
    EXPECT_EQ(InputControl::Parse("<Gamepad>/rightTrigger")->Type(), ControlType::Axis);
    // The device name is matched without regard to case, as the second line of this test shows,
    // but the control name is not: "Space" is refused. Missing brackets, an empty control and a
    // trailing part are refused too.
    for (const char* bad : {"", "<Keyboard>", "<Keyboard>/", "<Keyboard>/Space", "Keyboard/space",
                            "<Joystick>/x", "<Gamepad>/leftStick/x"})
        EXPECT_FALSE(InputControl::Parse(bad)) << bad;
    InputAction action("Test", InputActionType::Value);
    // The inner catch checks that the message names the bad path, then throws again, because the
    // outer macro must still see the exception to pass.
    EXPECT_THROW(
        {
            try {
                action.AddBinding("<Keyboard>/nope");
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("<Keyboard>/nope"), std::string::npos);
                throw;
            }
        },
        std::invalid_argument);

    Runtime rt;
    Log::Capture log;
    auto& control = GameObject::Create("Bad").AddComponent<OnScreenControl>();
    control.SetControlPath("<Gamepad>/nothing");
    control.SendValueToControl(1.0f);  // writes nowhere
    EXPECT_TRUE(log.Contains("<Gamepad>/nothing", LogLevel::Error));
}

TEST(InputControlTest, PointerDeltasLastOneUpdateAndMouseAndTouchAddUp) {
    InputSystem& input = InputSystem::Instance();
    // There is no fixture here, so the test resets the shared devices itself, at both ends, and
    // calls the update directly.
    input.ResetDevices();
    InputAction look("Look", InputActionType::Value);
    look.AddBinding("<Pointer>/delta");
    look.Enable();

    Mouse::Current().AddDelta({3, 1});
    Mouse::Current().AddDelta({1, 1});
    Touchscreen::Current().Press({10, 10});
    Touchscreen::Current().Move({12, 15});
    input.Update();
    // The two mouse moves add up to (4, 2) and the touch moved by (12, 15) - (10, 10) = (2, 5),
    // which makes (6, 7).
    EXPECT_EQ(look.ReadValue<Vector2>(), (Vector2{6, 7}));
    EXPECT_EQ(InputControl::Parse("<Pointer>/position")->Read(), (Vector2{12, 15}));
    EXPECT_TRUE(InputControl::Parse("<Pointer>/press")->Read().x == 1.0f);
    input.Update();
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2::Zero());

    // The drag area writes its value for one frame.
    InputControl::Parse("<Pointer>/delta")->Write({0.5f, 0});
    input.Update();
    EXPECT_EQ(look.ReadValue<Vector2>(), (Vector2{0.5f, 0}));
    look.Disable();
    input.ResetDevices();
}

}  // namespace

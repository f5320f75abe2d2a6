/*
 * Drives lazy buttons with injected pointer events and fixed frames, then checks their scale,
 * sounds and clicks. The fixture swaps the shared click player for one that appends to a list, and
 * puts the old one back at the end. MakeButton adds a counting button to a 100 by 100 box, events
 * press or drag it, and Frames moves the tween on by 0.025 s at a time. Clicks and sounds can be
 * read straight after an event, while the scale needs frames.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <Engine/Assets/JsonFields.h>

#include <Engine/Platform/UrlOpener.h>
#include <Engine/Tween/TweenService.h>
#include <Ketterbol/Core/GuiGraphicScale.h>
#include <Ketterbol/Gui/GuiButtonLazy.h>
#include <Ketterbol/Gui/GuiButtonOpenUrl.h>
#include <Ketterbol/Gui/GuiClickSound.h>
#include <Ketterbol/Gui/GuiSos.h>

#include "../engine/Ui/UiFixture.h"

namespace {

using namespace Engine;
using Ketterbol::Core::GuiGraphicScale;
using Ketterbol::Gui::GuiButtonLazy;
namespace GuiClickSound = Ketterbol::Gui::GuiClickSound;

// Counts clicks in the override without passing them on to the base class.
struct CountingButton : GuiButtonLazy {
    using GuiButtonLazy::GuiButtonLazy;
    int clicks = 0;
    void Button_OnClick() override { ++clicks; }
};

// With a linear ease the scale is easy to predict: t seconds into a press it is 1 - 0.5 * t / 0.1,
// and it stays at 0.5 from 0.1 s on.
const nlohmann::json kScaleButton = {
    {"_transition",
     {{"type", "GuiButtonLazyTransitionScale"},
      {"_config",
       {{"_endValue", {{"x", 0.5}, {"y", 0.5}, {"z", 1}}}, {"_duration", 0.1}, {"_ease", "Linear"}}}}}};

struct GuiButtonTest : UiTests::UiTest {
    std::vector<std::string> sounds;
    GuiClickSound::Player previous;
    // Points at a component that belongs to its game object; once that object is destroyed, it
    // must not be used until MakeButton sets it again.
    CountingButton* button = nullptr;
    const int touch = 0;
    // At half scale the box covers only 50 by 50 from its corner, and 20 still lies within that.
    const Vector2 inside{20, 20};  // still on the button while it is shrunk (the pivot is its corner)
    const Vector2 outside{300, 300};

    GuiButtonTest() {
        // The player captures this fixture, so it has to be taken out again before the fixture
        // dies.
        previous = GuiClickSound::SetPlayer([this](const std::string& s) { sounds.push_back(s); });
    }
    ~GuiButtonTest() override { GuiClickSound::SetPlayer(previous); }

    CountingButton& MakeButton(const nlohmann::json& data = nlohmann::json::object()) {
        button = &Box("Button", 0, 0, 100, 100).GetGameObject().AddComponent<CountingButton>(data);
        return *button;
    }
    float ScaleX() const { return button->GetTransform().LocalScale().x; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.025);
    }
};

// Press, drag off, drag back and release, in real time while the game clock stands still.
TEST_F(GuiButtonTest, PressScaleFollowsThePointerInRealTime) {
    MakeButton(kScaleButton);
    Time::SetTimeScale(0);
    EventSystem& events = EventSystem::Current();
    enum Act { None, Down, Move, Up };
    // The expected scales fit a tween that turns round where it stands. Dragging off for one frame
    // goes from 0.5 to 0.625, and dragging back needs just one frame to reach 0.5, whereas a new
    // 0.1 s tween from 0.625 would only be at about 0.594.
    const struct {
        Act act;
        Vector2 at;
        int frames;  // of 0.025 s after the act
        float scale;
    } steps[] = {
        {None, {}, 2, 1.0f},         // no tween yet: nothing moves
        {Down, inside, 2, 0.75f},    // half way to 0.5 after 0.05 s
        {None, {}, 3, 0.5f},         // held at the pressed scale
        {Move, outside, 1, 0.625f},  // dragged off: back towards rest
        {Move, inside, 1, 0.5f},     // dragged back: shrinks again
        {Up, inside, 2, 0.75f},      // released: grows back
        {None, {}, 3, 1.0f},
    };
    for (const auto& s : steps) {
        if (s.act == Down) events.InjectPointerDown(touch, s.at);
        if (s.act == Move) events.InjectPointerMove(touch, s.at);
        if (s.act == Up) events.InjectPointerUp(touch, s.at);
        Frames(s.frames);
        EXPECT_NEAR(ScaleX(), s.scale, 1e-4f) << "after act " << s.act << " and " << s.frames << " frames";
        // The pressed value of z is 1, the same as at rest, so it must not move at any step.
        EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().z, 1.0f);
    }
    EXPECT_EQ(button->clicks, 1);
}

TEST_F(GuiButtonTest, TheScaleSharesTheTransitionsConfigAndScalesFromTheScaleAtFirstUse) {
    MakeButton(kScaleButton);
    auto* transition = dynamic_cast<Ketterbol::Gui::GuiButtonLazyTransitionScale*>(button->Transition());
    ASSERT_NE(transition, nullptr);
    auto* scale = button->GetGameObject().GetComponent<GuiGraphicScale>();
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->GetConfig(), transition->GetConfig());

    // The rest scale is taken at the first press and not when the button is made, so this later
    // change counts. The end value multiplies it: x goes to 2 * 0.5 = 1 and y to 4 * 0.5 = 2.
    button->GetTransform().SetLocalScale({2, 4, 1});
    EventSystem::Current().InjectPointerDown(touch, inside);
    Frames(5);
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(button->GetTransform().LocalScale().y, 2.0f, 1e-4f);
}

TEST_F(GuiButtonTest, DisablingMidPressRestoresRestAndForgetsThePress) {
    MakeButton(kScaleButton);
    EventSystem& events = EventSystem::Current();
    events.InjectPointerDown(touch, inside);
    // Four frames add up to the full 0.1 s, so the button is near 0.5 when it is disabled.
    Frames(4);
    ASSERT_LT(ScaleX(), 0.6f);

    // No frame runs before the check, so the disabling itself has to restore the rest scale; a
    // tween would come too late.
    button->GetGameObject().SetActive(false);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    auto* scale = button->GetGameObject().GetComponent<GuiGraphicScale>();
    EXPECT_FALSE(scale->IsDown());

    // Back on, a mouse that only hovers over it must not shrink it.
    events.InjectPointerUp(touch, inside);
    button->GetGameObject().SetActive(true);
    // Pointer -1 moves in, out and in again without a press; a leftover pressed state would shrink
    // the button on re-entry.
    events.InjectPointerMove(-1, {10, 10});
    events.InjectPointerMove(-1, outside);
    events.InjectPointerMove(-1, inside);
    Frames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
}

TEST_F(GuiButtonTest, ClickSoundPlaysOncePerPressFromTheOverrideOrTheDefault) {
    const struct {
        const char* name;
        nlohmann::json data;
        std::vector<std::string> played;
    } rows[] = {
        {"default of the settings asset", nlohmann::json::object(), {"Sfx/UIButtonClick"}},
        {"own sound", {{"_sfxClickOverride", "Sfx/Coin"}}, {"Sfx/Coin"}},
        {"switched off", {{"_sfxClickOverride", "Sfx/Coin"}, {"_playSfxOnClick", false}}, {}},
    };
    EventSystem& events = EventSystem::Current();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's list outlives each row, so the sounds of the row before must go first.
        sounds.clear();
        MakeButton(row.data);
        events.InjectPointerDown(touch, inside);
        EXPECT_EQ(sounds, row.played) << "plays on the way down";
        events.InjectPointerUp(touch, inside);
        EXPECT_EQ(sounds, row.played) << "not again on the way up";
        EXPECT_EQ(button->clicks, 1);
        // Removes the button at once, so it cannot take the events meant for the next row's button
        // in the same place.
        DestroyImmediate(button->GetGameObject());
    }
}

TEST_F(GuiButtonTest, APressDraggedOffPlaysTheSoundButDoesNotClick) {
    MakeButton();
    EventSystem& events = EventSystem::Current();
    // The sound belongs to the press itself, but a click also needs the release to land on the
    // button, so one sound is heard and no click is counted.
    events.InjectPointerDown(touch, inside);
    events.InjectPointerMove(touch, outside);
    events.InjectPointerUp(touch, outside);
    EXPECT_EQ(sounds, std::vector<std::string>{"Sfx/UIButtonClick"});
    EXPECT_EQ(button->clicks, 0);
}

TEST_F(GuiButtonTest, ANonInteractableButtonNeverClicks) {
    MakeButton(kScaleButton).Button().SetInteractable(false);
    EventSystem& events = EventSystem::Current();
    events.InjectPointerDown(touch, inside);
    events.InjectPointerUp(touch, inside);
    EXPECT_EQ(button->clicks, 0);
    // The press feedback is driven by the pointer alone, as for a live button.
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(GuiButtonTest, WithoutAnyConfiguredSoundAPressIsSilent) {
    const auto root = std::filesystem::path(::testing::TempDir()) / "gui-no-assets";
    std::filesystem::create_directories(root);
    Resources::SetRoot(root);
    // Clearing the cache with each change of root keeps assets loaded under one root from
    // answering under the other.
    Resources::ClearCache();
    MakeButton();
    EventSystem::Current().InjectPointerDown(touch, inside);
    EventSystem::Current().InjectPointerUp(touch, inside);
    Resources::SetRoot({});
    Resources::ClearCache();
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(button->clicks, 1);
}

TEST_F(GuiButtonTest, DesignerDataErrorsNameTheKeyAndChangeNothing) {
    // Each message starts with the dotted path of the bad key. The last row pairs a valid false
    // for _playSfxOnClick with a bad override, so it also shows that valid keys are not applied
    // when another one fails.
    const std::pair<nlohmann::json, const char*> bad[] = {
        {{{"_transition", {{"_config", nlohmann::json::object()}}}},
         "_transition.type: needs a \"type\" naming the transition"},
        {{{"_transition", {{"type", "GuiButtonLazyTransitionSpin"}}}},
         "_transition.type: unknown transition \"GuiButtonLazyTransitionSpin\""},
        {{{"_transition", {{"type", "GuiButtonLazyTransitionScale"}, {"_config", {{"_ease", "Wobbly"}}}}}},
         "_transition._config._ease: unknown ease \"Wobbly\""},
        {{{"_transition", {{"type", "GuiButtonLazyTransitionScale"}, {"_config", {{"_duration", "fast"}}}}}},
         "_transition._config._duration: expected a number, found string"},
        {{{"_transition",
           {{"type", "GuiButtonLazyTransitionScale"}, {"_config", {{"_endValue", {{"y", true}}}}}}}},
         "_transition._config._endValue.y: expected a number, found boolean"},
        {{{"_transition", {{"type", "GuiButtonLazyTransitionScale"}, {"_config", 3}}}},
         "_transition._config: expected an object, found number"},
        {{{"_transition", "Scale"}}, "_transition: expected an object, found string"},
        {{{"_playSfxOnClick", false}, {"_sfxClickOverride", 7}},
         "_sfxClickOverride: expected a text, found number"},
    };
    for (const auto& [j, message] : bad) {
        GuiButtonLazy b;
        // A value set beforehand makes an override that was cleared or overwritten visible.
        b.SetSfxClickOverride("Sfx/Kept");
        try {
            from_json(j, b);
            ADD_FAILURE() << "no error for " << j.dump();
        } catch (const Engine::Json::FieldError& e) {
            EXPECT_STREQ(e.what(), message) << j.dump();
        }
        EXPECT_TRUE(b.PlaySfxOnClick()) << j.dump();
        EXPECT_EQ(b.SfxClickOverride(), "Sfx/Kept") << j.dump();
    }
}

TEST_F(GuiButtonTest, OpenUrlButtonOpensItsLinkOnClick) {
    // Has to exist before the click, since the opened link is read back from it.
    UrlOpener::Recorder links;
    auto& open = Box("Privacy", 0, 0, 100, 100)
                     .GetGameObject()
                     .AddComponent<Ketterbol::Gui::GuiButtonOpenUrl>(
                         nlohmann::json{{"_strUrl", "https://example.com/privacy"}});
    EventSystem::Current().InjectPointerDown(touch, inside);
    EventSystem::Current().InjectPointerUp(touch, inside);
    EXPECT_EQ(links.Urls(), std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_EQ(open.StrUrl(), "https://example.com/privacy");
}

}  // namespace

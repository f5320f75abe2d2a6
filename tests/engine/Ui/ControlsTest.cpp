/*
 * Drives buttons, sliders, toggles and scroll views by injecting pointer events and reading back
 * values, tints and positions, then checks rich text parsing and the text label. A control is
 * added to an object that carries a graphic, and events reach it by position, so the pointer must
 * hit that graphic before the control can react. Down, move and up with one pointer id form a
 * single gesture, which carries state from call to call. Listeners hold addresses of test locals
 * and are removed before those locals go out of scope.
 */
#include "UiFixture.h"

namespace UiTests {
namespace {

struct ControlsTest : UiTest {
    // Bound after the UiTest base is constructed, so the current event system must exist by then
    // and stay the same one for the whole test.
    EventSystem& events = EventSystem::Current();
    // Presses and releases at one point with no frame between, so the checks that follow rely on
    // the click being raised inside the injection calls.
    void Tap(Vector2 p) {
        events.InjectPointerDown(0, p);
        events.InjectPointerUp(0, p);
    }
};

TEST_F(ControlsTest, ButtonClicksOnlyWhileInteractableInItsOwnRightAndByItsGroups) {
    Image& image = Box("Button", 0, 0, 100, 100);
    Button& button = image.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    // Gives the listener a member function to call; the same address must be passed again to
    // remove it.
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&clicks};
    button.onClick.Add<&Counter::Hit>(&counter);

    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(true);

    // A page's group above the button.
    RectTransform& page = RectTransform::Create("Page", CanvasRect());
    auto& group = page.GetGameObject().AddComponent<CanvasGroup>();
    image.GetTransform().SetParent(&page.GetTransform());
    // The button's own flag is true again by now, so the refusal can only come from the group
    // above it.
    group.SetInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    // A group that ignores its parents gives the button back its say.
    auto& own = image.GetGameObject().AddComponent<CanvasGroup>();
    // The search up the parents stops at this group, which is itself interactable, so the page's
    // refusal no longer counts.
    own.SetIgnoreParentGroups(true);
    Tap({50, 50});
    EXPECT_EQ(clicks, 2);
    // Both groups count again from here, so the page has to be switched back on before the third
    // tap can click.
    own.SetIgnoreParentGroups(false);
    group.SetInteractable(true);
    Tap({50, 50});
    EXPECT_EQ(clicks, 3);
    button.onClick.Remove<&Counter::Hit>(&counter);
}

TEST_F(ControlsTest, ColorTintFollowsHoverPressAndInteractability) {
    Image& image = Box("Button", 0, 0, 100, 100);
    Button& button = image.GetGameObject().AddComponent<Button>();
    const ColorBlock colors = button.Colors();
    EXPECT_EQ(image.Tint(), colors.normalColor);
    events.InjectPointerDown(0, {50, 50});
    EXPECT_EQ(image.Tint(), colors.pressedColor);
    // Pointer 0 stays down while it leaves and comes back: outside, the tint is normal, and back
    // inside it is pressed again without a second press.
    events.InjectPointerMove(0, {150, 50});
    EXPECT_EQ(image.Tint(), colors.normalColor);
    events.InjectPointerMove(0, {50, 50});
    EXPECT_EQ(image.Tint(), colors.pressedColor);
    // Releasing over the button gives the normal tint, not the highlighted one; the highlight
    // below comes from pointer -1 moving there without a press.
    events.InjectPointerUp(0, {50, 50});
    EXPECT_EQ(image.Tint(), colors.normalColor);
    events.InjectPointerMove(-1, {50, 50});
    EXPECT_EQ(image.Tint(), colors.highlightedColor);

    // A group switched off is seen at the next frame.
    image.GetGameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    rt.Frame(0.02);
    // Pointer -1 still rests on the button, so being disabled has to win over the highlight.
    EXPECT_EQ(image.Tint(), colors.disabledColor);
    EXPECT_EQ(button.CurrentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(ControlsTest, SliderClampsRoundsAndReportsChanges) {
    Image& track = Box("Slider", 0, 0, 200, 20);
    Slider& slider = track.GetGameObject().AddComponent<Slider>();
    std::vector<float> seen;
    // The address of seen also serves as the key under which the listener is removed at the end.
    slider.onValueChanged.Add(&seen, [&seen](float v) { seen.push_back(v); });
    // Out of range values land on the nearer limit. Whole numbers round halves to the even
    // neighbour: 44.5 gives 44 and 45.5 gives 46.
    const struct {
        float min, max;
        bool whole;
        float set, expected;
    } rows[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},       {0, 1, false, -1, 0},
        {10, 80, false, 45, 45},     {10, 80, true, 44.5f, 44}, {10, 80, true, 45.5f, 46},
        {10, 80, true, 99, 80},      {-5, 5, true, -2.4f, -2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        // One slider serves all rows, so settings carry over. Going from 0..1 to 10..80 the
        // minimum is briefly above the maximum, and the later SetValue must still give 45.
        slider.SetMinValue(row.min);
        slider.SetMaxValue(row.max);
        slider.SetWholeNumbers(row.whole);
        slider.SetValue(row.set);
        EXPECT_EQ(slider.Value(), row.expected);
    }

    slider.SetWholeNumbers(false);
    slider.SetMinValue(0);
    slider.SetMaxValue(10);
    slider.SetValue(4);
    // Drops the notices of the setup, where the value went from -2 to 4.
    seen.clear();
    slider.SetValue(4);  // unchanged: no notice
    slider.SetValueWithoutNotify(6);
    EXPECT_TRUE(seen.empty());
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.6f);
    slider.SetMaxValue(5);  // the value is pulled in, and that is a change
    EXPECT_EQ(seen, std::vector<float>{5});
    // Comparisons with NaN are false, so clamping by itself may let it through; the slider has to
    // keep its 5.
    slider.SetValue(std::nanf(""));
    EXPECT_EQ(slider.Value(), 5);

    // A press on the track sets the value at once; a drag follows without a threshold.
    RectTransform& fill = RectTransform::Create("Fill", track.GetRectTransform());
    slider.SetFillRect(&fill);
    slider.SetMaxValue(10);
    // The track is 200 wide, so x = 50 is a quarter of it: 2.5 on the 0..10 range, with the fill's
    // right anchor at 0.25.
    events.InjectPointerDown(0, {50, 10});
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.25f);
    events.InjectPointerMove(0, {152, 10});
    EXPECT_FLOAT_EQ(slider.Value(), 7.6f);
    // The drag goes on beyond the track's right end at 200, and the value stops at the maximum.
    events.InjectPointerMove(0, {400, 10});
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    events.InjectPointerUp(0, {400, 10});
    slider.SetInteractable(false);
    // On an interactable slider this press would give 2.5.
    events.InjectPointerDown(0, {50, 10});
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    events.InjectPointerUp(0, {50, 10});
    slider.onValueChanged.Remove(&seen);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsMark) {
    Toggle& toggle = Box("Toggle", 0, 0, 50, 50).GetGameObject().AddComponent<Toggle>();
    Image& mark = Box("Mark", toggle.GetComponent<RectTransform>()[0], 0, 0, 10, 10);
    mark.SetRaycastTarget(false);
    toggle.SetGraphic(&mark);
    std::vector<bool> seen;
    toggle.onValueChanged.Add(&seen, [&seen](bool v) { seen.push_back(v); });
    // The toggle starts on, so the first tap turns it off.
    Tap({25, 25});
    EXPECT_FALSE(toggle.IsOn());
    // The mark is hidden through its renderer alpha, at once and with no frame run.
    EXPECT_EQ(mark.RendererAlpha(), 0);
    Tap({25, 25});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    toggle.onValueChanged.Remove(&seen);
}

TEST_F(ControlsTest, ScrollRectPositionsAndDragsItsContentWithinTheViewport) {
    RectTransform& view = Box("View", 0, 0, 100, 100).GetRectTransform();
    ScrollRect& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    RectTransform& content = RectTransform::Create("Content", view);
    // Anchored along the view's top edge with the pivot at its own top, the content is as wide as
    // the view, and its y says how far it has moved up. The range is 400 - 100 = 300.
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 400});
    content.SetAnchoredPosition({0, 0});
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);

    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);  // the top shows
    // Normalized 1 is the top and 0 the bottom, so y = (1 - position) * 300.
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 300);
    scroll.SetNormalizedPosition({0.5f, 0.5f});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 150);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, 0);

    // Dragged over a cell: the content follows the pointer from where the drag began, clamped at both ends.
    Box("Cell", content, 0, 0, 100, 100);
    events.InjectPointerDown(0, {50, 20});
    events.InjectPointerMove(0, {50, 30});  // the drag begins here
    // Counted from the drag's start at 30, not the press at 20: 150 + 40 = 190.
    events.InjectPointerMove(0, {50, 70});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 190);
    // Unclamped this would be 150 + 370 = 520, and the next move 150 - 430 = -280.
    events.InjectPointerMove(0, {50, 400});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 300);
    events.InjectPointerMove(0, {60, -400});  // and at the top end; sideways is off
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, 0);
    events.InjectPointerUp(0, {60, -400});

    // Content smaller than the view does not scroll.
    content.SetSizeDelta({0, 50});
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0);
}

TEST(UiText, RichTextTagsAreStrippedAndParsedIntoRuns) {
    // Only well-formed known tags vanish. Unknown tags, a closer with nothing open and a size that
    // is no number stay as text, while an unclosed tag is still removed.
    const struct {
        const char* text;
        const char* plain;
    } rows[] = {
        {"plain", "plain"},
        {"<color=#FF8000FF>1.5K</color> coins", "1.5K coins"},
        {"<size=40><b>Lv.</b><i>3</i></size>", "Lv.3"},
        {"<color=#00FF00>a<color=#0000FF>b</color>c</color>", "abc"},
        {"a < b and <unknown>x</unknown>", "a < b and <unknown>x</unknown>"},
        {"</b>stray<size=big>bad</size>", "</b>stray<size=big>bad</size>"},
        {"<b>unclosed", "unclosed"},
        {"tail <", "tail <"},
    };
    for (const auto& row : rows) EXPECT_EQ(RichText::Strip(row.text), row.plain) << row.text;

    // Styles nest: x has the defaults passed in, y takes red at alpha 0x80 = 128 and size 20, and
    // z keeps that size and adds bold.
    const auto runs =
        RichText::Parse("x<color=#FF000080><size=20>y<b>z</b></size></color>", Color::White(), 14);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "x");
    EXPECT_EQ(runs[0].size, 14);
    EXPECT_EQ(runs[1].text, "y");
    EXPECT_EQ(runs[1].size, 20);
    EXPECT_EQ(Color32(runs[1].color), Color32(255, 0, 0, 128));
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].size, 20);
}

TEST_F(UiTest, TextLabelKeepsItsMarkupAndDrawsNoMesh) {
    Text& label = Box<Text>("Label", 0, 0, 100, 30);
    label.SetText("<b>x</b>5.5");
    label.SetFontSize(32);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetFontStyle(FontStyle::Italic);
    EXPECT_EQ(label.GetText(), "<b>x</b>5.5");
    EXPECT_EQ(label.PlainText(), "x5.5");
    ASSERT_EQ(label.Runs().size(), 2u);
    // The label's italic and the tag's bold combine in one run.
    EXPECT_TRUE(label.Runs()[0].italic && label.Runs()[0].bold);
    EXPECT_EQ(label.Runs()[1].size, 32);
    label.SetSupportRichText(false);
    EXPECT_EQ(label.PlainText(), "<b>x</b>5.5");
    label.Rebuild();
    // Even after a rebuild the label has no vertices, so its content must be read from Runs.
    EXPECT_EQ(label.Mesh().CurrentVertCount(), 0);
}

}  // namespace
}  // namespace UiTests

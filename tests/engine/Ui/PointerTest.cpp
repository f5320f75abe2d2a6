/*
 * Drives the event system with injected pointer input and compares the notices that objects
 * receive, in exact order, with an expected list. Recording components on the target boxes append
 * a line to one log shared by the fixture, and each check takes the log and leaves it empty, so an
 * expectation covers only what happened since the previous one. The tests go from a single touch
 * over mouse hover, target choice and bubbling to drags, and end with the event system being
 * switched off in the middle of a press.
 */
#include "UiFixture.h"

namespace UiTests {
namespace {

// Logs every pointer notice it gets as "<object>.<Kind>".
struct Recorder : Behaviour,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler {
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    // The object's name goes in front because several recorders write to the same log, and the
    // order between objects is part of what is tested.
    void Note(const char* kind) { log_.push_back(GetGameObject().Name() + "." + kind); }
    std::vector<std::string>& log_;
};

struct DragRecorder : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    explicit DragRecorder(std::vector<std::string>& log) : log_(log) {}
    void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
    // Logs position, delta (d) and press position (p), so a test also pins which move a delta is
    // measured from.
    void Note(const char* kind, const PointerEventData& e) {
        log_.push_back(fmt::format("{} {},{} d{},{} p{},{}", kind, e.position.x, e.position.y, e.delta.x,
                                   e.delta.y, e.pressPosition.x, e.pressPosition.y));
    }
    std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

struct PointerTest : UiTest {
    Log log;
    // Initialised after the UiTest base has been constructed, so the runtime exists before the
    // current event system is asked for.
    EventSystem& events = EventSystem::Current();

    // The box's Image makes it something a pointer can hit, and the recorder handles what arrives
    // there.
    Recorder& Target(const std::string& name, float x, float y, float w, float h) {
        return Box(name, x, y, w, h).GetGameObject().AddComponent<Recorder>(log);
    }
    // Empties the vector in place: the recorders hold a reference to this same object and go on
    // writing to it.
    Log Take() { return std::exchange(log, {}); }
};

TEST_F(PointerTest, TouchPressDragOffBackAndReleaseOutside) {
    Target("A", 0, 0, 100, 100);
    const int touch = 0;
    // A click needs the release to be over the pressed object; leaving and coming back in between
    // does not spoil it, as nothing here handles drags. The up goes to the pressed object wherever
    // the finger is. In the last row no move comes first, so the up itself brings the exit, ahead
    // of A.Up.
    const struct {
        const char* name;
        std::vector<Vector2> moves;  // after the down at (50, 50)
        Vector2 up;
        Log expected;
    } rows[] = {
        {"tap", {}, {50, 50}, {"A.Enter", "A.Down", "A.Up", "A.Click", "A.Exit"}},
        {"drag off and back",
         {{150, 50}, {60, 50}},
         {60, 50},
         {"A.Enter", "A.Down", "A.Exit", "A.Enter", "A.Up", "A.Click", "A.Exit"}},
        {"release outside", {{150, 50}}, {150, 50}, {"A.Enter", "A.Down", "A.Exit", "A.Up"}},
        {"released outside in one go", {}, {300, 300}, {"A.Enter", "A.Down", "A.Exit", "A.Up"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        events.InjectPointerDown(touch, {50, 50});
        for (Vector2 p : row.moves) events.InjectPointerMove(touch, p);
        events.InjectPointerUp(touch, row.up);
        // A touch that ends over the box also leaves it, hence the final A.Exit in the first two
        // rows.
        EXPECT_EQ(Take(), row.expected);
        EXPECT_EQ(events.GetPointer(touch), nullptr);  // a touch ends with its up
    }
    events.InjectPointerMove(touch, {50, 50});  // a touch that is not down does not hover
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerTest, MouseHoverFollowsTheHierarchy) {
    Recorder& parent = Target("Parent", 0, 0, 200, 200);
    Image& child = Box("Child", parent.GetComponent<RectTransform>()[0], 10, 10, 50, 50);
    child.GetGameObject().AddComponent<Recorder>(log);
    Recorder& other = Target("Other", 300, 0, 50, 50);
    const int mouse = -1;

    events.InjectPointerMove(mouse, {20, 20});
    // Entering goes from the innermost object outwards.
    EXPECT_EQ(Take(), (Log{"Child.Enter", "Parent.Enter"}));
    events.InjectPointerMove(mouse, {150, 150});  // still inside the parent
    EXPECT_EQ(Take(), (Log{"Child.Exit"}));
    events.InjectPointerMove(mouse, {320, 20});
    // The old object is left before the new one is entered.
    EXPECT_EQ(Take(), (Log{"Parent.Exit", "Other.Enter"}));
    events.InjectPointerDown(mouse, {320, 20});
    events.InjectPointerUp(mouse, {320, 20});
    EXPECT_EQ(Take(), (Log{"Other.Down", "Other.Up", "Other.Click"}));  // the mouse stays, no exit

    // Something moves under a resting mouse: hover follows at the next frame.
    other.GetComponent<RectTransform>()->SetAnchoredPosition({600, 0});
    // The parent now spans x 300..500 and its child 310..360, so the resting mouse at (320, 20) is
    // over the child, while "Other" has gone to 600.
    parent.GetComponent<RectTransform>()->SetAnchoredPosition({300, 0});
    // Moving objects sends nothing by itself; the hover is worked out again in the frame below.
    EXPECT_TRUE(Take().empty());
    rt.Frame(0.02);
    EXPECT_EQ(Take(), (Log{"Other.Exit", "Child.Enter", "Parent.Enter"}));
}

TEST_F(PointerTest, TopmostTargetWinsAndGroupsThatDoNotBlockLetThePointerThrough) {
    Recorder& below = Target("Below", 0, 0, 100, 100);
    Recorder& above = Target("Above", 0, 0, 100, 100);  // later sibling: drawn on top

    // A whole touch, so no pointer state is carried from one tap to the next.
    auto tap = [&](Vector2 p) {
        events.InjectPointerDown(0, p);
        events.InjectPointerUp(0, p);
        return Take();
    };
    EXPECT_EQ(tap({50, 50}), (Log{"Above.Enter", "Above.Down", "Above.Up", "Above.Click", "Above.Exit"}));

    auto& group = above.GetGameObject().AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    // Entry 0 is the enter and entry 1 the down, which names the object that won. at() throws if
    // the log is too short, so a missed tap fails the test.
    EXPECT_EQ(tap({50, 50}).at(1), "Below.Down");
    // Each way of taking "Above" out is undone before the next one, so each is tested alone.
    group.SetBlocksRaycasts(true);
    above.GetGameObject().SetActive(false);
    EXPECT_EQ(tap({50, 50}).at(1), "Below.Down");
    above.GetGameObject().SetActive(true);
    above.GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(tap({50, 50}).at(1), "Below.Down");
    above.GetComponent<Image>()->SetRaycastTarget(true);

    // A canvas with a higher sorting order is above everything of a lower one.
    Canvas& front = GameObject::Create("Front").AddComponent<Canvas>();
    front.SetSortingOrder(1);
    Box("Front.Box", *front.GetComponent<RectTransform>(), 0, 0, 100, 100)
        .GetGameObject()
        .AddComponent<Recorder>(log);
    EXPECT_EQ(tap({50, 50}).at(1), "Front.Box.Down");
    // The sorting order counts before the order of creation: the newer canvas now loses to the
    // fixture's.
    front.SetSortingOrder(-1);
    EXPECT_EQ(tap({50, 50}).at(1), "Above.Down");
    (void)below;
}

TEST_F(PointerTest, NoticesBubbleToTheNearestHandlerOfTheirKind) {
    Recorder& button = Target("Button", 0, 0, 100, 100);
    // Being a child, the label is drawn over the button and is hit first, so the press has to
    // climb to the parent to find a handler.
    Box("Label", *button.GetComponent<RectTransform>(), 10, 10, 50, 20);  // a graphic without handlers
    events.InjectPointerDown(0, {20, 20});
    events.InjectPointerUp(0, {20, 20});
    // Enter and exit go to every entered object that handles them; the label has none.
    EXPECT_EQ(Take(), (Log{"Button.Enter", "Button.Down", "Button.Up", "Button.Click", "Button.Exit"}));

    // The touch above has its own id and says nothing about the mouse, which has not moved yet.
    EXPECT_FALSE(events.IsPointerOverGameObject(-1));
    events.InjectPointerMove(-1, {20, 20});
    EXPECT_TRUE(events.IsPointerOverGameObject(-1));
    std::vector<RaycastResult> hits;
    events.RaycastAll({20, 20}, hits);
    // RaycastAll lists hits from front to back and includes graphics without handlers.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->Name(), "Label");
    EXPECT_EQ(hits[1].gameObject->Name(), "Button");
}

TEST_F(PointerTest, DragStartsPastTheThresholdAndEndsAtTheRelease) {
    Image& pad = Box("Pad", 0, 0, 400, 400);
    pad.GetGameObject().AddComponent<DragRecorder>(log);
    // Set here so that the distances below do not depend on the default.
    events.SetPixelDragThreshold(10);
    events.InjectPointerDown(3, {100, 100});
    events.InjectPointerMove(3, {105, 100});  // below the threshold
    EXPECT_TRUE(Take().empty());
    // The distance counts from the press, 112 - 100 = 12, and not from the last move, which was
    // only 7 away. The delta is that 7, and the same move brings both BeginDrag and the first
    // Drag.
    events.InjectPointerMove(3, {112, 100});
    events.InjectPointerMove(3, {112, 130});
    // The release is also a movement, so a last Drag with delta 500 - 112 = 388 and 500 - 130 =
    // 370 comes before EndDrag.
    events.InjectPointerUp(3, {500, 500});  // released off the pad: the drag still ends
    EXPECT_EQ(Take(), (Log{"BeginDrag 112,100 d7,0 p100,100", "Drag 112,100 d7,0 p100,100",
                           "Drag 112,130 d0,30 p100,100", "Drag 500,500 d388,370 p100,100",
                           "EndDrag 500,500 d388,370 p100,100"}));
}

TEST_F(PointerTest, ADragOfTheParentLetsThePressedChildGoUnclicked) {
    Image& list = Box("List", 0, 0, 400, 400);
    list.GetGameObject().AddComponent<DragRecorder>(log);
    Box("Item", list.GetRectTransform(), 0, 0, 100, 100).GetGameObject().AddComponent<Recorder>(log);
    events.InjectPointerDown(0, {50, 50});
    // The item handles no drags, so the list above it takes the drag. The item then gets its Up at
    // once, between BeginDrag and the first Drag, and none at the real release.
    events.InjectPointerMove(0, {50, 80});
    events.InjectPointerUp(0, {50, 50});  // back over the item: no click, the press became a drag
    EXPECT_EQ(Take(), (Log{"Item.Enter", "Item.Down", "BeginDrag 50,80 d0,30 p50,50", "Item.Up",
                           "Drag 50,80 d0,30 p50,50", "Drag 50,50 d0,-30 p50,50",
                           "EndDrag 50,50 d0,-30 p50,50", "Item.Exit"}));
}

TEST_F(PointerTest, DisablingTheEventSystemLetsGoWithoutAClick) {
    Target("A", 0, 0, 100, 100);
    events.InjectPointerDown(0, {50, 50});
    // Switching off ends the press: the object gets its Up and Exit, so it is not left pressed or
    // hovered. The up injected afterwards must add neither a click nor a second Up.
    events.SetEnabled(false);
    events.InjectPointerUp(0, {50, 50});
    EXPECT_EQ(Take(), (Log{"A.Enter", "A.Down", "A.Up", "A.Exit"}));
    events.SetEnabled(true);
}

TEST_F(PointerTest, AClickThatDisablesTheEventSystemEndsItsOwnPressSafely) {
    Recorder& a = Target("A", 0, 0, 100, 100);
    auto& button = a.GetGameObject().AddComponent<Button>();
    // The listener runs inside InjectPointerUp, so the event system is switched off while it is
    // still handling this very pointer.
    button.onClick.Add(&button, [this] { events.SetEnabled(false); });
    events.InjectPointerDown(0, {50, 50});
    events.InjectPointerUp(0, {50, 50});
    // Up and Exit appear once each: the clean-up on disabling and the rest of the release must not
    // both send them.
    EXPECT_EQ(Take(), (Log{"A.Enter", "A.Down", "A.Up", "A.Click", "A.Exit"}));
    EXPECT_EQ(events.GetPointer(0), nullptr);
    events.SetEnabled(true);
    // A second press shows that nothing of the first one lingers. The listener is still attached,
    // so this click switches the system off again.
    events.InjectPointerDown(0, {50, 50});
    events.InjectPointerUp(0, {50, 50});
    EXPECT_EQ(Take(), (Log{"A.Enter", "A.Down", "A.Up", "A.Click", "A.Exit"}));
}

}  // namespace
}  // namespace UiTests

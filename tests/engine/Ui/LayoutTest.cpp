/*
 * Checks how rectangles get their geometry. Most tests build a small tree, set anchors, pivot,
 * size delta and anchored position, then read the result through the local rect, the local
 * position and the world corners, so an error in one derivation shows against the others. Later
 * tests change something above a rectangle (parent size, pivot, parent, screen size, canvas scale)
 * and check that what hangs below follows. The fixture gives an 800 x 600 screen with one canvas;
 * tests that need plain numbers use their own parentless rectangles around the origin instead.
 */
#include "UiFixture.h"

namespace UiTests {
namespace {

// Counts dimension notices. It is added once its object has been laid out, so the count covers
// only the change under test.
struct DimensionsProbe : Behaviour, IRectTransformDimensionsChange {
    int calls = 0;
    void OnRectTransformDimensionsChange() override { ++calls; }
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// An absolute tolerance, because rotated corners pass through sines and cosines: a result meant to
// be 0 may come out as a tiny number, which the relative EXPECT_FLOAT_EQ would reject.
void ExpectVec(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// One input and its expected result. The rect is in the child's own space with the pivot at (0,
// 0), so its x and y are minus pivot times size.
struct LayoutRow {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect rect;
    Vector2 local;       // local position in a 200 x 100 parent with a centred pivot at the origin
    Vector3 bottomLeft;  // world corners 0 and 2
    Vector3 topRight;
};

TEST_F(UiTest, AnchorsPivotAndSizeGiveRectLocalPositionAndCorners) {
    // Size is the anchor span plus the size delta. In "stretched inset" the span is the whole 200
    // x 100, so (-20, -10) leaves 180 x 90, and the offset of 5 moves the left edge from -90 to
    // -85. In "top bar" the anchors meet vertically at y 50, so the size delta of 30 is the full
    // height, and the pivot at the top makes the bar hang down to 20.
    const LayoutRow rows[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {50, 20},
         {-25, -10, 50, 20},
         {0, 0},
         {-25, -10, 0},
         {25, 10, 0}},
        {"stretched",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {-100, -50, 200, 100},
         {0, 0},
         {-100, -50, 0},
         {100, 50, 0}},
        {"stretched inset",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {5, 0},
         {-20, -10},
         {-90, -45, 180, 90},
         {5, 0},
         {-85, -45, 0},
         {95, 45, 0}},
        {"bottom-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 10},
         {30, 30},
         {0, 0, 30, 30},
         {-90, -40},
         {-90, -40, 0},
         {-60, -10, 0}},
        {"top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {40, 20},
         {-40, -20, 40, 20},
         {95, 45},
         {55, 25, 0},
         {95, 45, 0}},
        {"top bar",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, 0},
         {0, 30},
         {-100, -30, 200, 30},
         {0, 50},
         {-100, 20, 0},
         {100, 50, 0}},
    };
    // Without a parent this rectangle stays centred on the world origin, so positions in its space
    // are also world positions.
    RectTransform& parent = RectTransform::Create("Parent");
    parent.SetSizeDelta({200, 100});
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        RectTransform& rt = RectTransform::Create(row.name, parent);
        rt.SetAnchorMin(row.anchorMin);
        rt.SetAnchorMax(row.anchorMax);
        rt.SetPivot(row.pivot);
        rt.SetSizeDelta(row.sizeDelta);
        rt.SetAnchoredPosition(row.anchored);
        ExpectRect(rt.Rect(), row.rect);
        EXPECT_EQ(Vector2(rt.GetTransform().LocalPosition()), row.local);
        // Reads back the value that was set: placing the child must not write into its anchored
        // position.
        EXPECT_EQ(rt.AnchoredPosition(), row.anchored);
        const auto corners = rt.GetWorldCorners();
        ExpectVec(corners[0], row.bottomLeft);
        // Corners run clockwise from the bottom left: bottom left, top left, top right, bottom
        // right.
        ExpectVec(corners[1], {row.bottomLeft.x, row.topRight.y, 0});
        ExpectVec(corners[2], row.topRight);
        ExpectVec(corners[3], {row.topRight.x, row.bottomLeft.y, 0});
    }
}

TEST_F(UiTest, WorldCornersFollowTheTransformsRotationAndScale) {
    RectTransform& rt = RectTransform::Create("Box");
    rt.SetSizeDelta({40, 20});
    rt.GetTransform().SetLocalScale({2, 2, 1});
    rt.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    const auto corners = rt.GetWorldCorners();
    // Local (-20, -10) turned a quarter counter-clockwise and doubled.
    ExpectVec(corners[0], {20, -40, 0});
    // Corners keep their index when the box turns: corner 2 is the local top right (20, 10),
    // although it now lies at the upper left of the world.
    ExpectVec(corners[2], {-20, 40, 0});
}

TEST_F(UiTest, OffsetsAreKeptWhenAnchorsChangeAndSetTheSize) {
    RectTransform& parent = RectTransform::Create("Parent");
    parent.SetSizeDelta({200, 100});
    RectTransform& rt = RectTransform::Create("Child", parent);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetOffsetMin({10, 5});
    rt.SetOffsetMax({-30, -15});
    // Offsets run from the anchors to the edges: 200 - 10 - 30 = 160 wide and 100 - 5 - 15 = 80
    // high, centred on the pivot.
    ExpectRect(rt.Rect(), {-80, -40, 160, 80});
    // The size delta is offsetMax - offsetMin: -30 - 10 = -40 and -15 - 5 = -20.
    EXPECT_EQ(rt.SizeDelta(), Vector2(-40, -20));
    // The anchored position is offsetMin plus pivot times size delta: 10 + 0.5 * -40 = -10 and 5 +
    // 0.5 * -20 = -5.
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(-10, -5));

    // Anchors like a safe area: the offsets stay, the rectangle follows the anchors.
    rt.SetAnchorMin({0.1f, 0.2f});
    rt.SetAnchorMax({0.9f, 0.8f});
    EXPECT_EQ(rt.OffsetMin(), Vector2(10, 5));
    EXPECT_EQ(rt.OffsetMax(), Vector2(-30, -15));
    const auto corners = rt.GetWorldCorners();
    // Parent edge, plus the anchor's share of the parent's size, plus the offset: 0.1 * 200 = 20
    // and 0.2 * 100 = 20.
    ExpectVec(corners[0], {-100 + 20 + 10, -50 + 20 + 5, 0});
    ExpectVec(corners[2], {-100 + 180 - 30, -50 + 80 - 15, 0});

    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(rt.Rect().width, 50);
    // The anchors now span 0.8 * 200 = 160, so a width of 50 needs a size delta of -110.
    EXPECT_FLOAT_EQ(rt.SizeDelta().x, 50 - 160);
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    EXPECT_FLOAT_EQ(rt.GetWorldCorners()[1].y, 40);  // 10 below the parent's top edge at 50
    EXPECT_FLOAT_EQ(rt.Rect().height, 30);
}

TEST_F(UiTest, ParentResizeRelaysChildrenKeepsAnchoredPositionsAndNotifies) {
    RectTransform& parent = RectTransform::Create("Parent");
    parent.SetSizeDelta({200, 100});
    // Three levels: "Fill" stretches with the parent, while "Corner" hangs on the top right of
    // "Fill" at a fixed size.
    RectTransform& fill = RectTransform::Create("Fill", parent);
    fill.SetAnchorMin({0, 0});
    fill.SetAnchorMax({1, 1});
    fill.SetSizeDelta({0, 0});
    auto& fillProbe = fill.GetGameObject().AddComponent<DimensionsProbe>();
    RectTransform& corner = RectTransform::Create("Corner", fill);
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    corner.SetSizeDelta({10, 10});
    corner.SetAnchoredPosition({-5, -5});
    auto& cornerProbe = corner.GetGameObject().AddComponent<DimensionsProbe>();

    parent.SetSizeDelta({400, 100});
    // Read straight after the setter, with no query or frame between, so the notice has to arrive
    // during SetSizeDelta.
    EXPECT_EQ(fillProbe.calls, 1);
    EXPECT_EQ(cornerProbe.calls, 0);  // its own size and place in its rect did not change
    ExpectRect(fill.Rect(), {-200, -50, 400, 100});
    EXPECT_EQ(corner.AnchoredPosition(), Vector2(-5, -5));
    // The top right of "Fill" is now (200, 50), less the anchored offset of 5 on both axes.
    EXPECT_EQ(Vector2(corner.GetTransform().LocalPosition()), Vector2(195, 45));

    parent.SetPivot({0, 0});  // moves the parent's rectangle: the child moves with it, its own rect stays
    EXPECT_EQ(fillProbe.calls, 1);
    EXPECT_EQ(Vector2(corner.GetTransform().LocalPosition()), Vector2(195, 45));
    // With its pivot at the bottom left the parent spans 0..400 x 0..100, which puts the centre of
    // "Fill" at (200, 50). The corner's own top right is 195 + 5 and 45 + 5 from there, giving
    // (400, 100).
    EXPECT_EQ(corner.GetWorldCorners()[2], Vector3(400, 100, 0));
}

TEST_F(UiTest, ReparentThroughTheTransformIsPickedUp) {
    RectTransform& a = RectTransform::Create("A");
    a.SetSizeDelta({100, 100});
    RectTransform& b = RectTransform::Create("B");
    b.SetSizeDelta({300, 300});
    RectTransform& child = RectTransform::Create("Child", a);
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({1, 1});
    child.SetSizeDelta({0, 0});
    // Goes through the plain Transform and not a RectTransform setter. With full anchors and no
    // size delta the child is as wide as its parent, so the width must change from 100 to 300.
    child.GetTransform().SetParent(&b.GetTransform(), false);
    EXPECT_FLOAT_EQ(child.Rect().width, 300);
}

TEST_F(UiTest, RootCanvasCoversTheScreenAndFollowsItsSize) {
    RectTransform& rt = CanvasRect();
    // The rect is centred on its pivot, but the world corners start at (0, 0): world units on this
    // canvas are screen pixels.
    ExpectRect(rt.Rect(), {-400, -300, 800, 600});
    EXPECT_EQ(rt.GetWorldCorners()[0], Vector3(0, 0, 0));
    EXPECT_EQ(rt.GetWorldCorners()[2], Vector3(800, 600, 0));

    RectTransform& panel = RectTransform::Create("Panel", rt);
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    panel.SetSizeDelta({0, 0});
    auto& probe = panel.GetGameObject().AddComponent<DimensionsProbe>();

    Screen::SetResolution(1000, 500);
    // The local variable hides the fixture's runtime of the same name, hence this->.
    this->rt.Frame(0.02);  // nothing queried: the late-frame pass brings the news
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(panel.GetWorldCorners()[2], Vector3(1000, 500, 0));

    auto& scaler = canvas->GetGameObject().AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({500, 1000});
    scaler.SetMatchWidthOrHeight(0);  // match the width: 1000 / 500
    // Applies the scaler's settings to the canvas at once, without waiting for a frame.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    // The canvas is measured in scaled units: 1000 / 2 = 500 and 500 / 2 = 250.
    ExpectRect(rt.Rect(), {-250, -125, 500, 250});
    EXPECT_EQ(panel.GetWorldCorners()[2], Vector3(1000, 500, 0));  // still the whole screen in pixels
    scaler.SetMatchWidthOrHeight(0.5f);                            // log blend of 2 and 0.5
    // The width ratio is 1000 / 500 = 2 and the height ratio 500 / 1000 = 0.5. Their base 2
    // logarithms, 1 and -1, average to 0, and 2 to the power 0 is 1; a plain average would give
    // 1.25.
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(1000, 500), 1);
    // Expand keeps the whole 500 x 1000 reference on screen in either orientation.
    scaler.SetMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    // Expand takes the smaller ratio: min(2, 0.5) here, min(1, 1) and min(1, 1.25) in the two
    // cases below.
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(1000, 500), 0.5f);
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(500, 1000), 1);
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(500, 1250), 1);
    Canvas::ForceUpdateCanvases();
    // At a scale of 0.5 the canvas is twice the screen: 1000 / 0.5 = 2000 by 500 / 0.5 = 1000.
    ExpectRect(rt.Rect(), {-1000, -500, 2000, 1000});
}

TEST_F(UiTest, ScreenPointConversions) {
    RectTransform& box = Box("Box", 100, 200, 50, 40).GetRectTransform();
    box.SetPivot({0.5f, 0.5f});  // keeps the anchored position: the box now spans 75..125 x 180..220
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {110, 190}, local));
    // Local points are measured from the pivot, now at (100, 200): 110 - 100 = 10 and 190 - 200 =
    // -10.
    EXPECT_EQ(local, Vector2(10, -10));
    Vector3 world;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(box, {110, 190}, world));
    EXPECT_EQ(world, Vector3(110, 190, 0));

    // The left and bottom edges count as inside, the right and top ones do not, so two boxes that
    // share an edge never both contain a point on it.
    const struct {
        Vector2 point;
        bool inside;
    } probes[] = {{{75, 180}, true},
                  {{124.9f, 219.9f}, true},
                  {{125, 200}, false},
                  {{100, 220}, false},
                  {{74, 200}, false}};
    for (const auto& p : probes)
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(box, p.point), p.inside)
            << p.point.x << "," << p.point.y;

    // Turned 45 degrees about its centre: the corner of the old square is outside, a point on the diagonal
    // inside.
    box.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 45));
    // (24, 19) from the centre, turned back by 45 degrees, has an x of about 30.4, beyond the half
    // width of 25.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {124, 219}));
    // (0, 24) from the centre turns back to about (17, 17), within 25 x 20, although 224 is above
    // the unturned top edge at 220.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {100, 224}));

    // Seen through a camera ray: hits ahead only; an edge-on plane is never hit.
    box.GetTransform().SetLocalRotation(Quaternion::Identity());
    EXPECT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(box, Ray({100, 200, -10}, {0, 0, 1}),
                                                                         world));
    // The same start looking away: the plane lies behind the ray.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(
        box, Ray({100, 200, -10}, {0, 0, -1}), world));
    // A quarter turn about y makes the box's plane parallel to the view direction, so there is no
    // single crossing point and the conversion must report failure.
    box.GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {100, 200}, local));
}

TEST_F(UiTest, ScreenDefaultsSafeAreaAndOrientation) {
    // Drops the fixture's 800 x 600 to reach the defaults.
    Screen::Reset();
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1080, 1920));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    // Wider than high, so the orientation turns to landscape without being set.
    Screen::SetResolution(1920, 1080);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_NE(Screen::Orientation(), ScreenOrientation::AutoRotation);
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
    Screen::SetSafeArea({0, 50, 1920, 980});
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 50, 1920, 980));
    // Without a safe area of its own the screen reports its full current resolution, not the
    // default one.
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1920, 1080));
}

}  // namespace
}  // namespace UiTests

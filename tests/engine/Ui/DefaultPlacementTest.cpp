#include "UiFixture.h"

namespace UiTests {
namespace {

struct DefaultPlacement : UiTest {};

// A fresh rectangle sits at its parent's centre, whether the screen is known before or after it is made.
TEST_F(DefaultPlacement, ANewRectangleStartsAtItsParentsCentre) {
    RectTransform& child = RectTransform::Create("child", CanvasRect());
    child.SetSizeDelta({100, 50});
    const Vector3 corner = child.GetTransform().TransformPoint({-50, -25, 0});
    EXPECT_NEAR(corner.x, 400 - 50, 1e-3);
    EXPECT_NEAR(corner.y, 300 - 25, 1e-3);
    EXPECT_EQ(child.AnchoredPosition(), Vector2::Zero());

    Screen::SetResolution(1000, 800);
    rt.Frame(0.02);
    const Vector3 moved = child.GetTransform().Position();
    EXPECT_NEAR(moved.x, 500, 1e-3);
    EXPECT_NEAR(moved.y, 400, 1e-3);
}

}  // namespace
}  // namespace UiTests

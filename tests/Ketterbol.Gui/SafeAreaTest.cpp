/*
 * Checks how GuiSafeArea turns the screen's safe rectangle into the anchors of its own
 * RectTransform. The component tests set the static screen state first and then add the component
 * to a panel that fills the canvas, because the anchors are worked out when the component is
 * enabled. One test also calls the static ComputeAnchors directly, to see that it refuses bad
 * input without writing its result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <Ketterbol/Gui/GuiSafeArea.h>

#include "../engine/Ui/UiFixture.h"

namespace {

using namespace Engine;
using Ketterbol::Gui::GuiSafeArea;

struct GuiSafeAreaTest : UiTests::UiTest {
    // The zero size delta leaves the anchors alone to decide the panel's corners. Call SetScreen
    // first: the component is added last and takes its anchors from the screen as it is then.
    GuiSafeArea& Panel(const nlohmann::json& data = nlohmann::json::object()) {
        RectTransform& r = RectTransform::Create("Panel", CanvasRect());
        r.SetAnchorMin({0, 0});
        r.SetAnchorMax({1, 1});
        r.SetSizeDelta({0, 0});
        return r.GetGameObject().AddComponent<GuiSafeArea>(data);
    }
    // The safe rectangle is x, y, width and height in pixels of the given resolution, so the two
    // must change together.
    static void SetScreen(int w, int h, ScreenOrientation o, Rect safe) {
        Screen::SetResolution(w, h);
        Screen::SetOrientation(o);
        Screen::SetSafeArea(safe);
    }
};

void ExpectAnchors(const RectTransform& r, Vector2 min, Vector2 max) {
    EXPECT_NEAR(r.AnchorMin().x, min.x, 1e-6f);
    EXPECT_NEAR(r.AnchorMin().y, min.y, 1e-6f);
    EXPECT_NEAR(r.AnchorMax().x, max.x, 1e-6f);
    EXPECT_NEAR(r.AnchorMax().y, max.y, 1e-6f);
}

TEST_F(GuiSafeAreaTest, AnchorsFollowTheSafeAreaOnEnable) {
    using O = ScreenOrientation;
    // Anchors are the rectangle's edges divided by the screen size: a top edge at 1800 of 1920
    // gives 0.9375, and a left edge at 96 of 1920 gives 0.05. An axis that is not conformed runs
    // from 0 to 1.
    const struct {
        const char* name;
        int w, h;
        O orientation;
        Rect safe;
        bool conformX, conformY;
        Vector2 min, max;
    } rows[] = {
        {"notch at the top", 1080, 1920, O::Portrait, {0, 0, 1080, 1800}, true, true, {0, 0}, {1, 0.9375f}},
        {"bar at the bottom", 1080, 1920, O::Portrait, {0, 96, 1080, 1824}, true, true, {0, 0.05f}, {1, 1}},
        {"notch on the left",
         1920,
         1080,
         O::LandscapeLeft,
         {96, 0, 1824, 1080},
         true,
         true,
         {0.05f, 0},
         {1, 1}},
        {"notch on the right",
         1920,
         1080,
         O::LandscapeRight,
         {0, 0, 1824, 1080},
         true,
         true,
         {0, 0},
         {0.95f, 1}},
        {"sides ignored",
         1920,
         1080,
         O::LandscapeLeft,
         {96, 54, 1728, 972},
         false,
         true,
         {0, 0.05f},
         {1, 0.95f}},
        {"top and bottom ignored",
         1920,
         1080,
         O::LandscapeLeft,
         {96, 54, 1728, 972},
         true,
         false,
         {0.05f, 0},
         {0.95f, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetScreen(row.w, row.h, row.orientation, row.safe);
        GuiSafeArea& area = Panel({{"_conformX", row.conformX}, {"_conformY", row.conformY}});
        ExpectAnchors(area.RectTransform(), row.min, row.max);
        // Zero offsets: the panel covers exactly the anchored region.
        const auto corners = area.RectTransform().GetWorldCorners();
        EXPECT_NEAR(corners[0].x, row.min.x * static_cast<float>(row.w), 1e-2f);
        EXPECT_NEAR(corners[2].y, row.max.y * static_cast<float>(row.h), 1e-2f);
        DestroyImmediate(area.GetGameObject());
    }
}

TEST_F(GuiSafeAreaTest, UnusableAreasLeaveTheAnchorsAlone) {
    // NaN makes ordered comparisons false, so a plain "less than zero" test would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        Rect safe;
        int w, h;
    } rows[] = {
        {"area left of the screen", {-10, 0, 1080, 1920}, 1080, 1920},
        {"undefined area", {nan, 0, 1080, 1920}, 1080, 1920},
        {"empty screen", {0, 0, 0, 0}, 0, 0},
        {"negative height screen", {0, 0, 100, 100}, 100, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Seven lies outside the 0 to 1 range of these anchors, so a write would show.
        GuiSafeArea::Anchors out{{7, 7}, {7, 7}};
        EXPECT_FALSE(GuiSafeArea::ComputeAnchors(row.safe, row.w, row.h, true, true, out));
        EXPECT_EQ(out.min.x, 7.0f);
    }
    // Through the component: the designer's anchors stay.
    SetScreen(1080, 1920, ScreenOrientation::Portrait, {-10, 0, 1080, 1920});
    ExpectAnchors(Panel().RectTransform(), {0, 0}, {1, 1});
}

TEST_F(GuiSafeAreaTest, ARotationIsPickedUpNextFrameOnlyWhenRefreshingEveryFrame) {
    SetScreen(1080, 1920, ScreenOrientation::Portrait, {0, 0, 1080, 1800});
    GuiSafeArea& live = Panel({{"_refreshOnUpdate", true}});
    // Without the refresh flag, this panel keeps the portrait anchors after the turn.
    GuiSafeArea& once = Panel();
    rt.Frame(0.02);

    SetScreen(1920, 1080, ScreenOrientation::LandscapeLeft, {96, 0, 1824, 1080});
    rt.Frame(0.02);
    ExpectAnchors(live.RectTransform(), {0.05f, 0}, {1, 1});
    ExpectAnchors(once.RectTransform(), {0, 0}, {1, 0.9375f});

    // Enabling works the anchors out again at once, with no frame in between.
    once.SetEnabled(false);
    once.SetEnabled(true);
    ExpectAnchors(once.RectTransform(), {0.05f, 0}, {1, 1});

    // Turning to the other side moves the notch with it.
    SetScreen(1920, 1080, ScreenOrientation::LandscapeRight, {0, 0, 1824, 1080});
    rt.Frame(0.02);
    ExpectAnchors(live.RectTransform(), {0, 0}, {0.95f, 1});
}

}  // namespace

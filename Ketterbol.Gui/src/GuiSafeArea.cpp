/*
 * Fits a RectTransform to the screen's safe area by turning the area's pixel rectangle into
 * anchors between the screen's edges. Refresh runs on enabling and, when refreshOnUpdate_ is set,
 * on each tick; it compares the screen with the last values seen and goes on to ApplySafeArea only
 * after a change. ComputeAnchors does the arithmetic without touching the component's state.
 */
#include <Ketterbol/Gui/GuiSafeArea.h>

#include <cmath>

#include "GuiFields.h"
#include "RequiredComponent.h"

namespace Ketterbol::Gui {

namespace {
// There is no upper bound here: anchors above 1 pass.
bool Valid(Engine::Vector2 v) {
    return !std::isnan(v.x) && !std::isnan(v.y) && v.x >= 0.0f && v.y >= 0.0f;
}
}  // namespace

void from_json(const nlohmann::json& j, GuiSafeArea& s) {
    bool conformX = s.conformX_, conformY = s.conformY_, refreshOnUpdate = s.refreshOnUpdate_;
    Engine::Json::Fields read = Detail::DesignerFields(j);
    read.Read("_conformX", conformX);
    read.Read("_conformY", conformY);
    read.Read("_refreshOnUpdate", refreshOnUpdate);
    s.conformX_ = conformX;
    s.conformY_ = conformY;
    s.refreshOnUpdate_ = refreshOnUpdate;
}

Engine::RectTransform& GuiSafeArea::RectTransform() {
    return Detail::RequiredComponent(rectTransform_, GetGameObject());
}

void GuiSafeArea::Awake() {
    // Called for its side effect: the component is found, or added, and cached before the first
    // Refresh.
    RectTransform();
}

void GuiSafeArea::OnEnable() {
    MonoBase::OnEnable();
    Refresh();
}

void GuiSafeArea::Tick() {
    MonoBase::Tick();
    if (refreshOnUpdate_) Refresh();
}

void GuiSafeArea::Refresh() {
    const Engine::Rect area = Engine::Screen::SafeArea();
    const int width = Engine::Screen::Width();
    const int height = Engine::Screen::Height();
    const Engine::ScreenOrientation orientation = Engine::Screen::Orientation();
    if (area.x == lastSafeArea_.x && area.y == lastSafeArea_.y && area.width == lastSafeArea_.width &&
        area.height == lastSafeArea_.height && width == lastScreenWidth_ && height == lastScreenHeight_ &&
        orientation == lastOrientation_)
        return;
    // Stored before the call because ApplySafeArea divides by these members, not by arguments.
    lastScreenWidth_ = width;
    lastScreenHeight_ = height;
    lastOrientation_ = orientation;
    ApplySafeArea(area);
}

bool GuiSafeArea::ComputeAnchors(Engine::Rect r, int width, int height, bool conformX, bool conformY,
                                 Anchors& out) {
    // An axis that does not conform is widened to the whole screen, which makes its anchors 0 and
    // 1.
    if (!conformX) {
        r.x = 0.0f;
        r.width = static_cast<float>(width);
    }
    if (!conformY) {
        r.y = 0.0f;
        r.height = static_cast<float>(height);
    }
    if (width <= 0 || height <= 0) return false;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // On a 1000 by 2000 screen, an area at (0, 100) sized 1000 by 1800 gives min (0, 0.05) and max
    // (1, 0.95).
    const Anchors a{{r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h}};
    if (!Valid(a.min) || !Valid(a.max)) return false;
    out = a;
    return true;
}

void GuiSafeArea::ApplySafeArea(Engine::Rect r) {
    // Remembered even if the anchors are then rejected, so an unusable area is not worked through
    // again on each tick.
    lastSafeArea_ = r;
    Anchors anchors;
    if (!ComputeAnchors(r, lastScreenWidth_, lastScreenHeight_, conformX_, conformY_, anchors)) return;
    Engine::RectTransform& rect = RectTransform();
    rect.SetAnchorMin(anchors.min);
    rect.SetAnchorMax(anchors.max);
}

}  // namespace Ketterbol::Gui

/*
 * Fits a canvas to the screen and works out what canvas groups do to the objects below them. An
 * enabled canvas links itself to its object's RectTransform, and DriveRect then writes the size,
 * pose and scale, dividing the screen size by the scale factor. That factor comes from an active
 * CanvasScaler when there is one, otherwise from the canvas's own field. Group effects are folded
 * from the outermost group down to the object.
 */
#include <Engine/Ui/Canvas.h>

#include <algorithm>
#include <cmath>

#include <Engine/Core/Transform.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Screen.h>
#include <Engine/Ui/UiSystem.h>

namespace Engine {

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = &GetGameObject().AddComponent<RectTransform>();
    // Linked and registered before the layout, so that EnsureLayout already finds this canvas as
    // the driver.
    rt->drivingCanvas_ = this;
    UiSystem::Current().Register(*this);
    rt->EnsureLayout();
}

void Canvas::OnDisable() {
    // The registry drops disabled canvases by itself; only the rectangle stops being driven.
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->drivingCanvas_.Reset();
}

float Canvas::ScaleFactor() const {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
        return scaler->ComputeScaleFactor(Screen::Width(), Screen::Height());
    return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    // Zero, negative and NaN factors become 1, which keeps the division in DriveRect valid.
    scaleFactor_ = factor > 0.0f ? factor : 1.0f;
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->EnsureLayout();
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return false;
    return true;
}

// Walks to the top without stopping, so the last active canvas met, the outermost, wins; with none
// above, it is this one.
Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) root = c;
    return *root;
}

void Canvas::DriveRect(RectTransform& rect) {
    const float scale = ScaleFactor();
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    rect.anchorMin_ = Vector2::Zero();
    rect.anchorMax_ = Vector2::Zero();
    rect.pivot_ = {0.5f, 0.5f};
    // Size times scale gives the screen again: 1080 x 1920 at scale 2 is a 540 x 960 rectangle
    // centred on pixel (540, 960).
    rect.sizeDelta_ = {w / scale, h / scale};
    Transform& t = rect.GetTransform();
    const Vector3 centre{w * 0.5f, h * 0.5f, 0.0f};
    // The pose is written only where it differs, so repeated layouts leave an unchanged Transform
    // alone.
    if (!(t.Position() == centre)) t.SetPosition(centre);
    if (!(t.Rotation() == Quaternion::Identity())) t.SetRotation(Quaternion::Identity());
    const Vector3 s{scale, scale, scale};
    if (!(t.LocalScale() == s)) t.SetLocalScale(s);
}

void Canvas::ForceUpdateCanvases() {
    UiSystem& ui = UiSystem::Current();
    // Layout comes first, so that the graphics rebuild against settled rectangles.
    ui.Refresh();
    ui.ForEachGraphic([](const UiSystem::Visit& v) { v.graphic.Rebuild(); });
}

Canvas* FindCanvas(const GameObject& go) {
    for (const Transform* t = &go.GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (mode_ == ScaleMode::ConstantPixelSize || reference_.x <= 0.0f || reference_.y <= 0.0f)
        return scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
    if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    const float ratioW = static_cast<float>(screenWidth) / reference_.x;
    const float ratioH = static_cast<float>(screenHeight) / reference_.y;
    // The smaller ratio keeps the whole reference area on screen.
    if (matchMode_ == ScreenMatchMode::Expand) return std::min(ratioW, ratioH);
    // Blend in log space so that halving one axis and doubling the other cancel out.
    const float logW = std::log2(ratioW);
    const float logH = std::log2(ratioH);
    // With ratios 0.5 and 2 and a match of 0.5, the logs -1 and 1 blend to 0 and the factor is 1;
    // a linear blend would give 1.25.
    return std::exp2(Mathf::Lerp(logW, logH, Mathf::Clamp01(match_)));
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

CanvasGroup::Effect CanvasGroup::Apply(const Effect& above) const {
    Effect e = ignoreParentGroups_ ? Effect() : above;
    e.alpha *= alpha_;
    e.interactable = e.interactable && interactable_;
    e.blocksRaycasts = e.blocksRaycasts && blocksRaycasts_;
    return e;
}

CanvasGroup::Effect CanvasGroup::Combined(const GameObject& go) {
    // Collect the groups from the object up to the first that ignores its parents, then fold top-down.
    std::vector<const CanvasGroup*> groups;
    for (const Transform* t = &go.GetTransform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        std::vector<CanvasGroup*> here;
        o.GetComponents(here);
        bool stop = false;
        // Collected backwards because the fold below is backwards too, so groups on one object
        // apply in component order.
        for (auto it = here.rbegin(); it != here.rend(); ++it)
            if ((*it)->IsActiveAndEnabled()) {
                groups.push_back(*it);
                if ((*it)->IgnoreParentGroups()) stop = true;
            }
        if (stop) break;
    }
    Effect e;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) e = (*it)->Apply(e);
    return e;
}

}  // namespace Engine

/*
 * Derives a UI rectangle from its parent's rectangle, its anchors, pivot and size delta, and does
 * so lazily. Readers pass through EnsureLayout, which compares the cached parent and parent
 * rectangle with the current ones and repositions when needed. RefreshRect then stores a changed
 * rectangle, notifies listeners and updates the children. The position itself lives in the
 * Transform; the anchored position is computed from it, so code that changes an anchor, the pivot
 * or the cached parent rectangle must read it beforehand and restore it afterwards.
 */
#include <Engine/Ui/RectTransform.h>

#include <algorithm>

#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Ray.h>
#include <Engine/Ui/Canvas.h>

namespace Engine {

RectTransform& RectTransform::Create(std::string name, Transform* parent) {
    GameObject& go = GameObject::Create(std::move(name), parent);
    return go.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Create(std::string name, RectTransform& parent) {
    return Create(std::move(name), &parent.GetTransform());
}

RectTransform* GetRectTransform(const Component& component) {
    return component.GetGameObject().GetComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    return parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::AnchorReference(const Engine::Rect& parent) const {
    const Vector2 normalised = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parent.Min() + Vector2::Scale(parent.Size(), normalised);
}

// Relies on parentRect_ being current. The z value is kept, and an unchanged position is not
// written back to the Transform.
void RectTransform::PlaceAt(Vector2 anchored) const {
    Transform& t = GetTransform();
    const Vector2 xy = AnchorReference(parentRect_) + anchored;
    const Vector3 current = t.LocalPosition();
    if (current.x != xy.x || current.y != xy.y) t.SetLocalPosition({xy.x, xy.y, current.z});
}

void RectTransform::EnsureLayout() const {
    // Asking the parent for its rectangle can push an update back down to this child, and
    // AnchoredPosition below calls EnsureLayout too. The flag makes such nested calls return at
    // once instead of recursing.
    if (inLayout_) return;
    inLayout_ = true;
    if (Canvas* canvas = drivingCanvas_.Get(); canvas && canvas->IsRootCanvas()) {
        // A root canvas covers the screen; it sets its own rectangle.
        auto& self = const_cast<RectTransform&>(*this);
        canvas->DriveRect(self);
        // With an empty parent rectangle the anchors add nothing, so the size comes from the size
        // delta alone.
        parentRect_ = Engine::Rect();
        Transform* parent = GetTransform().Parent();
        parentId_ = parent ? parent->InstanceId() : 0;
        laidOut_ = true;
    } else {
        RectTransform* parentRt = ParentRect();
        const Engine::Rect parentRect = parentRt ? parentRt->Rect() : Engine::Rect();
        Transform* parent = GetTransform().Parent();
        const uint64_t parentId = parent ? parent->InstanceId() : 0;
        // The first layout puts the pivot on the anchor reference, replacing any x and y the
        // Transform had before.
        if (!laidOut_) {
            laidOut_ = true;
            parentId_ = parentId;
            parentRect_ = parentRect;
            PlaceAt(Vector2::Zero());
        } else if (parentId != parentId_) {
            // Reparented through the Transform: it already chose the local position.
            parentId_ = parentId;
            parentRect_ = parentRect;
        } else if (!(parentRect == parentRect_)) {
            // Must be read while parentRect_ still holds the old value. If a centred parent grows
            // from 200 to 300 wide, a child anchored to its right edge at -10 moves from local x
            // 90 to 140 and keeps its -10.
            const Vector2 anchored = AnchoredPosition();
            parentRect_ = parentRect;
            PlaceAt(anchored);
        }
    }
    // Cleared before RefreshRect, so listeners and children can query this rectangle normally
    // while they are being notified.
    inLayout_ = false;
    RefreshRect();
}

// Size is the parent's size times the anchor span, plus the size delta; the origin is the pivot. A
// parent 200 wide, anchors 0.25 and 0.75 and a delta of 20 give 120, running from -60 to 60 with a
// centred pivot.
void RectTransform::RefreshRect() const {
    const Vector2 size = Vector2::Scale(parentRect_.Size(), anchorMax_ - anchorMin_) + sizeDelta_;
    const Engine::Rect rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    if (rect == rect_) return;
    // Stored before anyone is told: a nested call then finds the rectangles equal and returns,
    // which ends the recursion.
    rect_ = rect;
    NotifyAndPropagate();
}

void RectTransform::NotifyAndPropagate() const {
    // Snapshot: a handler may add or destroy components.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : GetGameObject().Components())
        if (dynamic_cast<IRectTransformDimensionsChange*>(c.get())) listeners.emplace_back(c.get());
    // The reference is resolved again for each listener, so one destroyed or disabled by an
    // earlier handler is skipped.
    for (const Ref<Component>& ref : listeners)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled())
            dynamic_cast<IRectTransformDimensionsChange*>(c)->OnRectTransformDimensionsChange();

    // Collected after the handlers have run, so children they added are included.
    std::vector<Ref<RectTransform>> children;
    for (Transform* child : GetTransform().Children())
        if (auto* rt = child->GetGameObject().GetComponent<RectTransform>()) children.emplace_back(rt);
    for (const Ref<RectTransform>& child : children)
        if (RectTransform* rt = child.Get()) rt->EnsureLayout();
}

// Shared path of the four field setters. Laying out first brings parentRect_ up to date. The
// anchored position is then held constant across the change, so with fixed anchors a new pivot
// shifts the rectangle: width 100 at anchored 0 goes from -50..50 to 0..100 when the pivot moves
// from 0.5 to 0.
void RectTransform::Modify(Vector2 RectTransform::*field, Vector2 value) {
    EnsureLayout();
    if (this->*field == value) return;
    const Vector2 anchored = AnchoredPosition();
    this->*field = value;
    PlaceAt(anchored);
    RefreshRect();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Modify(&RectTransform::anchorMin_, v);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Modify(&RectTransform::anchorMax_, v);
}
void RectTransform::SetPivot(Vector2 v) {
    Modify(&RectTransform::pivot_, v);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Modify(&RectTransform::sizeDelta_, v);
}

// Computed from the local position on each call, so moving the Transform directly changes the
// result.
Vector2 RectTransform::AnchoredPosition() const {
    EnsureLayout();
    const Vector3 local = GetTransform().LocalPosition();
    return Vector2{local.x, local.y} - AnchorReference(parentRect_);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    EnsureLayout();
    PlaceAt(v);
}

Vector3 RectTransform::AnchoredPosition3D() const {
    const Vector2 xy = AnchoredPosition();
    return {xy.x, xy.y, GetTransform().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    Transform& t = GetTransform();
    Vector3 local = t.LocalPosition();
    // Layout only handles x and y; z goes straight to the Transform, and only if it differs.
    if (local.z != v.z) {
        local.z = v.z;
        t.SetLocalPosition(local);
    }
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

// Moves the lower-left corner and leaves the upper-right one in place. With size delta 100, pivot
// 0.5 and anchored 50, raising the offset from 0 to 10 gives delta 90 and anchored 55, and 55 + 45
// is still 100. Both reads must come before sizeDelta_ changes.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 shift = v - OffsetMin();
    const Vector2 anchored = AnchoredPosition() + Vector2::Scale(shift, Vector2::One() - pivot_);
    sizeDelta_ -= shift;
    PlaceAt(anchored);
    RefreshRect();
}

// Mirror of SetOffsetMin: the lower-left corner stays, so the pivot moves by its own fraction of
// the shift.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 shift = v - OffsetMax();
    const Vector2 anchored = AnchoredPosition() + Vector2::Scale(shift, pivot_);
    sizeDelta_ += shift;
    PlaceAt(anchored);
    RefreshRect();
}

Engine::Rect RectTransform::Rect() const {
    EnsureLayout();
    return rect_;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    EnsureLayout();
    const int i = static_cast<int>(axis);
    Vector2 delta = sizeDelta_;
    // Solves the size formula of RefreshRect for the delta. Under a parent 200 wide with anchors 0
    // and 1, a size of 150 needs a delta of -50.
    delta[i] = size - parentRect_.Size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

// Collapses both anchors of one axis onto the chosen edge and leaves the other axis alone. The
// position comes last because it is measured from the new anchors. Edge Right with inset 10, size
// 100 and pivot 0.5 gives -60, which puts the right side 10 inside the parent.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    const int i = vertical ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 min = anchorMin_, max = anchorMax_, delta = sizeDelta_;
    min[i] = anchor;
    max[i] = anchor;
    delta[i] = size;
    SetAnchorMin(min);
    SetAnchorMax(max);
    SetSizeDelta(delta);
    Vector2 anchored = AnchoredPosition();
    anchored[i] = fromEnd ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
    SetAnchoredPosition(anchored);
}

// Order is lower left, upper left, upper right, lower right, before any rotation.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Engine::Rect r = Rect();
    return {Vector3{r.XMin(), r.YMin(), 0}, Vector3{r.XMin(), r.YMax(), 0}, Vector3{r.XMax(), r.YMax(), 0},
            Vector3{r.XMax(), r.YMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Fetched before the matrix, because the layout this triggers may still move the Transform.
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    for (Vector3& c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

namespace RectTransformUtility {
namespace {

// Where the line origin + t * direction meets the rectangle's plane; `ahead` asks for t > 0.
bool HitPlane(const RectTransform& rect, Vector3 origin, Vector3 direction, bool ahead, Vector3& point) {
    const Transform& t = rect.GetTransform();
    const Vector3 normal = t.Rotation() * Vector3::Back();
    const float facing = Vector3::Dot(direction, normal);
    // A line almost parallel to the plane has no usable hit, and the division below would blow up.
    if (Mathf::Abs(facing) < 1e-6f) return false;
    // The sign of the normal cancels out, so both faces of the rectangle can be hit.
    const float distance = Vector3::Dot(t.Position() - origin, normal) / facing;
    if (ahead && distance <= 0.0f) return false;
    point = origin + direction * distance;
    return true;
}

bool ToLocal(const RectTransform& rect, bool hit, Vector3 world, Vector2& local) {
    if (!hit) return false;
    const Vector3 p = rect.GetTransform().InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

}  // namespace

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector3& worldPoint) {
    // An overlay canvas is seen straight on: a screen pixel is the line through (x, y) along z.
    return HitPlane(rect, {screenPoint.x, screenPoint.y, 0.0f}, Vector3::Forward(), false, worldPoint);
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Ray& ray, Vector3& worldPoint) {
    return HitPlane(rect, ray.Origin(), ray.Direction(), true, worldPoint);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint) {
    Vector3 world;
    return ToLocal(rect, ScreenPointToWorldPointInRectangle(rect, screenPoint, world), world, localPoint);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Ray& ray, Vector2& localPoint) {
    Vector3 world;
    return ToLocal(rect, ScreenPointToWorldPointInRectangle(rect, ray, world), world, localPoint);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.Rect().Contains(local);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Ray& ray) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, ray, local) && rect.Rect().Contains(local);
}

// The axis-aligned box around the four corners, hence larger than a rotated rectangle: a square of
// side 100 turned by 45 degrees about z gives about 141 each way.
Engine::Rect WorldBounds(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    return Engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace RectTransformUtility
}  // namespace Engine

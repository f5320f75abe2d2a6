/*
 * Scrolls a content rectangle behind a viewport by dragging, by wheel or by normalized position.
 * Bounds and limits are worked out in the viewport's local space, while the content's anchored
 * position lives in its parent's space, so each move is converted between the two. Drag and wheel
 * go through MoveContent, which limits the move. Listeners are told after a move has been applied,
 * with the position it led to.
 */
#include <Engine/Ui/ScrollRect.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>

namespace Engine {
namespace {

// A vector in the viewport's local space as one in the content's parent space, and back.
Vector2 ViewToContentParent(const RectTransform& view, const RectTransform& content, Vector2 d) {
    // Transformed as a vector, not a point: this is a displacement, so the positions of the two
    // objects must not enter.
    const Vector3 world = view.GetTransform().TransformVector({d.x, d.y, 0.0f});
    const Transform* parent = content.GetTransform().Parent();
    const Vector3 local = parent ? parent->InverseTransformVector(world) : world;
    return {local.x, local.y};
}

Vector2 ContentParentToView(const RectTransform& view, const RectTransform& content, Vector2 d) {
    const Transform* parent = content.GetTransform().Parent();
    const Vector3 world = parent ? parent->TransformVector({d.x, d.y, 0.0f}) : Vector3{d.x, d.y, 0.0f};
    const Vector3 local = view.GetTransform().InverseTransformVector(world);
    return {local.x, local.y};
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    // Falls back to the RectTransform on this object, which may be missing; callers check for
    // null.
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

// Both the content and the viewport must exist, as they are dereferenced unchecked.
void ScrollRect::GetBounds(Bounds& content, Bounds& view) const {
    RectTransform* vp = Viewport();
    RectTransform* ct = content_.Get();
    const Rect vr = vp->Rect();
    view.SetMinMax({vr.XMin(), vr.YMin(), 0.0f}, {vr.XMax(), vr.YMax(), 0.0f});
    const auto corners = ct->GetWorldCorners();
    // The box starts at a real corner, since starting at the origin would wrongly include that
    // point. Depth is dropped because scrolling is flat.
    Vector3 first = vp->GetTransform().InverseTransformPoint(corners[0]);
    first.z = 0.0f;
    content = Bounds(first, Vector3::Zero());
    for (int i = 1; i < 4; ++i) {
        Vector3 p = vp->GetTransform().InverseTransformPoint(corners[static_cast<size_t>(i)]);
        p.z = 0.0f;
        content.Encapsulate(p);
    }
    // Content smaller than the view counts as view-sized, placed by its pivot.
    const Vector2 pivot = ct->Pivot();
    Vector3 size = content.Size(), centre = content.center;
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = view.Size()[axis] - size[axis];
        if (excess > 0.0f) {
            // Grows the box about the content's pivot. With a view 100 high, content 60 high and
            // pivot 1, the excess is 40 and the centre drops by 20, which leaves the top edge
            // where it was.
            centre[axis] -= excess * (pivot[axis] - 0.5f);
            size[axis] = view.Size()[axis];
        }
    }
    content = Bounds(centre, size);
}

// 0 means the content's low edge meets the view's low edge, 1 that the high edges meet. A view of
// 0..100 over content of -50..150 hides 100, so the result is 0.5.
float ScrollRect::GetNormalized(int axis) const {
    if (!content_.IsAlive() || !Viewport()) return 0.0f;
    Bounds content, view;
    GetBounds(content, view);
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // Nothing is hidden, so there is nothing to divide by; the answer is one of the two ends.
    if (hidden <= 0.0f || Mathf::Approximately(hidden, 0.0f))
        return view.Min()[axis] > content.Min()[axis] ? 1.0f : 0.0f;
    return (view.Min()[axis] - content.Min()[axis]) / hidden;
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* ct = content_.Get();
    RectTransform* vp = Viewport();
    if (!ct || !vp) return;
    Bounds content, view;
    GetBounds(content, view);
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // The inverse of GetNormalized: with 100 hidden and the view starting at 0, a value of 0.25
    // puts the content's low edge at -25.
    const float wantedMin = view.Min()[axis] - value * hidden;
    Vector2 offset;
    offset[axis] = wantedMin - content.Min()[axis];
    // Tiny corrections neither move the content nor raise the event.
    if (Mathf::Abs(offset[axis]) <= 0.01f) return;
    ct->SetAnchoredPosition(ct->AnchoredPosition() + ViewToContentParent(*vp, *ct, offset));
    onValueChanged.Raise(NormalizedPosition());
}

// The axes are applied one after the other, so listeners can be called twice, the first time
// before y has moved.
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalized(v.x, 0);
    SetNormalized(v.y, 1);
}

void ScrollRect::MoveContent(Vector2 position) {
    RectTransform* ct = content_.Get();
    RectTransform* vp = Viewport();
    if (!ct || !vp) return;
    const Vector2 current = ct->AnchoredPosition();
    // A locked axis keeps its current coordinate, whatever the caller asked for.
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    // Clamp in the viewport's space: the content keeps covering the view.
    const Vector2 move = ContentParentToView(*vp, *ct, position - current);
    Bounds content, view;
    GetBounds(content, view);
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal_) || (axis == 1 && !vertical_)) continue;
        const float min = content.Min()[axis] + move[axis];
        const float max = content.Max()[axis] + move[axis];
        // Pulls back an edge that would uncover the view. A view of 0..100 and content of -20..130
        // moved by 30 would start at 10, so the offset is -10. GetBounds makes the content at
        // least view-sized, so correcting one edge does not uncover the other.
        if (min > view.Min()[axis])
            offset[axis] = view.Min()[axis] - min;
        else if (max < view.Max()[axis])
            offset[axis] = view.Max()[axis] - max;
    }
    position += ViewToContentParent(*vp, *ct, offset);
    // A move cancelled by the limits raises no event.
    if (position == current) return;
    ct->SetAnchoredPosition(position);
    onValueChanged.Raise(NormalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled()) return;
    RectTransform* ct = content_.Get();
    RectTransform* vp = Viewport();
    if (!ct || !vp) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*vp, eventData.position, local)) return;
    // Reached only when the pointer maps onto the viewport's plane, so both start values are
    // stored whenever this is set.
    dragging_ = true;
    pointerStartLocal_ = local;
    contentStart_ = ct->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled())
        return;
    RectTransform* ct = content_.Get();
    RectTransform* vp = Viewport();
    if (!ct || !vp) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*vp, eventData.position, local)) return;
    // Measured from the start of the drag, not from the last event. Distance lost at a limit does
    // not add up, and the content lines up with the pointer again once it comes back.
    MoveContent(contentStart_ + ViewToContentParent(*vp, *ct, local - pointerStartLocal_));
}

// Does not ask whether the component is enabled, so a drag also ends after it was disabled midway.
void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* ct = content_.Get();
    if (!ct || !IsActiveAndEnabled()) return;
    // Wheel up shows what lies above: the content moves down.
    const Vector2 delta{eventData.scrollDelta.x, -eventData.scrollDelta.y};
    // Starts from the current position, so each wheel step adds to the last and obeys the same
    // limits as a drag.
    MoveContent(ct->AnchoredPosition() + delta * scrollSensitivity_);
}

}  // namespace Engine

#pragma once
// A scroll view: the content rectangle moves inside the viewport when dragged or scrolled, clamped so
// that it never leaves the viewport uncovered (no inertia, no elastic overshoot).
//
// Normalised position: per axis, 0 shows the content's left (bottom) end and 1 its right (top) end.
#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>
#include <Engine/Math/Bounds.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/RectTransform.h>

namespace Engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    // The visible window; the scroll view's own rectangle unless set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    // Pixels moved per unit of scroll-wheel delta.
    float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float v) { scrollSensitivity_ = v; }

    Vector2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 v);
    float HorizontalNormalizedPosition() const { return GetNormalized(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float VerticalNormalizedPosition() const { return GetNormalized(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

    // Raised with the normalised position after the content moved.
    Event<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

private:
    float GetNormalized(int axis) const;
    void SetNormalized(float value, int axis);
    // Content and view bounds in the viewport's local space; content no smaller than the view.
    void GetBounds(Bounds& content, Bounds& view) const;
    // Moves the content so that its anchored position is `position`, clamped, on the enabled axes.
    void MoveContent(Vector2 position);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    float scrollSensitivity_ = 1.0f;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStart_;
};

}  // namespace Engine

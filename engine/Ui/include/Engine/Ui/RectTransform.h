#pragma once
// RectTransform: a component beside the object's Transform that lays it out as a rectangle inside its
// parent's rectangle (anchors, pivot, size delta).
//
// The Transform stays the one source of the pose: the anchored position is read back from its local
// position, so tweens and code that move the Transform move the rectangle too. What the rectangle adds
// (anchors, pivot, size delta) lives here. Whenever this rectangle or its parent's changes, the local
// position is recomputed so that the anchored position is kept, and the components of each object whose
// local rectangle changed get OnRectTransformDimensionsChange. A reparent done on the Transform is picked
// up at the next query or at the UI's late-frame pass; the local position is then kept as it is.
//
// Conventions: anchors and pivot are normalised with the origin bottom-left; Rect() is in local space,
// x = -pivot.x * width, y = -pivot.y * height. A rectangle with no rectangle above it lays out against a
// zero-sized parent rectangle at the origin. A new one has anchors and pivot (0.5, 0.5), size delta
// (100, 100) and sits at its anchors (anchored position zero).
#include <array>

#include <Engine/Core/Component.h>
#include <Engine/Math/Rect.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

class Canvas;
class Transform;

// Implemented by components that want to know when their object's rectangle changes size or place.
class IRectTransformDimensionsChange {
public:
    virtual ~IRectTransformDimensionsChange() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    // A new active object with a RectTransform, under `parent` when given.
    static RectTransform& Create(std::string name, Transform* parent = nullptr);
    static RectTransform& Create(std::string name, RectTransform& parent);

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);

    // Position of the pivot relative to the anchors' reference point, in the parent's units.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // The same with the local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);

    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space.
    Engine::Rect Rect() const;
    // Changes the size delta so that the rectangle has `size` along the axis with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at one parent edge, then the rectangle at `inset` from it with `size`.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;

    // The parent's rectangle, or null.
    RectTransform* ParentRect() const;
    // Lays this rectangle out again now if its parent or the screen changed since the last time.
    void ForceUpdateRect() { EnsureLayout(); }

private:
    friend class Canvas;

    void EnsureLayout() const;
    void Modify(Vector2 RectTransform::*field, Vector2 value);
    Vector2 AnchorReference(const Engine::Rect& parent) const;
    void PlaceAt(Vector2 anchored) const;
    void RefreshRect() const;
    void NotifyAndPropagate() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};

    // What the last layout was made against.
    mutable Engine::Rect parentRect_;
    mutable Engine::Rect rect_;
    mutable uint64_t parentId_ = 0;
    mutable bool laidOut_ = false;
    mutable bool inLayout_ = false;
    Ref<Canvas> drivingCanvas_;  // set by a canvas on this object while it is enabled
};

// The RectTransform of a component's object, or null.
RectTransform* GetRectTransform(const Component& component);

class Ray;

// Screen and rectangle conversions. The screen-space overlay forms take no camera: a screen pixel is a
// world point with z free. The Ray forms are for canvases seen through a camera (its screen-point ray).
namespace RectTransformUtility {
// The point where the screen point meets the rectangle's plane, in world space. False when the plane
// is edge-on to the view (or, for a ray, behind its origin).
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector3& worldPoint);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Ray& ray, Vector3& worldPoint);
// The same point in the rectangle's local space (x and y).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Ray& ray, Vector2& localPoint);
// True when the screen point falls inside Rect() (min edges inside, max edges outside).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, const Ray& ray);
// The axis-aligned bounds (x, y) of the rectangle's world corners.
Engine::Rect WorldBounds(const RectTransform& rect);
// Where a world point of an overlay canvas shows on the screen.
inline Vector2 WorldToScreenPoint(Vector3 worldPoint) {
    return {worldPoint.x, worldPoint.y};
}
}  // namespace RectTransformUtility

}  // namespace Engine

#pragma once
// RectMask: clips what its descendants draw, and where the pointer can hit them, to its own rectangle.
//
// The clip is the axis-aligned bounds of the rectangle's world corners (screen pixels on an overlay
// canvas), shrunk by the padding. Nested masks intersect. A graphic wholly outside the clip is neither
// drawn nor hit, so long scroll lists cost only what shows. The mask's own graphics are not clipped.
#include <Engine/Core/Component.h>
#include <Engine/Math/Rect.h>
#include <Engine/Math/Vector4.h>

namespace Engine {

class RectMask final : public Behaviour {
public:
    // Inset from the left, bottom, right and top edges, in the rectangle's units.
    Vector4 Padding() const { return padding_; }
    void SetPadding(Vector4 v) { padding_ = v; }

    // The clip in world space (an empty rectangle when the object has no RectTransform).
    Rect ClipRect() const;

private:
    Vector4 padding_{};
};

// The overlap of two rectangles; zero-sized (at a's corner) when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace Engine

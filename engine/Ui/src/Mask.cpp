/*
 * Computes the world-space area a mask leaves visible and the overlap of two such areas, with a
 * zero-sized rectangle standing for nothing visible.
 */
#include <Engine/Ui/Mask.h>

#include <algorithm>

#include <Engine/Ui/RectTransform.h>

namespace Engine {

Rect RectMask::ClipRect() const {
    const RectTransform* rt = GetRectTransform(*this);
    if (!rt) return {};
    const Rect b = RectTransformUtility::WorldBounds(*rt);
    const Rect r = Rect::MinMaxRect(b.XMin() + padding_.x, b.YMin() + padding_.y, b.XMax() - padding_.z,
                                    b.YMax() - padding_.w);
    // Padding wider than the bounds would give a negative size: 100 wide with 70 and 50 taken off
    // is -20, which becomes 0.
    return r.width < 0.0f || r.height < 0.0f ? Rect(r.x, r.y, 0.0f, 0.0f) : r;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Rectangles that merely touch count as not overlapping.
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0.0f, 0.0f};
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace Engine

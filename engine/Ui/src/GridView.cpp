/*
 * Shows a long list of items in a scrolling grid with only as many cell objects as the view needs.
 * GridViewLayout does the arithmetic: content size, the place of each cell and the range of items
 * visible at a scroll position. RecyclingGridView applies it to the content of its ScrollRect, and
 * its changes end in UpdateVisible, which frees cells that left the view and reuses them for items
 * that came in. The scroll position is not stored but read from the content's anchored position,
 * so movement from elsewhere is picked up in LateUpdate.
 */
#include <Engine/Ui/GridView.h>

#include <algorithm>
#include <cmath>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tweens.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/ScrollRect.h>

namespace Engine {

namespace {

// Main-axis (scroll) and cross-axis parts of a size.
float MainOf(const GridViewLayout& l, Vector2 v) {
    return l.horizontal ? v.x : v.y;
}
float CrossOf(const GridViewLayout& l, Vector2 v) {
    return l.horizontal ? v.y : v.x;
}

}  // namespace

// Rounds up, so a partly filled last line counts: 10 items at 4 per line need 3 lines. A columns
// value below 1 is treated as 1.
int GridViewLayout::Lines(int count) const {
    const int perLine = std::max(1, columns);
    return count <= 0 ? 0 : (count + perLine - 1) / perLine;
}

// Gaps lie only between cells. For 7 items, 3 per line, with 100 by 50 cells and spacing 10, a
// vertical grid is 3 * 100 + 2 * 10 = 320 wide and 3 * 50 + 2 * 10 = 170 high, plus padding.
Vector2 GridViewLayout::ContentSize(int count) const {
    const int perLine = std::max(1, columns);
    const int lines = Lines(count);
    const int across = std::min(perLine, std::max(count, 0));
    const auto span = [](int n, float cell, float gap) {
        return n <= 0 ? 0.0f : static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap;
    };
    const float main = span(lines, MainOf(*this, cellSize), MainOf(*this, spacing));
    const float cross = span(across, CrossOf(*this, cellSize), CrossOf(*this, spacing));
    return horizontal ? Vector2{main + padding.Horizontal(), cross + padding.Vertical()}
                      : Vector2{cross + padding.Horizontal(), main + padding.Vertical()};
}

Vector2 GridViewLayout::CellOffset(int index) const {
    const int perLine = std::max(1, columns);
    const int line = index / perLine, slot = index % perLine;
    const float main = static_cast<float>(line) * (MainOf(*this, cellSize) + MainOf(*this, spacing));
    const float cross = static_cast<float>(slot) * (CrossOf(*this, cellSize) + CrossOf(*this, spacing));
    return horizontal ? Vector2{padding.left + main, padding.top + cross}
                      : Vector2{padding.left + cross, padding.top + main};
}

std::pair<int, int> GridViewLayout::VisibleRange(float scroll, float viewportLength, int count) const {
    if (count <= 0 || viewportLength <= 0.0f) return {0, 0};
    const float start = horizontal ? padding.left : padding.top;
    const float pitch = MainOf(*this, cellSize) + MainOf(*this, spacing);
    // Without a positive pitch the divisions below make no sense, so all items count as visible.
    if (pitch <= 0.0f) return {0, count};
    const int lines = Lines(count);
    // A line [start + k*pitch, start + k*pitch + cell) shows when it overlaps [scroll, scroll + viewport).
    const float cell = MainOf(*this, cellSize);
    int first = static_cast<int>(std::floor((scroll - start - cell) / pitch)) + 1;
    int last = static_cast<int>(std::ceil((scroll + viewportLength - start) / pitch));
    first = std::clamp(first, 0, lines);
    last = std::clamp(last, first, lines);
    const int perLine = std::max(1, columns);
    // The last line may be short, so the end is limited to the item count.
    return {first * perLine, std::min(count, last * perLine)};
}

float GridViewLayout::MaxScroll(float viewportLength, int count) const {
    return std::max(0.0f, MainOf(*this, ContentSize(count)) - viewportLength);
}

// The alignment says where in the viewport the cell's centre goes: 0 at its start, 0.5 in the
// middle, 1 at its end. A centre at 205 with a viewport of 100 and 0.5 gives 155; near either end
// of the list the clamp wins.
float GridViewLayout::ScrollFor(int index, float alignment, float viewportLength, int count) const {
    if (count <= 0) return 0.0f;
    index = std::clamp(index, 0, count - 1);
    const float centre = MainOf(*this, CellOffset(index)) + MainOf(*this, cellSize) * 0.5f;
    return std::clamp(centre - alignment * viewportLength, 0.0f, MaxScroll(viewportLength, count));
}

void RecyclingGridView::SetLayout(const GridViewLayout& layout) {
    layout_ = layout;
    UpdateContentSize();
    UpdateVisible(true);
}

ScrollRect* RecyclingGridView::Scroll() const {
    return GetComponent<ScrollRect>();
}

RectTransform* RecyclingGridView::Content() const {
    const ScrollRect* s = Scroll();
    return s ? s->Content() : nullptr;
}

// Gives 0 without a ScrollRect or viewport, for which VisibleRange returns an empty range.
float RecyclingGridView::ViewportLength() const {
    const ScrollRect* s = Scroll();
    const RectTransform* viewport = s ? s->Viewport() : nullptr;
    if (!viewport) return 0.0f;
    return layout_.horizontal ? viewport->Rect().width : viewport->Rect().height;
}

void RecyclingGridView::UpdateContentSize() {
    RectTransform* content = Content();
    if (!content) return;
    // Read before the anchors and pivot change, since the anchored position is relative to them.
    // It is put back at the end, limited to the new content length.
    const float position = ScrollPosition();
    // Anchored at the viewport's start, so the scroll position is the anchored offset.
    if (layout_.horizontal) {
        content->SetAnchorMin({0.0f, 0.0f});
        content->SetAnchorMax({0.0f, 1.0f});
        content->SetPivot({0.0f, 1.0f});
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, layout_.ContentSize(count_).x);
    } else {
        content->SetAnchorMin({0.0f, 1.0f});
        content->SetAnchorMax({1.0f, 1.0f});
        content->SetPivot({0.0f, 1.0f});
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, layout_.ContentSize(count_).y);
    }
    SetScrollPosition(position);
}

void RecyclingGridView::SetItemCount(int count) {
    // A negative count is treated as an empty list.
    count_ = std::max(0, count);
    UpdateContentSize();
    UpdateVisible(true);
}

void RecyclingGridView::Refresh() {
    // Binds the visible cells again, for when the items' data changed but their number did not.
    UpdateVisible(true);
}

float RecyclingGridView::ScrollPosition() const {
    const RectTransform* content = Content();
    if (!content) return 0.0f;
    const Vector2 p = content->AnchoredPosition();
    // Scrolling forward moves the content left or up, so x falls while y grows: position 120 is x
    // = -120 or y = 120.
    return layout_.horizontal ? -p.x : p.y;
}

void RecyclingGridView::SetScrollPosition(float position) {
    RectTransform* content = Content();
    if (!content) return;
    position = std::clamp(position, 0.0f, layout_.MaxScroll(ViewportLength(), count_));
    content->SetAnchoredPosition(layout_.horizontal ? Vector2{-position, 0.0f} : Vector2{0.0f, position});
    // Cells that stay in view keep their binding; only those taken for new items are bound.
    UpdateVisible(false);
}

Tween RecyclingGridView::ScrollTo(int index, float duration, Ease ease, float alignment) {
    // Ends an earlier scroll first, as two tweens would both write the position. The target is
    // computed once, here; each step then goes through the clamp in SetScrollPosition.
    scrollTween_.Kill();
    const float target = layout_.ScrollFor(index, alignment, ViewportLength(), count_);
    scrollTween_ = Tweens::To(
                       *this, [](RecyclingGridView& g) { return g.ScrollPosition(); },
                       [](RecyclingGridView& g, float v) { g.SetScrollPosition(v); }, target, duration)
                       .SetEase(ease);
    return scrollTween_;
}

void RecyclingGridView::JumpTo(int index, float alignment) {
    scrollTween_.Kill();
    SetScrollPosition(layout_.ScrollFor(index, alignment, ViewportLength(), count_));
}

// Gives null for items outside the current cells. Free cells carry index -1, and the check on
// index keeps a request for -1 from finding one.
GameObject* RecyclingGridView::CellAt(int index) const {
    for (const Cell& c : cells_)
        if (c.index == index && index >= 0) return c.object.Get();
    return nullptr;
}

std::vector<int> RecyclingGridView::VisibleIndices() const {
    std::vector<int> out;
    for (const Cell& c : cells_)
        if (c.index >= 0 && c.object.Get()) out.push_back(c.index);
    // Recycling leaves cells_ in no useful order, so the indices are sorted.
    std::sort(out.begin(), out.end());
    return out;
}

void RecyclingGridView::Start() {
    UpdateContentSize();
    UpdateVisible(true);
}

void RecyclingGridView::LateUpdate() {
    // Catches scrolling and viewport changes that did not go through this class, without binding
    // unchanged cells again.
    UpdateVisible(false);
}

void RecyclingGridView::OnDestroy() {
    // The tween calls back into this view, so it must not outlive it.
    scrollTween_.Kill();
}

// Matches the cells to the visible range. Moving from items 0..5 to 3..8 frees the cells of 0, 1
// and 2 and gives them to 6, 7 and 8. Items 3, 4 and 5 keep their cells and are bound again only
// with rebindAll.
void RecyclingGridView::UpdateVisible(bool rebindAll) {
    RectTransform* content = Content();
    if (!content || !factory_) return;
    // Cells whose object was destroyed go first, since the code below uses the objects without
    // checking them.
    std::erase_if(cells_, [](const Cell& c) { return !c.object.Get(); });
    const auto [first, last] = layout_.VisibleRange(ScrollPosition(), ViewportLength(), count_);
    // Free the cells that left the view; keep those still in it.
    for (Cell& c : cells_) {
        if (c.index >= first && c.index < last) continue;
        if (c.index >= 0) c.object->SetActive(false);
        // An index of -1 marks a hidden cell that is ready for reuse.
        c.index = -1;
    }
    for (int index = first; index < last; ++index) {
        Cell* cell = nullptr;
        bool fresh = rebindAll;
        for (Cell& c : cells_)
            if (c.index == index) cell = &c;
        if (!cell) {
            for (Cell& c : cells_)
                if (c.index < 0) {
                    cell = &c;
                    break;
                }
            if (!cell) {
                RectTransform& made = factory_(*content);
                cells_.push_back({Ref<GameObject>(&made.GetGameObject()), -1});
                // Taken after the push, because adding an element may move the others.
                cell = &cells_.back();
                if (onCreated_) onCreated_(made.GetGameObject(), index);
            }
            cell->index = index;
            // A new or reused cell has no content for this item yet, so it is bound even without
            // rebindAll.
            fresh = true;
        }
        GameObject& go = *cell->object;
        if (auto* rect = go.GetComponent<RectTransform>()) {
            const Vector2 offset = layout_.CellOffset(index);
            rect->SetAnchorMin({0.0f, 1.0f});
            rect->SetAnchorMax({0.0f, 1.0f});
            rect->SetSizeDelta(layout_.cellSize);
            const Vector2 pivot = rect->Pivot();
            // The offset leads to the cell's top left corner, but the anchored position places its
            // pivot, with y pointing up. Offset (220, 60), a 100 by 50 cell and a centred pivot
            // give (270, -85).
            rect->SetAnchoredPosition({offset.x + pivot.x * layout_.cellSize.x,
                                       -(offset.y + (1.0f - pivot.y) * layout_.cellSize.y)});
        }
        if (!go.ActiveSelf()) go.SetActive(true);
        if (fresh && onBound_) {
            // The handler is given a copy of the index, so changes to cells_ during the call do
            // not affect it.
            const int bound = cell->index;
            onBound_(go, bound);
        }
    }
}

}  // namespace Engine

#pragma once
// A scrolling grid that keeps only the cells in view: cells are made from one template, bound to an
// index when they come into view and reused when they leave it.
//
// GridViewLayout is the pure layout model (headless-testable): cells of one size in `columns` per row,
// scrolling vertically (or, with `horizontal`, rows become columns and the list scrolls sideways).
// Offsets are from the content's top-left (left for horizontal) corner, x right and y down; the scroll
// position is how far the content has moved past the viewport's start, 0 at the start.
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>
#include <Engine/Ui/Layout.h>

namespace Engine {

class GameObject;
class RectTransform;
class ScrollRect;

struct GridViewLayout {
    int columns = 1;  // cells across the scroll direction; at least 1
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{};
    RectOffset padding;
    bool horizontal = false;

    int Lines(int count) const;
    // Width and height of the content holding `count` cells.
    Vector2 ContentSize(int count) const;
    // Top-left corner of a cell from the content's top-left corner (x right, y down).
    Vector2 CellOffset(int index) const;
    // Indices [first, last) of the cells with any part in a viewport `viewportLength` long at `scroll`.
    std::pair<int, int> VisibleRange(float scroll, float viewportLength, int count) const;
    // Largest scroll position: the content's end at the viewport's end (0 when everything fits).
    float MaxScroll(float viewportLength, int count) const;
    // The scroll position that puts the cell's centre at `alignment` of the viewport (0 its start, 0.5 the
    // middle, 1 its end), clamped to [0, MaxScroll].
    float ScrollFor(int index, float alignment, float viewportLength, int count) const;
};

// Sits beside a ScrollRect (its viewport and content). The content is anchored at the viewport's start and
// sized to the layout; its cells are children of the content.
class RecyclingGridView final : public Behaviour {
public:
    using CellFactory = std::function<RectTransform&(RectTransform& content)>;
    // Called once per cell made, then each time a cell is bound to an index.
    using CellCallback = std::function<void(GameObject& cell, int index)>;

    GridViewLayout& Layout() { return layout_; }
    void SetLayout(const GridViewLayout& layout);
    void SetCellFactory(CellFactory factory) { factory_ = std::move(factory); }
    void SetOnCellCreated(CellCallback fn) { onCreated_ = std::move(fn); }
    void SetOnCellBound(CellCallback fn) { onBound_ = std::move(fn); }

    int ItemCount() const { return count_; }
    // Resizes the content and rebinds what shows.
    void SetItemCount(int count);
    // Binds every visible cell again (their data changed).
    void Refresh();

    float ScrollPosition() const;
    void SetScrollPosition(float position);
    // Scrolls so that the cell stands at `alignment` of the viewport over `duration` of scaled time.
    Tween ScrollTo(int index, float duration, Ease ease = Ease::InOutSine, float alignment = 0.5f);
    void JumpTo(int index, float alignment = 0.5f);

    // The cell showing `index`, or null when it is out of view.
    GameObject* CellAt(int index) const;
    // Indices in view, ascending.
    std::vector<int> VisibleIndices() const;
    // Cells made so far (in view and pooled).
    int CellsMade() const { return static_cast<int>(cells_.size()); }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Cell {
        Ref<GameObject> object;
        int index = -1;
    };
    ScrollRect* Scroll() const;
    RectTransform* Content() const;
    float ViewportLength() const;
    void UpdateContentSize();
    void UpdateVisible(bool rebindAll);

    GridViewLayout layout_;
    CellFactory factory_;
    CellCallback onCreated_, onBound_;
    int count_ = 0;
    std::vector<Cell> cells_;
    Tween scrollTween_;
};

}  // namespace Engine

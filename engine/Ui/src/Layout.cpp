/*
 * Sizes and positions the children of UI layout groups. Apply first lets an enabled
 * ContentSizeFitter resize the group to its PreferredSize, then passes the space inside the
 * padding to Place, which sets each child's rectangle. The linear and grid groups measure and
 * place from the same filtered child list, so hidden or ignored children count in neither step.
 * ForceRebuild applies a parent before its children, because a nested group must read the size its
 * parent has just given it.
 */
#include <Engine/Ui/Layout.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/UiSystem.h>

namespace Engine {

namespace {

// Scratch entry for one measuring or placing pass. `rect` is borrowed and non-null; `preferred` is
// the rectangle's current size unless an enabled LayoutElement overrides an axis.
struct Child {
    RectTransform* rect;
    Vector2 preferred;
};

// The children a group places, in sibling order.
void LayoutChildren(const Component& group, std::vector<Child>& out) {
    out.clear();
    const Transform& t = group.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        GameObject& go = t.GetChild(i)->GetGameObject();
        // ActiveSelf looks at the child's own switch only, so a group can be measured while one of
        // its ancestors is inactive. Objects awaiting destruction are still in the child list and
        // must not take up room.
        if (!go.ActiveSelf() || go.IsDestroyRequested()) continue;
        auto* rect = go.GetComponent<RectTransform>();
        if (!rect) continue;
        const auto* element = go.GetComponent<LayoutElement>();
        // IgnoreLayout counts only while the element is enabled; a disabled LayoutElement leaves
        // its child in the layout at its current size.
        if (element && element->IsActiveAndEnabled() && element->IgnoreLayout()) continue;
        Vector2 size = rect->Rect().Size();
        if (element && element->IsActiveAndEnabled()) {
            // A negative preference means unset, while 0 is a real size. With a rectangle of 80 x
            // 30, a preferred width of -1 and a preferred height of 50, the child is listed as 80
            // x 50.
            if (element->PreferredWidth() >= 0.0f) size.x = element->PreferredWidth();
            if (element->PreferredHeight() >= 0.0f) size.y = element->PreferredHeight();
        }
        out.push_back({rect, size});
    }
}

// Puts a child's rectangle at (left, top) from the parent's top-left corner, `size` big.
void PlaceChild(RectTransform& child, float left, float top, Vector2 size) {
    // Both anchors go to one point, so the size delta is the whole size and later parent growth
    // does not stretch the child. They are set before the position because that is measured from
    // them. The y axis points up, hence the negated top: left 10, top 20, size 100 x 40 and a
    // centred pivot give (60, -40).
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    child.SetSizeDelta(size);
    const Vector2 pivot = child.Pivot();
    child.SetAnchoredPosition({left + pivot.x * size.x, -(top + (1.0f - pivot.y) * size.y)});
}

}  // namespace

void LayoutGroup::OnEnable() {
    UiSystem::Current().Register(*this);
}

// Reads the alignment as a cell of a 3 x 3 table, row by row, and returns the share of free space
// to leave on the left and at the top. Value 5 gives 5 % 3 = 2 and 5 / 3 = 1, so (1, 0.5): right
// edge, middle height.
Vector2 LayoutGroup::AlignmentFraction() const {
    const int a = static_cast<int>(childAlignment_);
    return {static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
}

// Does nothing without a RectTransform. The inner size handed to Place goes negative when the
// padding is larger than the rectangle.
void LayoutGroup::Apply() {
    auto* rect = GetRectTransform(*this);
    if (!rect) return;
    if (const auto* fitter = GetComponent<ContentSizeFitter>(); fitter && fitter->IsActiveAndEnabled()) {
        const Vector2 preferred = PreferredSize();
        if (fitter->HorizontalFit() == ContentSizeFitter::FitMode::PreferredSize)
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
        if (fitter->VerticalFit() == ContentSizeFitter::FitMode::PreferredSize)
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
    }
    // Read after the fitter has run, so that the children are placed in the new size.
    const Vector2 size = rect->Rect().Size();
    Place(size.x - padding_.Horizontal(), size.y - padding_.Vertical());
}

// Adds sizes and gaps along the main axis and takes the largest size across it. In a row, children
// of 50 x 20 and 30 x 40 with spacing 10 and padding 5 on every side give 90 x 40 inside, 100 x 50
// in all.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    std::vector<Child> children;
    LayoutChildren(*this, children);
    const int main = vertical_ ? 1 : 0;
    float along = 0.0f, across = 0.0f;
    for (const Child& c : children) {
        along += main == 0 ? c.preferred.x : c.preferred.y;
        across = std::max(across, main == 0 ? c.preferred.y : c.preferred.x);
    }
    // Gaps lie only between children. The check also keeps the unsigned size() - 1 from wrapping
    // round when the list is empty.
    if (!children.empty()) along += spacing_ * static_cast<float>(children.size() - 1);
    const Vector2 inner = main == 0 ? Vector2{along, across} : Vector2{across, along};
    return {inner.x + padding_.Horizontal(), inner.y + padding_.Vertical()};
}

// Works in main and cross axes so that rows and columns share one path; only the final PlaceChild
// call turns them back into x and y.
void HorizontalOrVerticalLayoutGroup::Place(float innerWidth, float innerHeight) {
    std::vector<Child> children;
    LayoutChildren(*this, children);
    if (children.empty()) return;
    // Reverses the local list only; the sibling order in the hierarchy stays as it is.
    if (reverse_) std::reverse(children.begin(), children.end());
    const bool controlMain = vertical_ ? controlHeight_ : controlWidth_;
    const bool controlCross = vertical_ ? controlWidth_ : controlHeight_;
    const bool expandMain = vertical_ ? expandHeight_ : expandWidth_;
    const bool expandCross = vertical_ ? expandWidth_ : expandHeight_;
    const float mainSpace = vertical_ ? innerHeight : innerWidth;
    const float crossSpace = vertical_ ? innerWidth : innerHeight;
    const auto mainOf = [&](Vector2 v) { return vertical_ ? v.y : v.x; };
    const auto crossOf = [&](Vector2 v) { return vertical_ ? v.x : v.y; };

    // Sizes along the main axis: preferred, plus an equal share of the free space when expanding.
    std::vector<float> mains(children.size());
    float used = spacing_ * static_cast<float>(children.size() - 1);
    for (size_t i = 0; i < children.size(); ++i) {
        // A main size the group does not control stays at the child's current rectangle, whatever
        // its LayoutElement prefers.
        mains[i] = controlMain ? mainOf(children[i].preferred) : mainOf(children[i].rect->Rect().Size());
        used += mains[i];
    }
    float free = mainSpace - used;
    // Expanding needs control of the size and never shrinks a child. With 300 of space, sizes 50
    // and 30 and spacing 10, 210 is free, so each child gains 105 and they become 155 and 135.
    // Nothing is then left for the alignment to distribute.
    if (controlMain && expandMain && free > 0.0f) {
        const float share = free / static_cast<float>(children.size());
        for (float& m : mains) m += share;
        free = 0.0f;
    }
    const Vector2 align = AlignmentFraction();
    // Negative free space is kept: with centred alignment and 40 too little room the cursor starts
    // at -20, so the children overflow equally at both ends.
    float cursor = (vertical_ ? align.y : align.x) * free;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& r = *children[i].rect;
        float cross = controlCross ? crossOf(children[i].preferred) : crossOf(r.Rect().Size());
        if (controlCross && expandCross) cross = crossSpace;
        // A stretched child fills the cross space, which makes this offset zero whatever the
        // alignment.
        const float crossAt = (vertical_ ? align.x : align.y) * (crossSpace - cross);
        if (vertical_)
            PlaceChild(r, padding_.left + crossAt, padding_.top + cursor, {cross, mains[i]});
        else
            PlaceChild(r, padding_.left + cursor, padding_.top + crossAt, {mains[i], cross});
        cursor += mains[i] + spacing_;
    }
}

// Chooses columns first and derives the rows from them, rounding up. In both fixed modes
// constraintCount_ is used as a divisor, so it must be at least 1.
void GridLayoutGroup::GridShape(int count, float innerWidth, int& columns, int& rows) const {
    columns = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        columns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounded-up division: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. The lower bound
        // of 1 covers a group without children.
        columns = std::max(1, (count + constraintCount_ - 1) / constraintCount_);
    } else if (cellSize_.x + spacing_.x > 0.0f) {
        // n cells have only n - 1 gaps, so one gap is added to the width before dividing. Width
        // 320, cells of 100 and gaps of 10 give 330 / 110 = 3 columns; the small addition keeps
        // rounding error from turning an exact fit into 2.
        columns = std::max(
            1, static_cast<int>(std::floor((innerWidth + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x))));
    }
    if (constraint_ == Constraint::FixedRowCount)
        rows = constraintCount_;
    else
        rows = count == 0 ? 0 : (count + columns - 1) / columns;
}

// Only the number of children matters here, as every cell has the same size. Without a fixed count
// the columns follow from the group's current width.
Vector2 GridLayoutGroup::PreferredSize() const {
    std::vector<Child> children;
    LayoutChildren(*this, children);
    const auto* rect = GetRectTransform(*this);
    const float innerWidth = (rect ? rect->Rect().width : 0.0f) - padding_.Horizontal();
    int columns = 1, rows = 0;
    GridShape(static_cast<int>(children.size()), innerWidth, columns, rows);
    // Zero cells span 0, not minus one gap; 3 cells of 100 with gaps of 10 span 320.
    const auto span = [](int n, float cell, float gap) {
        return n <= 0 ? 0.0f : static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap;
    };
    // Columns without a child take no width: 2 children in a 5-column grid measure two cells
    // across.
    const int usedColumns = std::min<int>(columns, static_cast<int>(children.size()));
    return {span(usedColumns, cellSize_.x, spacing_.x) + padding_.Horizontal(),
            span(rows, cellSize_.y, spacing_.y) + padding_.Vertical()};
}

// Aligns the block of cells as a whole, so a last row that is not full still starts at the block's
// left edge.
void GridLayoutGroup::Place(float innerWidth, float innerHeight) {
    std::vector<Child> children;
    LayoutChildren(*this, children);
    if (children.empty()) return;
    int columns = 1, rows = 0;
    GridShape(static_cast<int>(children.size()), innerWidth, columns, rows);
    const int usedColumns = std::min<int>(columns, static_cast<int>(children.size()));
    const float width =
        static_cast<float>(usedColumns) * cellSize_.x + static_cast<float>(usedColumns - 1) * spacing_.x;
    const float height = static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y;
    const Vector2 align = AlignmentFraction();
    const float left = padding_.left + align.x * (innerWidth - width);
    const float top = padding_.top + align.y * (innerHeight - height);
    for (size_t i = 0; i < children.size(); ++i) {
        // Cells fill row by row in every constraint mode. With 3 columns, index 4 lands in column
        // 1 of row 1.
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        PlaceChild(*children[i].rect, left + static_cast<float>(column) * (cellSize_.x + spacing_.x),
                   top + static_cast<float>(row) * (cellSize_.y + spacing_.y), cellSize_);
    }
}

namespace LayoutRebuild {

// Recurses depth first and skips inactive subtrees. A child without a RectTransform ends the
// descent there, even if objects below it have one.
void ForceRebuild(RectTransform& root) {
    GameObject& go = root.GetGameObject();
    if (!go.ActiveInHierarchy()) return;
    std::vector<LayoutGroup*> groups;
    go.GetComponents(groups);
    for (LayoutGroup* g : groups)
        if (g->IsActiveAndEnabled()) g->Apply();
    Transform& t = go.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i)
        if (auto* child = t.GetChild(i)->GetGameObject().GetComponent<RectTransform>()) ForceRebuild(*child);
}

}  // namespace LayoutRebuild

}  // namespace Engine

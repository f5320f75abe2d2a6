#pragma once
// Layout groups: rows, columns and grids that place their children's rectangles, and a fitter that
// sizes a rectangle to what its group needs (a scroll list's content).
//
// Groups lay out in the UI's late-frame pass (UiSystem::Refresh), parents before children, and at
// once through LayoutRebuild. Children placed by a group get top-left anchors; their pivot and, unless
// the group controls it, their size are kept. Inactive children and children whose LayoutElement says
// ignoreLayout take no place. A child's preferred size is its LayoutElement's preferred width/height
// when set (>= 0), else its current size.
#include <Engine/Core/Component.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Ui/TextAnchor.h>

namespace Engine {

class RectTransform;

struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

class LayoutElement final : public Behaviour {
public:
    bool IgnoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }
    // Negative: not set.
    float PreferredWidth() const { return preferredWidth_; }
    void SetPreferredWidth(float v) { preferredWidth_ = v; }
    float PreferredHeight() const { return preferredHeight_; }
    void SetPreferredHeight(float v) { preferredHeight_ = v; }

private:
    bool ignoreLayout_ = false;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset Padding() const { return padding_; }
    void SetPadding(RectOffset v) { padding_ = v; }
    TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor v) { childAlignment_ = v; }

    // Places the children now (and sizes this rectangle first when a ContentSizeFitter asks).
    void Apply();
    // The size the children need, padding included.
    virtual Vector2 PreferredSize() const = 0;

protected:
    void OnEnable() override;
    // Places the children inside `inner` (local space of this rectangle, y up).
    virtual void Place(float innerWidth, float innerHeight) = 0;
    // Alignment as fractions: x 0 left .. 1 right, y 0 top .. 1 bottom.
    Vector2 AlignmentFraction() const;

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

// One row (Horizontal) or one column (Vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float v) { spacing_ = v; }
    // Set the children's width/height to their preferred size (or the free space when force-expanding).
    bool ChildControlWidth() const { return controlWidth_; }
    void SetChildControlWidth(bool v) { controlWidth_ = v; }
    bool ChildControlHeight() const { return controlHeight_; }
    void SetChildControlHeight(bool v) { controlHeight_ = v; }
    bool ChildForceExpandWidth() const { return expandWidth_; }
    void SetChildForceExpandWidth(bool v) { expandWidth_ = v; }
    bool ChildForceExpandHeight() const { return expandHeight_; }
    void SetChildForceExpandHeight(bool v) { expandHeight_ = v; }
    bool ReverseArrangement() const { return reverse_; }
    void SetReverseArrangement(bool v) { reverse_ = v; }

    Vector2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void Place(float innerWidth, float innerHeight) override;

private:
    bool vertical_;
    float spacing_ = 0.0f;
    bool controlWidth_ = false, controlHeight_ = false;
    bool expandWidth_ = false, expandHeight_ = false;
    bool reverse_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 CellSize() const { return cellSize_; }
    void SetCellSize(Vector2 v) { cellSize_ = v; }
    Vector2 Spacing() const { return spacing_; }
    void SetSpacing(Vector2 v) { spacing_ = v; }
    Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(Constraint v) { constraint_ = v; }
    // Columns or rows for the fixed constraints; at least 1.
    int ConstraintCount() const { return constraintCount_; }
    void SetConstraintCount(int v) { constraintCount_ = v < 1 ? 1 : v; }

    // Columns and rows for `count` children in a rectangle `innerWidth` wide.
    void GridShape(int count, float innerWidth, int& columns, int& rows) const;
    Vector2 PreferredSize() const override;

protected:
    void Place(float innerWidth, float innerHeight) override;

private:
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

// Sizes its rectangle to the preferred size of the layout group on the same object, per axis.
class ContentSizeFitter final : public Behaviour {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode HorizontalFit() const { return horizontal_; }
    void SetHorizontalFit(FitMode v) { horizontal_ = v; }
    FitMode VerticalFit() const { return vertical_; }
    void SetVerticalFit(FitMode v) { vertical_ = v; }

private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

namespace LayoutRebuild {
// Lays out every group at and below `root` now, parents first.
void ForceRebuild(RectTransform& root);
}  // namespace LayoutRebuild

}  // namespace Engine

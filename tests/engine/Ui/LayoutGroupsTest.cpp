// Masks, layout groups and the recycling grid view.
#include <gtest/gtest.h>

#include <Engine/Tween/Tweens.h>

#include "UiFixture.h"

namespace UiTests {
namespace {

struct MaskTest : UiTest {};

TEST_F(MaskTest, ClipsDrawingAndHitsOfTheChildrenOnly) {
    Image& frame = Box("Frame", 100, 100, 200, 100);
    frame.GetGameObject().AddComponent<RectMask>();
    RectTransform& frameRect = frame.GetRectTransform();
    Image& inside = Box("Inside", frameRect, 10, 10, 50, 50);
    Image& straddling = Box("Straddling", frameRect, 180, 10, 50, 50);  // 20 of 50 outside
    Box("Outside", frameRect, 0, 150, 50, 50);                          // wholly above the frame

    UiDrawList list;
    UiSystem::Current().BuildDrawList(list);
    std::vector<std::string> drawn;
    for (const UiDrawItem& item : list.items) drawn.push_back(item.graphic->GetGameObject().Name());
    // Outside spans y 250..300 while the frame ends at 200, so it is left out of the list
    // altogether instead of being drawn with an empty clip.
    EXPECT_EQ(drawn, (std::vector<std::string>{"Frame", "Inside", "Straddling"}));
    for (const UiDrawItem& item : list.items) {
        // The mask's own graphic is not clipped by it; only what lies below it in the hierarchy
        // carries the frame's rectangle.
        const bool child = item.graphic != &frame;
        EXPECT_EQ(item.clipped, child) << item.graphic->GetGameObject().Name();
        if (child) {
            EXPECT_EQ(item.clip, Rect(100, 100, 200, 100));
        }
    }

    // The first result is the topmost, so a child wins over the frame behind it. No hit at all
    // gives null.
    const auto top = [](Vector2 p) -> GameObject* {
        std::vector<RaycastResult> hits;
        EventSystem::Current().RaycastAll(p, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.Get();
    };
    EXPECT_EQ(top({120, 120}), &inside.GetGameObject());
    // The child spans x 280..330 and the frame ends at 300, so 290 is in the visible part and 320
    // in the part cut off.
    EXPECT_EQ(top({290, 120}), &straddling.GetGameObject());
    // The part of the straddling child outside the frame is not hit.
    EXPECT_EQ(top({320, 120}), nullptr);
    // This point is inside Outside's own rectangle, so only the mask can keep it from being hit.
    EXPECT_EQ(top({120, 260}), nullptr);
}

TEST_F(MaskTest, NestedMasksIntersectAndPaddingShrinks) {
    Image& outer = Box("Outer", 0, 0, 300, 300);
    outer.GetGameObject().AddComponent<RectMask>();
    Image& inner = Box("Inner", outer.GetRectTransform(), 200, 200, 200, 200);
    inner.GetGameObject().AddComponent<RectMask>().SetPadding({10, 10, 10, 10});
    Box("Leaf", inner.GetRectTransform(), 0, 0, 200, 200);
    UiDrawList list;
    UiSystem::Current().BuildDrawList(list);
    ASSERT_EQ(list.items.size(), 3u);
    // Inner spans 200..400 and its padding leaves 210..390. Cutting that with the outer 0..300
    // gives 210..300 on both axes.
    EXPECT_EQ(list.items[2].clip, Rect::MinMaxRect(210, 210, 300, 300));
}

struct LayoutGroupTest : UiTest {
    RectTransform& Group(float w, float h) {
        RectTransform& rt = RectTransform::Create("Group", CanvasRect());
        Place(rt, 0, 0, w, h);
        return rt;
    }
    static Vector2 TopLeft(const RectTransform& child) {
        // Corner 1 is the upper left one. World y grows upwards, so a child further down has a
        // smaller y.
        const auto c = child.GetWorldCorners();
        return {c[1].x, c[1].y};
    }
    static Vector2 Size(const RectTransform& child) { return child.Rect().Size(); }
};

TEST_F(LayoutGroupTest, RowAndColumnPlaceChildrenWithPaddingSpacingAndAlignment) {
    // Padding is given as left, right, top, bottom, so the first child's top is at 200 - 10 = 190.
    // In a row the second starts at 5 + 50 + 8 = 63; in a column its top is at 190 - 40 - 8 = 142.
    // Centring halves the free space: 162 / 2 = 81 along the row and (180 - 40) / 2 = 70 across
    // it.
    struct Case {
        bool vertical;
        TextAnchor align;
        std::vector<Vector2> topLefts;
    };
    // Group 300 x 200 at the origin (top edge y = 200); children 50 x 40 and 70 x 20; padding 5/5/10/10,
    // spacing 8.
    const std::vector<Case> cases = {
        {false, TextAnchor::UpperLeft, {{5, 190}, {63, 190}}},
        // Free along the row: 290 - (50 + 8 + 70) = 162; across: 180 - the child's height.
        {false, TextAnchor::MiddleCenter, {{5 + 81, 190 - 70}, {63 + 81, 190 - 80}}},
        {false, TextAnchor::LowerRight, {{5 + 162, 190 - 140}, {63 + 162, 190 - 160}}},
        {true, TextAnchor::UpperLeft, {{5, 190}, {5, 142}}},
        {true, TextAnchor::UpperRight, {{5 + 240, 190}, {5 + 220, 142}}},
    };
    for (const Case& c : cases) {
        RectTransform& group = Group(300, 200);
        // The cast gives both branches one type. Padding and alignment belong to LayoutGroup,
        // while spacing needs the class shared by rows and columns, hence the second cast below.
        LayoutGroup* g =
            c.vertical ? static_cast<LayoutGroup*>(&group.GetGameObject().AddComponent<VerticalLayoutGroup>())
                       : &group.GetGameObject().AddComponent<HorizontalLayoutGroup>();
        g->SetPadding({5, 5, 10, 10});
        g->SetChildAlignment(c.align);
        static_cast<HorizontalOrVerticalLayoutGroup*>(g)->SetSpacing(8);
        RectTransform& a = RectTransform::Create("A", group);
        a.SetSizeDelta({50, 40});
        // An inactive child between the two visible ones must take neither a place nor a gap, or B
        // would not start at 63.
        RectTransform& hidden = RectTransform::Create("Hidden", group);
        hidden.GetGameObject().SetActive(false);
        RectTransform& b = RectTransform::Create("B", group);
        b.SetSizeDelta({70, 20});
        b.SetPivot({1, 0});  // a child's pivot does not move where it goes
        // No rebuild is forced here: running a frame has to be enough to lay out the new children.
        rt.Frame(1.0 / 60);
        EXPECT_EQ(TopLeft(a), c.topLefts[0])
            << static_cast<int>(c.align) << (c.vertical ? " column" : " row");
        EXPECT_EQ(TopLeft(b), c.topLefts[1])
            << static_cast<int>(c.align) << (c.vertical ? " column" : " row");
        DestroyImmediate(group.GetGameObject());
    }
}

TEST_F(LayoutGroupTest, ControlledChildrenExpandAndTheFitterSizesTheContent) {
    RectTransform& group = Group(300, 100);
    auto& row = group.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    row.SetChildControlWidth(true);
    row.SetChildControlHeight(true);
    row.SetChildForceExpandWidth(true);
    row.SetChildForceExpandHeight(true);
    row.SetSpacing(10);
    RectTransform& a = RectTransform::Create("A", group);
    RectTransform& b = RectTransform::Create("B", group);
    // The preferred widths and the gap take 40 + 60 + 10 = 110, and the other 190 are shared
    // equally, 95 each. B then starts at 135 + 10 = 145. Heights stretch to the group's 100.
    a.GetGameObject().AddComponent<LayoutElement>().SetPreferredWidth(40);
    b.GetGameObject().AddComponent<LayoutElement>().SetPreferredWidth(60);
    RectTransform& ignored = RectTransform::Create("Ignored", group);
    // An ignored child keeps its size and takes no share and no gap; a third share would make A
    // and B narrower.
    ignored.GetGameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    ignored.SetSizeDelta({5, 5});
    LayoutRebuild::ForceRebuild(group);
    EXPECT_EQ(Size(a), Vector2(135, 100));  // 40 + (300 - 110) / 2
    EXPECT_EQ(Size(b), Vector2(155, 100));
    EXPECT_EQ(TopLeft(b).x, 145);
    EXPECT_EQ(Size(ignored), Vector2(5, 5));

    RectTransform& list = Group(200, 10);
    auto& column = list.GetGameObject().AddComponent<VerticalLayoutGroup>();
    column.SetSpacing(4);
    column.SetPadding({0, 0, 6, 6});
    // The fitter takes its height from what the column prefers, so the starting height of 10 is
    // replaced, while the width stays as set.
    list.GetGameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 5; ++i) RectTransform::Create("Row", list).SetSizeDelta({200, 30});
    LayoutRebuild::ForceRebuild(list);
    EXPECT_EQ(Size(list).y, 6 + 5 * 30 + 4 * 4 + 6);
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheUpperLeft) {
    // Flexible takes as many columns as fit and then as many rows as needed, 7 / 3 rounded up to
    // 3. A fixed count of 2 rows needs 7 / 2 rounded up to 4 columns. With no cells there are no
    // rows, though the columns still follow from the width.
    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        int columns, rows;
    };
    // Inner width 330: three cells of 100 with spacing 10 fit (100 * 3 + 20 = 320).
    const std::vector<Case> cases = {
        {GridLayoutGroup::Constraint::Flexible, 7, 3, 3},
        {GridLayoutGroup::Constraint::FixedColumnCount, 7, 2, 4},
        {GridLayoutGroup::Constraint::FixedRowCount, 7, 4, 2},
        {GridLayoutGroup::Constraint::Flexible, 0, 3, 0},
    };
    for (const Case& c : cases) {
        RectTransform& group = Group(340, 500);
        auto& grid = group.GetGameObject().AddComponent<GridLayoutGroup>();
        grid.SetPadding({5, 5, 0, 0});
        grid.SetSpacing({10, 20});
        grid.SetConstraint(c.constraint);
        grid.SetConstraintCount(c.constraint == GridLayoutGroup::Constraint::FixedRowCount ? 2 : 2);
        std::vector<RectTransform*> cells;
        for (int i = 0; i < c.count; ++i) cells.push_back(&RectTransform::Create("Cell", group));
        int columns = 0, rows = 0;
        grid.GridShape(c.count, 330, columns, rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
        LayoutRebuild::ForceRebuild(group);
        // With no cells there is nothing to place, and back() on an empty vector is undefined.
        if (c.count > 0) {
            EXPECT_EQ(TopLeft(*cells[0]), Vector2(5, 500));
            const RectTransform& last = *cells.back();
            const int i = c.count - 1;
            // Cells fill row by row for each constraint. Steps are cell plus spacing, 110 across
            // and 120 down: with 3 columns cell 6 is at column 0, row 2, so at (5, 260).
            EXPECT_EQ(TopLeft(last), Vector2(5.0f + static_cast<float>(i % columns) * 110.0f,
                                             500.0f - static_cast<float>(i / columns) * 120.0f));
            EXPECT_EQ(Size(last), Vector2(100, 100));
        }
        DestroyImmediate(group.GetGameObject());
    }
}

TEST(GridViewLayoutTest, ContentVisibleRangeAndScrollTargets) {
    GridViewLayout l;
    l.columns = 3;
    l.cellSize = {100, 50};
    l.spacing = {10, 10};
    l.padding = {5, 5, 20, 20};
    // Ten items in three columns make four lines with three gaps, 270 high in all.
    EXPECT_EQ(l.ContentSize(10), Vector2(5 + 320 + 5, 20 + 4 * 50 + 3 * 10 + 20));
    // An unfilled single line is only as wide as its cells, and with no items just the padding is
    // left.
    EXPECT_EQ(l.ContentSize(2), Vector2(5 + 210 + 5, 90));
    EXPECT_EQ(l.ContentSize(0), Vector2(10, 40));
    // Item 4 is the second in the second line. Offsets count right and down from the content's
    // upper left corner.
    EXPECT_EQ(l.CellOffset(4), Vector2(115, 80));

    struct Range {
        float scroll, viewport;
        int first, last;
    };
    // Lines start at 20, 80, 140, 200 and are 50 long.
    for (const Range& r : std::vector<Range>{{0, 80, 0, 3},   // line 0 only: the view stops where 1 starts
                                             {0, 81, 0, 6},   // one pixel of line 1
                                             {70, 10, 3, 3},  // the gap between lines 0 and 1: nothing
                                             {69, 12, 0, 6},  // the last pixel of line 0, the first of 1
                                             {190, 1000, 9, 10},  // past the end: only line 3
                                             {0, 0, 0, 0}}) {
        const auto [first, last] = l.VisibleRange(r.scroll, r.viewport, 10);
        EXPECT_EQ(first, r.first) << r.scroll << " " << r.viewport;
        EXPECT_EQ(last, r.last) << r.scroll << " " << r.viewport;
    }
    // Centre of line 2 is 165; the middle of a 100 viewport is 50 below its start; the end clamps.
    EXPECT_FLOAT_EQ(l.ScrollFor(7, 0.5f, 100, 10), 115);
    EXPECT_FLOAT_EQ(l.ScrollFor(0, 0.5f, 100, 10), 0);
    EXPECT_FLOAT_EQ(l.ScrollFor(9, 0.5f, 100, 10), l.MaxScroll(100, 10));
    EXPECT_FLOAT_EQ(l.MaxScroll(100, 10), 270 - 100);
    // Content shorter than the viewport cannot scroll, so the limit is 0 and not negative.
    EXPECT_FLOAT_EQ(l.MaxScroll(1000, 10), 0);

    // The columns field now counts the cells down each column, and lines run to the right: ten
    // items make four columns, and item 4 is second from the top in the second.
    l.horizontal = true;  // rows become columns: three cells down each column
    EXPECT_EQ(l.ContentSize(10), Vector2(5 + 4 * 100 + 3 * 10 + 5, 20 + 3 * 50 + 2 * 10 + 20));
    EXPECT_EQ(l.CellOffset(4), Vector2(5 + 110, 20 + 60));
}

// A 300 x 200 viewport over three columns of 100 x 100 cells, so two lines show at rest. The made
// counter counts factory calls and bound logs each index with the name of the cell that received
// it, which tells new cells from reused ones.
struct GridViewTest : UiTest {
    RecyclingGridView* grid = nullptr;
    int made = 0;
    std::vector<std::pair<int, std::string>> bound;

    GridViewTest() {
        RectTransform& view = RectTransform::Create("View", CanvasRect());
        Place(view, 0, 0, 300, 200);
        view.GetGameObject().AddComponent<RectMask>();
        RectTransform& content = RectTransform::Create("Content", view);
        auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
        scroll.SetContent(&content);
        scroll.SetHorizontal(false);
        grid = &view.GetGameObject().AddComponent<RecyclingGridView>();
        GridViewLayout l;
        l.columns = 3;
        l.cellSize = {100, 100};
        // The factory and the bind listener are in place before a layout or an item count is set,
        // so no cell can be made without being counted and logged.
        grid->SetCellFactory([this](RectTransform& parent) -> RectTransform& {
            RectTransform& cell = RectTransform::Create("Cell" + std::to_string(made++), parent);
            cell.GetGameObject().AddComponent<Image>();
            return cell;
        });
        grid->SetOnCellBound([this](GameObject& cell, int index) { bound.emplace_back(index, cell.Name()); });
        grid->SetLayout(l);
    }
};

TEST_F(GridViewTest, MakesOnlyWhatShowsAndReusesCellsThatLeave) {
    grid->SetItemCount(30);  // ten lines of 100 in a 200 viewport
    EXPECT_EQ(grid->VisibleIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(made, 6);
    bound.clear();
    // The view now covers 150..350, so three lines show in part. Nine cells are needed: three
    // stay, the three that left are reused, and three are made.
    grid->SetScrollPosition(150);  // lines 1..3
    EXPECT_EQ(grid->VisibleIndices(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(made, 9);
    // Only cells newly bound are told: 3..5 stayed where they were.
    for (const auto& [index, name] : bound) EXPECT_GE(index, 6);
    grid->SetScrollPosition(800);  // the last two lines; the position clamps at 1000 - 200
    EXPECT_FLOAT_EQ(grid->ScrollPosition(), 800);
    EXPECT_EQ(grid->VisibleIndices(), (std::vector<int>{24, 25, 26, 27, 28, 29}));
    EXPECT_EQ(made, 9);  // no cell made after the first view that needed nine
    grid->SetScrollPosition(5000);
    EXPECT_FLOAT_EQ(grid->ScrollPosition(), 800);
    bound.clear();
    // Refresh binds the visible cells again although none has moved, which is how changed data
    // behind the same indices gets shown.
    grid->Refresh();
    EXPECT_EQ(bound.size(), 6u);
    // The cell bound to 24 stands at the content's top-left + its offset, inside the viewport's top.
    GameObject* cell = grid->CellAt(24);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetComponent<RectTransform>()->GetWorldCorners()[1], Vector3(0, 200, 0));
    // A shorter list drops what it no longer holds.
    grid->SetItemCount(4);
    // Four items make two lines, just 200 high, so the old position of 800 cannot stand and the
    // view is back at the start.
    EXPECT_EQ(grid->VisibleIndices(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(GridViewTest, ScrollToAnimatesInScaledTimeAndJumpToIsImmediate) {
    grid->SetItemCount(30);
    grid->ScrollTo(15, 0.3f, Ease::Linear);  // line 5: centre 550, middle of the view 100 below: 450
    // Half of the 0.3 seconds have passed, and linear easing puts the scroll at half of 450.
    rt.Frame(0.15);
    EXPECT_NEAR(grid->ScrollPosition(), 225, 1.0f);
    // The total of 0.35 runs past the end, and the scroll must stop on the target without
    // overshooting.
    rt.Frame(0.2);
    EXPECT_FLOAT_EQ(grid->ScrollPosition(), 450);
    EXPECT_NE(grid->CellAt(15), nullptr);
    grid->JumpTo(0);
    EXPECT_FLOAT_EQ(grid->ScrollPosition(), 0);
    // From the top only items 0..5 show, so the cell that held 15 has been given up.
    EXPECT_EQ(grid->CellAt(15), nullptr);

    Time::SetTimeScale(0);
    grid->ScrollTo(15, 0.3f, Ease::Linear);
    // At time scale 0 a full second of frame time moves the animation nowhere.
    rt.Frame(1.0);
    EXPECT_FLOAT_EQ(grid->ScrollPosition(), 0);
    // The scale is global, so it is put back to keep later tests running at normal speed.
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace UiTests

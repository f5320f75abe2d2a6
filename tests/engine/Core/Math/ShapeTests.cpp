/*
 * Exercises boxes, rays, planes and rectangles with numbers small enough to check by hand. Most
 * comparisons are exact, because the inputs are whole numbers or halves that float holds without
 * rounding. The main concern is the borders: which edges count as inside, whether touching counts
 * as overlap, and what an output argument holds after a miss.
 */
#include "MathTestSupport.h"

using namespace Engine;
using MathTest::Near;

TEST(Bounds, CenterSizeMinMax) {
    // The constructor takes the full size, while the field stores half of it.
    Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));
    // The centre is the midpoint, (-1 + 3) / 2 = 1 in x, and the half size is (3 + 1) / 2 = 2.
    b.SetMinMax({-1, -1, -1}, {3, 1, 1});
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    EXPECT_EQ(b.extents, Vector3(2, 1, 1));
    // The amount is added to the full size, so each face moves out by 1 and (4, 2, 2) becomes (6,
    // 4, 4).
    b.Expand(2.0f);
    EXPECT_EQ(b.Size(), Vector3(6, 4, 4));
    b.Expand({0, 2, 0});
    EXPECT_EQ(b.Size(), Vector3(6, 6, 4));
}

TEST(Bounds, EncapsulateGrowsOnlyWhereNeeded) {
    struct Case {
        Vector3 point;
        Vector3 min;
        Vector3 max;
    };
    // Axes are handled separately: (-2, 5, 0.5) lowers the x minimum and raises the y maximum but
    // leaves z alone.
    const Case cases[] = {
        {{0, 0, 0}, {-1, -1, -1}, {1, 1, 1}},
        {{3, 0, 0}, {-1, -1, -1}, {3, 1, 1}},
        {{-2, 5, 0.5f}, {-2, -1, -1}, {1, 5, 1}},
        {{1, 1, 1}, {-1, -1, -1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        Bounds b({0, 0, 0}, {2, 2, 2});
        b.Encapsulate(c.point);
        EXPECT_EQ(b.Min(), c.min) << c.point;
        EXPECT_EQ(b.Max(), c.max) << c.point;
    }
    Bounds empty;  // a zero box at the origin counts as a point there
    empty.Encapsulate(Bounds({5, 0, 0}, {2, 2, 2}));
    // The other box spans 4 to 6 in x, and joining it with the origin gives 0 to 6.
    EXPECT_EQ(empty.Min(), Vector3(0, -1, -1));
    EXPECT_EQ(empty.Max(), Vector3(6, 1, 1));
}

TEST(Bounds, ClosestPointContainsAndDistance) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    struct Case {
        Vector3 point;
        Vector3 closest;
        float sqrDistance;
        bool inside;
    };
    // The corner (1, 1, 1) counts as inside. For (2, 2, -3) the point lies 1, 1 and 2 beyond the
    // box, so the squared distance is 1 + 1 + 4 = 6.
    const Case cases[] = {
        {{0.5f, -0.5f, 0.25f}, {0.5f, -0.5f, 0.25f}, 0.0f, true},
        {{1, 1, 1}, {1, 1, 1}, 0.0f, true},
        {{3, 0, 0}, {1, 0, 0}, 4.0f, false},
        {{2, 2, -3}, {1, 1, -1}, 6.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.ClosestPoint(c.point), c.closest) << c.point;
        EXPECT_FLOAT_EQ(b.SqrDistance(c.point), c.sqrDistance) << c.point;
        EXPECT_EQ(b.Contains(c.point), c.inside) << c.point;
    }
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching faces
    EXPECT_FALSE(b.Intersects(Bounds({2.01f, 0, 0}, {2, 2, 2})));
}

TEST(Bounds, IntersectRayReportsEntryDistance) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    struct Case {
        Vector3 origin;
        Vector3 dir;
        bool hit;
        float distance;
    };
    // The ray normalises its direction, so the diagonal case measures real length: 4 along x and 4
    // along y give 4 times the root of 2. A box behind the origin is a miss.
    const Case cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, true, 4.0f},
        {{-5, 0, 0}, {-1, 0, 0}, false, 0.0f},
        {{0, 0, 0}, {0, 1, 0}, true, -1.0f},   // origin inside: negative entry
        {{-5, 3, 0}, {1, 0, 0}, false, 0.0f},  // parallel, outside the slab
        {{-5, -5, 0}, {1, 1, 0}, true, 4.0f * Mathf::Sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        // The odd start value shows that a miss writes 0 rather than leaving the argument
        // untouched.
        float distance = 123.0f;
        EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.dir), distance), c.hit) << c.origin << c.dir;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.origin << c.dir;
    }
}

TEST(Ray, DirectionIsNormalised) {
    Ray r({1, 0, 0}, {0, 0, 5});
    EXPECT_EQ(r.Direction(), Vector3::Forward());
    // The direction of length 5 was scaled to 1, so a distance of 2 moves 2 units, not 10.
    EXPECT_EQ(r.GetPoint(2.0f), Vector3(1, 0, 2));
    r.SetDirection({0, 3, 0});
    EXPECT_EQ(r.Direction(), Vector3::Up());
}

TEST(Plane, DistancesSidesAndRaycast) {
    Plane ground(Vector3::Up() * 3.0f, Vector3{0, 2, 0});
    EXPECT_EQ(ground.normal, Vector3::Up());
    // Points on the plane satisfy dot(normal, p) + distance = 0, so a plane at height 2 stores -2,
    // and a point at height 5 lies 5 - 2 = 3 above it.
    EXPECT_EQ(ground.distance, -2.0f);
    EXPECT_EQ(ground.GetDistanceToPoint({5, 5, 5}), 3.0f);
    EXPECT_TRUE(ground.GetSide({0, 2.5f, 0}));
    // A point on the plane itself is not on the positive side.
    EXPECT_FALSE(ground.GetSide({0, 2.0f, 0}));
    EXPECT_TRUE(ground.SameSide({0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(ground.ClosestPointOnPlane({4, 9, -1}), Vector3(4, 2, -1));

    // Clockwise seen from above gives an upward normal (left-handed).
    Plane three({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_TRUE(Near(three.normal, Vector3::Up()));

    float enter = 0.0f;
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, Vector3::Down()), enter));
    EXPECT_FLOAT_EQ(enter, 8.0f);
    // A plane behind the ray is a miss, yet the signed distance is still written. A parallel ray
    // writes 0, so callers must look at the return value first.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::Up()), enter));
    EXPECT_FLOAT_EQ(enter, -8.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::Right()), enter));
    EXPECT_EQ(enter, 0.0f);

    // Flipping negates both normal and distance, which keeps the same plane and swaps its sides.
    Plane flipped = ground.Flipped();
    EXPECT_EQ(flipped.normal, Vector3::Down());
    EXPECT_EQ(flipped.GetDistanceToPoint({0, 5, 0}), -3.0f);
}

TEST(Rect, EdgesContainmentAndNormalisedPoints) {
    Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.XMax(), 110.0f);
    EXPECT_EQ(r.YMax(), 70.0f);
    EXPECT_EQ(r.Center(), Vector2(60, 45));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 110, 70), r);

    struct Case {
        Vector2 p;
        bool inside;
    };
    // The minimum edges belong to the rectangle and the maximum edges do not, so rectangles placed
    // side by side do not both claim a point on their shared edge.
    const Case cases[] = {{{10, 20}, true},
                          {{109.9f, 69.9f}, true},
                          {{110, 30}, false},
                          {{50, 70}, false},
                          {{9.9f, 30}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;

    // With negative sizes this covers the same area as r from the opposite corner, and is accepted
    // only when the flag is passed.
    Rect inverted(110, 70, -100, -50);
    EXPECT_FALSE(inverted.Contains({50, 40}));
    EXPECT_TRUE(inverted.Contains({50, 40}, true));

    EXPECT_TRUE(r.Overlaps(Rect(100, 60, 20, 20)));
    EXPECT_FALSE(r.Overlaps(Rect(110, 20, 10, 10)));  // touching only
    EXPECT_TRUE(r.Overlaps(inverted, true));

    EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 1.0f}), Vector2(60, 70));
    // Factors outside 0 to 1 are clamped, so 2 and -1 act as 1 and 0.
    EXPECT_EQ(Rect::NormalizedToPoint(r, {2.0f, -1.0f}), Vector2(110, 20));
    EXPECT_EQ(Rect::PointToNormalized(r, {35, 45}), Vector2(0.25f, 0.5f));
    EXPECT_EQ(Rect::PointToNormalized(r, {500, 0}), Vector2(1, 0));

    // Moving the left edge keeps the right one at 110, so the width grows from 100 to 110.
    r.SetXMin(0);
    EXPECT_EQ(r.width, 110.0f);
    EXPECT_EQ(r.XMax(), 110.0f);
}

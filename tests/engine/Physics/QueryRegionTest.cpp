// Queries served from a gathered region of colliders answer exactly as the whole world does, and walk the
// tree again once the query leaves the region or the world changed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::World;

namespace {

// GoogleTest builds a new fixture object for each test, so the scene changes made in one test
// don't reach the next.
class QueryRegions : public World {
protected:
    // A field of boxes (some turned), a sphere, a capsule, a trigger and a dynamic body, around the origin.
    void SetUp() override {
        Box("ground", {0, -0.5f, 0}, {20, 1, 20});
        // Centres run from -4 to 4 in steps of 2 on x and z, and the turn cycles through 0, 20 and
        // 40 degrees. For i = 3, j = 1 the box stands at (2, 0.3, -2), turned by 20 * (4 % 3) = 20
        // degrees.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                boxes.push_back(&Box("b" + std::to_string(i) + std::to_string(j),
                                     {-4.0f + 2 * i, 0.3f, -4.0f + 2 * j}, {1, 0.6f, 1},
                                     Quaternion::Euler(0, 20.0f * ((i + j) % 3), 0)));
        sphere = &Sphere("sphere", {1, 1, 1}, 0.4f);
        Capsule("capsule", {-1, 1, 1}, 0.3f, 1.6f);
        Box("trigger", {0, 1, -1}, {1, 1, 1}).SetIsTrigger(true);
        Box("body", {1, 2, -1}, {0.5f, 0.5f, 0.5f}).GetGameObject().AddComponent<Rigidbody>();
    }

    // Filled row by row, so box (i, j) is at index 5 * i + j: boxes[12] is the one at the origin
    // and boxes[24] the one at (4, 0.3, 4). The pointers don't own the colliders and dangle once
    // an object is destroyed.
    std::vector<BoxCollider*> boxes;
    SphereCollider* sphere = nullptr;

    // A repeatable spread of queries inside [-3, 3] x [0, 2] x [-3, 3], each run with and without the region.
    struct Query {
        Vector3 a, b, direction;
        float radius, distance;
        int mask;
        QueryTriggerInteraction triggers;
    };
    // The seed is fixed, so a failure shows up again on the next run with the same queries.
    static std::vector<Query> Queries(int count) {
        uint32_t seed = 12345;
        // The shift keeps the upper 24 bits, which a float holds exactly; the low bits of such a
        // generator repeat after short cycles. With seed >> 8 equal to 2^23 the fraction is one
        // half, so next(-2.5, 2.5) gives 0. The unsigned multiplication wraps by definition.
        auto next = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
        };
        std::vector<Query> out;
        for (int i = 0; i < count; ++i) {
            Query q;
            // On x and z the capsule's axis stays within 2.5 of the origin, which leaves 1.5 to
            // the edge of a region ending at 4 for its radius and its travel. Widening these
            // ranges can push queries out of the region and break the exact counts of served
            // queries.
            q.a = {next(-2.5f, 2.5f), next(0.3f, 1.5f), next(-2.5f, 2.5f)};
            q.b = q.a + Vector3(0, next(0, 0.6f), 0);
            q.direction = Vector3(next(-1, 1), next(-1, 1), next(-1, 1));
            q.radius = next(0.1f, 0.4f);
            q.distance = next(0.05f, 0.4f);
            // Query 0 both leaves out layer 3 and collides with triggers; as the two conditions
            // repeat after 4 and 3 queries, the pair meets again at query 12.
            q.mask = (i % 4 == 0) ? ~(1 << 3) : Physics::kAllLayers;
            q.triggers = (i % 3 == 0) ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
            out.push_back(q);
        }
        return out;
    }

    static void ExpectSameHits(std::span<const RaycastHit> a, int na, std::span<const RaycastHit> b, int nb) {
        // A failed ASSERT leaves just this helper, which keeps the loop from comparing entries
        // that one side never filled. Hits are compared index by index, so a different order fails
        // too.
        ASSERT_EQ(na, nb);
        for (int i = 0; i < na; ++i) {
            EXPECT_EQ(a[i].collider, b[i].collider);
            EXPECT_EQ(a[i].distance, b[i].distance);
            EXPECT_EQ(a[i].normal, b[i].normal);
            EXPECT_EQ(a[i].point, b[i].point);
        }
    }

    // Runs every kind of query once with the region and once without, and checks both agree.
    static void ExpectSameAnswers(const QueryRegion& region, const Query& q) {
        // One call puts three queries to the region: a capsule cast, a ray and an overlap. The
        // tests rely on that when they expect 3 * queries.size(), so a query added here changes
        // their counts.
        RaycastHit withRegion[16], plain[16];
        // The casts are arguments of the call, so both buffers are filled before the helper reads
        // them, whichever cast runs first.
        ExpectSameHits(withRegion,
                       Physics::CapsuleCastNonAlloc(region, q.a, q.b, q.radius, q.direction, withRegion,
                                                    q.distance, q.mask, q.triggers),
                       plain,
                       Physics::CapsuleCastNonAlloc(q.a, q.b, q.radius, q.direction, plain, q.distance,
                                                    q.mask, q.triggers));
        // The buffers are reused. Hits left over from the capsule cast may remain behind the new
        // count, but the comparison stops at that count.
        ExpectSameHits(withRegion,
                       Physics::RaycastNonAlloc(region, q.a, q.direction, withRegion, q.distance * 4, q.mask,
                                                q.triggers),
                       plain,
                       Physics::RaycastNonAlloc(q.a, q.direction, plain, q.distance * 4, q.mask, q.triggers));
        Collider* over[16];
        Collider* overPlain[16];
        const int n = Physics::OverlapCapsuleNonAlloc(region, q.a, q.b, q.radius, over, q.mask, q.triggers);
        ASSERT_EQ(n, Physics::OverlapCapsuleNonAlloc(q.a, q.b, q.radius, overPlain, q.mask, q.triggers));
        for (int i = 0; i < n; ++i) EXPECT_EQ(over[i], overPlain[i]);
    }
};

TEST_F(QueryRegions, AnswerAsTheWholeWorldDoesWithoutWalkingTheTree) {
    QueryRegion region;
    region.Gather({-4, -1, -4}, {4, 3, 4});
    EXPECT_GT(region.Size(), 20);
    const std::vector<Query> queries = Queries(200);
    for (const Query& q : queries) ExpectSameAnswers(region, q);
    // 200 queries make 600 served answers. Equal answers alone would not show this, since a region
    // that always fell back to the tree would agree as well.
    EXPECT_EQ(region.Served(), 3u * queries.size());
    EXPECT_EQ(region.Missed(), 0u);
    EXPECT_EQ(region.Gathers(), 1u);
}

TEST_F(QueryRegions, WalkTheTreeOnceTheQueryLeavesThemOrTheWorldChanged) {
    // One world changed case after case; each case gathers before its change.
    struct Case {
        const char* name;
        Vector3 regionMax;
        std::function<void()> change;
    };
    const Vector3 all{4, 3, 4};
    // The first region ends at x = -2.6 while no query starts left of -2.5, so none can lie inside
    // it. The changes add up from case to case: the box moved in the second is still at its new
    // place in the last.
    const std::vector<Case> cases = {
        {"a query outside the region", {-2.6f, 3, 4}, [] {}},
        {"a box moved into the region", all,
         [&] {
             boxes[24]->GetTransform().SetPosition({0, 1, 0});
         }},
        // Destroyed: the region's entry for it must not be read again.
        {"a box destroyed inside it", all, [&] { DestroyImmediate(boxes[12]->GetGameObject()); }},
        {"a box added inside it", all,
         [] {
             Box("new", {0.5f, 1, 0.5f}, {0.6f, 0.6f, 0.6f});
         }},
        {"a collider turned into a trigger", all, [&] { sphere->SetIsTrigger(true); }},
        {"a physics step", all, [] { Step(); }},
    };
    const std::vector<Query> queries = Queries(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new region per case starts its counters at zero, so the totals below belong to this
        // case alone.
        QueryRegion region;
        region.Gather({-4, -1, -4}, c.regionMax);
        c.change();
        // The plain queries see the changed world, so an answer from the old gathered state would
        // differ from them.
        for (const Query& q : queries) ExpectSameAnswers(region, q);
        EXPECT_EQ(region.Served(), 0u);
        EXPECT_EQ(region.Missed(), 3u * queries.size());
        // Gathered again, it serves them.
        region.Gather({-4, -1, -4}, all);
        for (const Query& q : queries) ExpectSameAnswers(region, q);
        // Served was 0 before the second gather, so these 120 answers all come from the second
        // pass.
        EXPECT_EQ(region.Served(), 3u * queries.size());
    }
}

TEST_F(QueryRegions, GatheredInOneWorldServeNoOther) {
    QueryRegion region;
    region.Gather({-3, -1, -3}, {3, 3, 3});
    EXPECT_TRUE(region.Serves({-1, 0, -1}, {1, 1, 1}));
    // The upper x of 4 lies past the gathered 3; sticking out on one axis is enough to be refused.
    EXPECT_FALSE(region.Serves({-1, 0, -1}, {4, 1, 1}));
    {
        Runtime other;
        // The same bounds were served a moment ago; now a second runtime exists.
        EXPECT_FALSE(region.Serves({-1, 0, -1}, {1, 1, 1}));
    }
    region.Clear();
    EXPECT_FALSE(region.Serves({-1, 0, -1}, {1, 1, 1}));
    // Bounds that are not finite gather nothing and serve nothing.
    region.Gather({-3, -1, -3}, {Mathf::Infinity, 3, 3});
    EXPECT_FALSE(region.Serves({-1, 0, -1}, {1, 1, 1}));
}

}  // namespace

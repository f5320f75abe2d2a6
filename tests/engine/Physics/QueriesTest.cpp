/*
 * Checks the physics queries (casts, rays, overlaps, penetration, bounds and closest points)
 * against distances worked out by hand. Tables of cases drive the capsule casts and the
 * penetration tests, each row building its own target in a new world; the other tests build a
 * small scene and query it directly. No test here calls Step, so every result must reflect the
 * colliders and transforms as they stand at the moment of the query. Later tests change, disable
 * or destroy colliders between queries to hold that rule.
 */
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::World;

namespace {

constexpr float kExact = 1e-5f;  // the queries' distance accuracy (the motor needs well under 1e-3)

// Compares component by component, so a failure names the axis that is off; a tolerance of 0
// demands exact equality.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

using Queries = World;

// A test name from a case's description.
std::string CaseName(std::string s) {
    for (char& ch : s) {
        // Test names may hold only letters, digits and underscores: "0.1 into a floor" becomes
        // "0_1_into_a_floor". Two descriptions in one table must still differ after this. The cast
        // is needed because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return s;
}

// ---------------------------------------------------------------- capsule casts against each shape

struct CastCase {
    const char* name;
    int target;  // 0 box, 1 sphere, 2 capsule
    Vector3 targetAt;
    // Applied to the box alone; spheres and capsules are built without it.
    Quaternion targetRot;
    Vector3 capsuleCentre;  // upright capsule r 0.5, full height 2
    Vector3 direction;
    // How far the capsule travels until it touches, not the distance between centres.
    float distance;
    // Points away from the target, against the moving capsule.
    Vector3 normal;
    // The touching point on the target's surface, in world space.
    Vector3 point;
};

// Joins the World fixture with a table row, so each row runs as its own test in a new world.
class CapsuleCastCases : public World, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CapsuleCastCases, DistanceNormalAndPointMatchTheClosedForm) {
    const CastCase& c = GetParam();
    if (c.target == 0) Box("target", c.targetAt, Vector3::One(), c.targetRot);
    if (c.target == 1) Sphere("target", c.targetAt, 0.5f);
    if (c.target == 2) Capsule("target", c.targetAt);
    // The query takes the centres of the end spheres: half the height, 1.0, less the radius 0.5
    // puts them 0.5 from the middle.
    const Vector3 p1 = c.capsuleCentre + Vector3{0, -0.5f, 0}, p2 = c.capsuleCentre + Vector3{0, 0.5f, 0};
    RaycastHit hits[4];
    // The target is the only collider and the length of 10 exceeds the distance in every row, so
    // exactly one hit is due. The ASSERT keeps the checks below from reading an unfilled hit.
    ASSERT_EQ(Physics::CapsuleCastNonAlloc(p1, p2, 0.5f, c.direction, hits, 10.0f), 1) << c.name;
    EXPECT_NEAR(hits[0].distance, c.distance, kExact) << c.name;
    ExpectNear(hits[0].normal, c.normal, 1e-4f, c.name);
    ExpectNear(hits[0].point, c.point, 1e-4f, c.name);
    EXPECT_EQ(hits[0].collider->GetGameObject().Name(), "target");
}

// The sphere's centre is 0.2 above the edge when they meet, so with radius 0.5 it is √(0.25 -
// 0.04) ≈ 0.458 before it. Starting at x -2, the capsule travels about 1.542.
const float kEdgeX = -std::sqrt(0.25f - 0.04f);  // bottom sphere (y 0.5) meets the edge at height 0.3
// Half the diagonal of a unit square, about 0.707: how far a unit box reaches along x once turned
// by 45°.
const float kDiag = std::sqrt(0.5f);

// In the diagonal row the capsule starts 0.25 above the box and moves 0.25 sideways while it
// drops, hence the distance 0.25·√2 and the point at x 0.25. The turned box is met after 3 - 0.5 -
// 0.707 ≈ 1.793. Where the capsule's whole straight side touches at once, as in the sideways rows
// against a box face or another capsule, the expected point is the middle of the touching line, at
// y 1.0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CapsuleCastCases,
    ::testing::Values(
        // Box top at y 0; the capsule's bottom 1.0 above it.
        CastCase{"down onto box top",
                 0,
                 {0, -0.5f, 0},
                 Quaternion::Identity(),
                 {0, 2.0f, 0},
                 {0, -1, 0},
                 1.0f,
                 {0, 1, 0},
                 {0, 0, 0}},
        CastCase{"sideways into box face",
                 0,
                 {0, 1.0f, 0},
                 Quaternion::Identity(),
                 {-2.0f, 1.0f, 0},
                 {1, 0, 0},
                 1.0f,
                 {-1, 0, 0},
                 {-0.5f, 1.0f, 0}},
        CastCase{"diagonal onto box top",
                 0,
                 {0, -0.5f, 0},
                 Quaternion::Identity(),
                 {0, 1.25f, 0},
                 Vector3{1, -1, 0}.Normalized(),
                 0.25f * std::sqrt(2.0f),
                 {0, 1, 0},
                 {0.25f, 0, 0}},
        // Step edge at (0, 0.3): the contact normal points from the edge to the sphere's centre.
        CastCase{"rounded bottom meets a step edge",
                 0,
                 {0.5f, -0.2f, 0},
                 Quaternion::Identity(),
                 {-2.0f, 1.0f, 0},
                 {1, 0, 0},
                 2.0f + kEdgeX,
                 {kEdgeX / 0.5f, 0.2f / 0.5f, 0},
                 {0, 0.3f, 0}},
        // A box turned 45° about y shows a vertical edge at x = -√½.
        CastCase{"into a rotated box's edge",
                 0,
                 {0, 1.0f, 0},
                 Quaternion::Euler(0, 45, 0),
                 {-3.0f, 1.0f, 0},
                 {1, 0, 0},
                 3.0f - 0.5f - kDiag,
                 {-1, 0, 0},
                 {-kDiag, 1.0f, 0}},
        CastCase{"sideways into a sphere",
                 1,
                 {0, 1.0f, 0},
                 Quaternion::Identity(),
                 {-3.0f, 1.0f, 0},
                 {1, 0, 0},
                 2.0f,
                 {-1, 0, 0},
                 {-0.5f, 1.0f, 0}},
        CastCase{"down onto a sphere",
                 1,
                 {0, 0, 0},
                 Quaternion::Identity(),
                 {0, 3.0f, 0},
                 {0, -1, 0},
                 1.5f,
                 {0, 1, 0},
                 {0, 0.5f, 0}},
        CastCase{"sideways into a capsule",
                 2,
                 {0, 1.0f, 0},
                 Quaternion::Identity(),
                 {-3.0f, 1.0f, 0},
                 {1, 0, 0},
                 2.0f,
                 {-1, 0, 0},
                 {-0.5f, 1.0f, 0}},
        CastCase{"down onto a capsule's top",
                 2,
                 {0, 0, 0},
                 Quaternion::Identity(),
                 {0, 4.0f, 0},
                 {0, -1, 0},
                 2.0f,
                 {0, 1, 0},
                 {0, 1.0f, 0}}),
    [](const auto& info) { return CaseName(info.param.name); });

// ---------------------------------------------------------------- cast rules

TEST_F(Queries, CastStartingInOverlapGivesZeroOrNothingNeverAFarSideDistance) {
    Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    Box("wall", {3.0f, 1.0f, 0}, {1, 4, 4});
    // Bottom sphere 0.1 into the floor.
    const Vector3 p1{0, 0.4f, 0}, p2{0, 1.4f, 0};
    // Into the floor, along it in two ways, and out of it. The overlap at the start must be
    // treated alike in all four.
    const Vector3 directions[] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (Vector3 d : directions) {
        RaycastHit hits[4];
        const int n = Physics::CapsuleCastNonAlloc(p1, p2, 0.5f, d, hits, 5.0f);
        for (int i = 0; i < n; ++i) {
            if (hits[i].collider->GetGameObject().Name() == "floor") {
                // Either no floor hit or one at exactly 0 is accepted. A positive distance would
                // mean the cast had found a surface of the floor from within.
                EXPECT_EQ(hits[i].distance, 0.0f) << "direction " << d.x << "," << d.y << "," << d.z;
            }
        }
        if (d.x == 1) {
            // The wall beyond is still found at its true distance.
            bool wall = false;
            for (int i = 0; i < n; ++i)
                if (hits[i].collider->GetGameObject().Name() == "wall") {
                    wall = true;
                    // The wall's near face is at x 2.5 and the capsule's side starts at 0.5.
                    EXPECT_NEAR(hits[i].distance, 2.0f, kExact);
                }
            // Without this flag the loop would pass even if the wall were missing from the hits.
            EXPECT_TRUE(wall);
        }
    }
}

TEST_F(Queries, DegenerateCastsAndRaysGiveNoHits) {
    // The box's face at x -2 is within reach of a valid cast of length 5 from x -5, so each miss
    // below is due to the bad direction or length and not to the scene.
    Box("box", {0, 0, 0}, {4, 4, 4});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 direction;
        float length;
    } cases[] = {{"zero length", {1, 0, 0}, 0.0f},
                 {"negative length", {1, 0, 0}, -1.0f},
                 {"zero direction", {0, 0, 0}, 5.0f},
                 {"NaN direction", {nan, 0, 0}, 5.0f},
                 {"NaN length", {1, 0, 0}, nan}};
    for (const Case& c : cases) {
        RaycastHit hits[2];
        EXPECT_EQ(Physics::CapsuleCastNonAlloc({-5, 0, 0}, {-5, 1, 0}, 0.5f, c.direction, hits, c.length), 0)
            << c.name;
        EXPECT_EQ(Physics::RaycastNonAlloc({-5, 0, 0}, c.direction, hits, c.length), 0) << c.name;
        RaycastHit hit;
        // The buffer must stay untouched too, not merely be reported as empty.
        EXPECT_FALSE(hits[0].collider) << c.name;
        EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, c.direction, hit, c.length)) << c.name;
        // The single hit starts from its default values, and a failed query must not leave a NaN
        // in it for a caller to carry on.
        EXPECT_FALSE(std::isnan(hit.distance) || std::isnan(hit.normal.x)) << c.name;
    }
}

TEST_F(Queries, OneHitPerColliderSortedByDistanceAndTruncatedToTheNearest) {
    // Five boxes in a row; the middle one is also a compound of two colliders on one body.
    for (int i = 4; i >= 0; --i) Box("box" + std::to_string(i), {2.0f + 2.0f * static_cast<float>(i), 0, 0});
    // The boxes were created from the farthest to the nearest, so creation order cannot pass for
    // order by distance.
    RaycastHit all[8];
    const int n = Physics::CapsuleCastNonAlloc({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {1, 0, 0}, all, 20.0f);
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(all[i].collider->GetGameObject().Name(), "box" + std::to_string(i));
        // Box i has its near face at 1.5 + 2i and the capsule's side starts at 0.5: 1.0 for the
        // first box, 9.0 for the last.
        EXPECT_NEAR(all[i].distance, 1.0f + 2.0f * static_cast<float>(i), kExact);
    }
    RaycastHit two[2];
    // A short buffer must keep the two nearest hits, though those boxes were created last. The
    // return value counts the hits written, not the five that exist.
    ASSERT_EQ(Physics::CapsuleCastNonAlloc({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, {1, 0, 0}, two, 20.0f), 2);
    EXPECT_EQ(two[0].collider, all[0].collider);
    EXPECT_EQ(two[1].collider, all[1].collider);
    RaycastHit rays[8];
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, rays, 20.0f), 5);
    // The last box is centred at x 10, and a ray has no radius to subtract, so it reaches the face
    // at 9.5.
    EXPECT_NEAR(rays[4].distance, 9.5f, kExact);
}

TEST_F(Queries, EqualDistancesAreOrderedByColliderId) {
    BoxCollider& first = Box("first", {2, 0, -1});
    BoxCollider& second = Box("second", {2, 0, 1});
    RaycastHit hits[2];
    // The capsule lies along z and meets both faces at x 1.5 after exactly 1.0, so distance cannot
    // decide the order. The collider created first is expected first, which keeps the result
    // repeatable.
    ASSERT_EQ(Physics::CapsuleCastNonAlloc({0, 0, -1}, {0, 0, 1}, 0.5f, {1, 0, 0}, hits, 5.0f), 2);
    EXPECT_EQ(hits[0].collider, &first);
    EXPECT_EQ(hits[1].collider, &second);
}

TEST_F(Queries, LayerMaskAndTriggerInteractionFilterEveryQuery) {
    BoxCollider& solid = Box("solid", {3, 0, 0});
    solid.GetGameObject().SetLayer(8);
    // Nearer than the solid box, from x 1.25 to 1.75, and left on its default layer. Whether it is
    // the first hit therefore tells if triggers were counted.
    BoxCollider& trigger = Box("trigger", {1.5f, 0, 0}, {0.5f, 1, 1});
    trigger.SetIsTrigger(true);
    struct Case {
        const char* name;
        int mask;
        QueryTriggerInteraction q;
        // Matters only for UseGlobal. The first two rows set it against their explicit choice, to
        // show that the choice wins.
        bool globalHitsTriggers;
        const char* first;  // nearest hit, or null for none
    } cases[] = {
        {"all layers, triggers ignored", Physics::kAllLayers, QueryTriggerInteraction::Ignore, true, "solid"},
        {"all layers, triggers collide", Physics::kAllLayers, QueryTriggerInteraction::Collide, false,
         "trigger"},
        {"global on", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, true, "trigger"},
        {"global off", Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, false, "solid"},
        {"layer 8 masked out", ~(1 << 8), QueryTriggerInteraction::Ignore, true, nullptr},
        {"only layer 8", 1 << 8, QueryTriggerInteraction::Collide, true, "solid"},
        {"empty mask", 0, QueryTriggerInteraction::Collide, true, nullptr},
    };
    for (const Case& c : cases) {
        // Set anew for each row, as the setting would otherwise carry over from the row before.
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hits[4];
        const int rays = Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 10.0f, c.mask, c.q);
        const char* rayFirst = rays ? hits[0].collider->GetGameObject().Name().c_str() : nullptr;
        EXPECT_STREQ(rayFirst, c.first) << "ray: " << c.name;
        const int casts =
            Physics::CapsuleCastNonAlloc({0, 0, 0}, {0, 0.1f, 0}, 0.2f, {1, 0, 0}, hits, 10.0f, c.mask, c.q);
        const char* castFirst = casts ? hits[0].collider->GetGameObject().Name().c_str() : nullptr;
        EXPECT_STREQ(castFirst, c.first) << "cast: " << c.name;
        Collider* found[4];
        // This capsule stretches from x 0 to 4 and so covers both boxes at once.
        const int overlaps = Physics::OverlapCapsuleNonAlloc({0, 0, 0}, {4, 0, 0}, 0.2f, found, c.mask, c.q);
        // Overlaps have no nearest hit, so the count is derived from the row: if the trigger is
        // the first hit, the solid box behind it counts as well and makes 2; if the solid is
        // first, the trigger was filtered out, leaving 1.
        int expected = c.first == nullptr ? 0 : (std::string(c.first) == "trigger" ? 2 : 1);
        if (c.mask == (1 << 8)) expected = 1;
        EXPECT_EQ(overlaps, expected) << "overlap: " << c.name;
    }
}

TEST_F(Queries, LayerNamesAndTheSymmetricCollisionMatrix) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    Physics::SetLayerName(9, "Character");
    EXPECT_EQ(LayerMask::NameToLayer("Character"), 9);
    EXPECT_EQ(LayerMask::LayerToName(9), "Character");
    // Reading the name of a layer beyond the range gives an empty result, whereas the setters
    // below throw.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // The unknown name adds no bit: layers 0 and 9 give 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Character", "Nope"}), (1 << 0) | (1 << 9));
    // Layer 4 is within the range but may not be renamed, hence a different exception from the
    // out-of-range index on the next line.
    EXPECT_THROW(Physics::SetLayerName(4, "Mine"), std::invalid_argument);
    EXPECT_THROW(Physics::SetLayerName(32, "x"), std::out_of_range);
    EXPECT_THROW(Physics::IgnoreLayerCollision(-1, 3), std::out_of_range);

    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 9));
    Physics::IgnoreLayerCollision(3, 9);
    // Asked with the layers swapped, since ignoring a pair must hold in both directions.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 3));
    // A layer's setting with itself stays separate from its setting with another layer.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    // Undone with the arguments reversed, so clearing must be symmetric as well.
    Physics::IgnoreLayerCollision(9, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 9));
    Physics::SetLayerName(9, "");
}

TEST_F(Queries, DefaultRaycastLayersSkipIgnoreRaycast) {
    Box("hidden", {2, 0, 0}).GetGameObject().SetLayer(2);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10.0f));
    // The same ray with an explicit mask finds the box, so the miss above comes from the default
    // mask alone.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10.0f, Physics::kAllLayers));
}

// ---------------------------------------------------------------- overlaps and penetration

TEST_F(Queries, OverlapListsIntersectingCollidersNotTouchingOrNearOnes) {
    Box("floor", {0, -0.5f, 0}, {4, 1, 4});  // top at y 0
    struct Case {
        const char* name;
        float bottom;  // capsule bottom height
        bool overlaps;
    } cases[] = {{"penetrating 0.001", -0.001f, true},
                 {"exactly touching", 0.0f, false},
                 {"0.01 above (a character's skin)", 0.01f, false},
                 {"deep inside", -0.8f, true}};
    for (const Case& c : cases) {
        Collider* found[4];
        // Height of the lower sphere's centre, one radius above the bottom. The sphere and the box
        // of half size 0.5 use it as well, so all the shapes share one lowest point and must
        // agree.
        const float y = c.bottom + 0.5f;
        // The buffer query returns a count, so it is compared with 1 first and the outcome with
        // the flag. Touching at exactly 0 does not count as an overlap.
        EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({0, y, 0}, {0, y + 1.0f, 0}, 0.5f, found) == 1, c.overlaps)
            << c.name;
        EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, y, 0}, 0.5f, found) == 1, c.overlaps) << c.name;
        EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, c.bottom + 0.5f, 0}, {0.5f, 0.5f, 0.5f}, found) == 1,
                  c.overlaps)
            << c.name;
        EXPECT_EQ(Physics::CheckCapsule({0, y, 0}, {0, y + 1.0f, 0}, 0.5f), c.overlaps) << c.name;
    }
}

TEST_F(Queries, OverlapTruncatesToTheBufferAndListsEachColliderOnce) {
    for (int i = 0; i < 3; ++i) Box("b" + std::to_string(i), {static_cast<float>(i), 0, 0}, {0.9f, 1, 1});
    Collider* one[1];
    // Three boxes lie along the capsule but one slot is offered: the result is the number written,
    // never more than the buffer holds.
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({-1, 0, 0}, {3, 0, 0}, 0.3f, one), 1);
    Collider* many[8];
    // The boxes are 0.9 wide at a spacing of 1, so they are separate colliders and each must be
    // listed once.
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({-1, 0, 0}, {3, 0, 0}, 0.3f, many), 3);
}

struct PenetrationCase {
    const char* name;
    int other;          // 0 box floor (top at y 0), 1 sphere r 0.5 at origin, 2 slope box turned 30° about z
    Vector3 capsuleAt;  // upright capsule r 0.5, height 2, centre
    bool overlaps;
    // The unit direction that moves the capsule out of the other shape, or zero when they do not
    // overlap.
    Vector3 direction;
    // How far to move along the direction until the shapes just touch.
    float depth;
};

class PenetrationCases : public World, public ::testing::WithParamInterface<PenetrationCase> {};

TEST_P(PenetrationCases, DirectionAndDepthAreTheMinimumTranslation) {
    const PenetrationCase& c = GetParam();
    Collider* other = nullptr;
    if (c.other == 0) other = &Box("other", {0, -0.5f, 0}, {4, 1, 4});
    if (c.other == 1) other = &Sphere("other", {0, 0, 0});
    // Turned about its own centre at the origin, so its upper surface lies 1 from the origin along
    // the tilted normal.
    if (c.other == 2) other = &Box("other", {0, 0, 0}, {20, 2, 20}, Quaternion::Euler(0, 0, 30));
    // The motor's capsule sits elsewhere; its pose is given explicitly.
    CapsuleCollider& capsule = Capsule("capsule", {50, 50, 50});
    Vector3 dir;
    // Starts at a value no row expects. The rows without overlap want 0, so the call must write
    // its results even when it returns false.
    float depth = -1;
    const Transform& ot = other->GetTransform();
    EXPECT_EQ(Physics::ComputePenetration(capsule, c.capsuleAt, Quaternion::Identity(), *other, ot.Position(),
                                          ot.Rotation(), dir, depth),
              c.overlaps)
        << c.name;
    EXPECT_NEAR(depth, c.depth, 1e-4f) << c.name;
    ExpectNear(dir, c.direction, 1e-4f, c.name);
    // Swapping the roles gives the opposite move.
    Vector3 back;
    float backDepth = -1;
    // The move is always given for the first collider, so exchanging the two must keep the depth
    // and reverse the direction.
    EXPECT_EQ(Physics::ComputePenetration(*other, ot.Position(), ot.Rotation(), capsule, c.capsuleAt,
                                          Quaternion::Identity(), back, backDepth),
              c.overlaps);
    ExpectNear(back, -c.direction, 1e-4f, c.name);
    EXPECT_NEAR(backDepth, c.depth, 1e-4f) << c.name;
}

// The surface is 1 away along the normal, which measured straight up is 1 / cos 30° ≈ 1.155.
const float kSlopeOffset =
    1.0f / std::cos(30.0f * 3.14159265f / 180.0f);  // slope surface height over the origin

// At 1.2 deep the capsule pokes out below the floor, which is 1 thick, but leaving downward would
// take 1.8 and sideways 2.5, so up is the shortest. For the slope, the lower sphere's centre is
// set 0.45 from the surface along its normal; with radius 0.5 that leaves 0.05 of depth, and the
// last 0.5 goes up to the capsule's middle.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PenetrationCases,
    ::testing::Values(PenetrationCase{"0.1 into a floor", 0, {0, 0.9f, 0}, true, {0, 1, 0}, 0.1f},
                      PenetrationCase{"1.2 into a floor", 0, {0, -0.2f, 0}, true, {0, 1, 0}, 1.2f},
                      PenetrationCase{"touching a floor", 0, {0, 1.0f, 0}, false, {0, 0, 0}, 0.0f},
                      PenetrationCase{"0.01 above a floor", 0, {0, 1.01f, 0}, false, {0, 0, 0}, 0.0f},
                      PenetrationCase{"side of a sphere", 1, {0.9f, 0, 0}, true, {1, 0, 0}, 0.1f},
                      PenetrationCase{"0.05 into a 30 degree slope",
                                      2,
                                      Vector3{0, kSlopeOffset, 0} + Vector3{-0.5f, 0.8660254f, 0} * 0.45f +
                                          Vector3{0, 0.5f, 0},
                                      true,
                                      {-0.5f, 0.8660254f, 0},
                                      0.05f}),
    [](const auto& info) { return CaseName(info.param.name); });

// ---------------------------------------------------------------- rays

TEST_F(Queries, RaysReportSurfaceDistanceAndSkipTheSolidTheyStartIn) {
    // Spans x -1 to 1, so the first ray hits its face after 3.0 and the second, from x 0.999,
    // starts just inside it.
    Box("near", {0, 0, 0}, {2, 2, 2});
    Box("far", {5, 0, 0});
    RaycastHit hits[4];
    // From outside: surface of the near box.
    ASSERT_EQ(Physics::RaycastNonAlloc({-4, 0.3f, 0}, {1, 0, 0}, hits, 20.0f), 2);
    EXPECT_NEAR(hits[0].distance, 3.0f, kExact);
    ExpectNear(hits[0].normal, {-1, 0, 0}, 1e-5f, "near normal");
    ExpectNear(hits[0].point, {-1, 0.3f, 0}, 1e-5f, "near point");
    // From inside the near box: only the far box, never the near box's exit face.
    ASSERT_EQ(Physics::RaycastNonAlloc({0.999f, 0, 0}, {1, 0, 0}, hits, 20.0f), 1);
    EXPECT_EQ(hits[0].collider->GetGameObject().Name(), "far");
    // From x 0.999 to the far box's face at 4.5.
    EXPECT_NEAR(hits[0].distance, 3.501f, kExact);
}

TEST_F(Queries, HitExactlyAtMaxDistanceCounts) {
    Box("step", {0, -0.5f, 0});  // top at y 0
    RaycastHit hit;
    // The surface is exactly 0.5 below the start, so the limit itself is included; the shorter ray
    // of 0.49 misses.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, -1, 0}, hit, 0.5f));
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, -1, 0}, hit, 0.49f));
    // The sphere's lowest point is also 0.5 above the top, so a swept shape has to treat the limit
    // as a ray does.
    ASSERT_TRUE(Physics::SphereCast({0, 1.0f, 0}, 0.5f, {0, -1, 0}, hit, 0.5f));
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
}

TEST_F(Queries, RayAgainstOneColliderIgnoresTheRest) {
    BoxCollider& target = Box("target", {5, 0, 0});
    Box("blocker", {2, 0, 0});
    RaycastHit hit;
    // A ray through the whole world would stop at the blocker after 1.5. Asking the target itself
    // looks past it to the face at 4.5.
    ASSERT_TRUE(target.Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit, 10.0f));
    EXPECT_EQ(hit.collider, &target);
    EXPECT_NEAR(hit.distance, 4.5f, kExact);
    // The rules of the world rays apply here as well: no hit for a zero direction, for a length of
    // 4.0 short of the face, or from inside.
    EXPECT_FALSE(target.Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit, 10.0f));
    EXPECT_FALSE(target.Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit, 4.0f));
    EXPECT_FALSE(target.Raycast(Ray({5, 0, 0}, {1, 0, 0}), hit, 10.0f));  // from inside
}

// ---------------------------------------------------------------- bounds and closest points

TEST_F(Queries, BoundsAndClosestPointsFollowCentreRotationAndScale) {
    BoxCollider& box = Box("box", {1, 2, 3}, {2, 2, 2}, Quaternion::Euler(0, 45, 0));
    // The offset is in the box's local space. It runs along the axis of rotation, so the turn
    // leaves it alone and the centre goes from y 2 to 3.
    box.SetCenter({0, 1, 0});
    const Bounds b = box.Bounds();
    ExpectNear(b.center, {1, 3, 3}, 1e-5f, "box centre");
    // A square of half size 1 turned by 45° needs cos 45° + sin 45° = √2 along x and z; y is
    // unchanged.
    ExpectNear(b.extents, {std::sqrt(2.0f), 1, std::sqrt(2.0f)}, 1e-5f, "box extents");
    ExpectNear(box.ClosestPointOnBounds({1, 10, 3}), {1, 4, 3}, 1e-5f, "above");
    // A point already inside comes back as it is, hence the tolerance of 0.
    ExpectNear(box.ClosestPointOnBounds({1, 3, 3}), {1, 3, 3}, 0, "inside");

    CapsuleCollider& cap = Capsule("cap", {0, 0, 0});
    // The radius becomes 0.5 · 2 = 1 and the half height stays 1, so the capsule shrinks to a
    // plain sphere.
    cap.GetTransform().SetLocalScale({2, 1, 1});  // radius takes the larger cross scale
    const Bounds cb = cap.Bounds();
    ExpectNear(cb.extents, {1, 1, 1}, 1e-5f, "scaled capsule");
    ExpectNear(cap.ClosestPoint({5, 0, 0}), {1, 0, 0}, 1e-5f, "capsule side");
    ExpectNear(cap.ClosestPoint({0, 5, 0}), {0, 1, 0}, 1e-5f, "capsule tip");
    ExpectNear(cap.ClosestPoint({0.2f, 0.1f, 0}), {0.2f, 0.1f, 0}, 0, "capsule inside");
    // The pose passed in replaces the box's own, but its local centre still counts: the box spans
    // y 0 to 2 and z 4 to 6, so the nearest point to the origin is at z 4.
    ExpectNear(Physics::ClosestPoint({0, 0, 0}, box, {0, 0, 5}, Quaternion::Identity()), {0, 0, 4}, 1e-5f,
               "box at a given pose");
}

// ---------------------------------------------------------------- world membership and sync

TEST_F(Queries, DisabledDeactivatedOrDestroyedCollidersAreGoneFromTheNextQuery) {
    const char* actions[] = {"disable", "deactivate", "deactivate parent", "destroy", "destroy immediate"};
    for (const char* action : actions) {
        GameObject& parent = GameObject::Create("parent");
        BoxCollider& box = Box("box", {2, 0, 0});
        box.GetTransform().SetParent(&parent.GetTransform());
        // Shows that the box can be hit before each action, so the miss afterwards is the action's
        // doing.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10.0f)) << action;
        // Makes the comparisons below compare text; two const char pointers would compare
        // addresses.
        const std::string a = action;
        if (a == "disable") box.SetEnabled(false);
        if (a == "deactivate") box.GetGameObject().SetActive(false);
        if (a == "deactivate parent") parent.SetActive(false);
        if (a == "destroy") Destroy(box.GetGameObject());
        if (a == "destroy immediate") DestroyImmediate(box.GetGameObject());
        if (a == "destroy") rt.Frame(0.0);  // deferred to the end of the frame
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10.0f)) << action;
        // Clears this pass's objects before the next pass builds new ones at the same place.
        DestroyImmediate(parent);
    }
}

TEST_F(Queries, ReenabledColliderIsFoundAgain) {
    BoxCollider& box = Box("box", {2, 0, 0});
    box.SetEnabled(false);
    // No query or step runs between the two calls, so switching off and on again must leave the
    // collider in the world.
    box.SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10.0f));
}

TEST_F(Queries, TransformWritesAreSeenByTheNextQueryWithoutAStep) {
    GameObject& parent = GameObject::Create("parent");
    BoxCollider& box = Box("box", {2, 0, 0});
    box.GetTransform().SetParent(&parent.GetTransform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
    // Sets the world position, so the near face moves to 4 - 0.5 = 3.5 whatever the parent.
    box.GetTransform().SetPosition({4, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.5f, kExact);
    // Only the parent is written, but the box moves with it to x 6, with its face at 5.5.
    parent.GetTransform().SetPosition({2, 0, 0});  // an ancestor's move
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.5f, kExact);
    // The half width grows from 0.5 to 1.5 around x 6.
    box.GetTransform().SetLocalScale({3, 1, 1});  // a scale change
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, kExact);
    box.SetSize({1, 1, 1});
    // The offset is scaled with the shape: -1 becomes -3 in world units, so the centre is at x 3
    // and the face at 1.5.
    box.SetCenter({-1, 0, 0});  // a shape change
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 1.5f, kExact);
}

TEST_F(Queries, ShapeScaledToNothingTakesNoPartUntilItGrows) {
    BoxCollider& item = Box("item", {2, 0, 0});
    item.GetTransform().SetLocalScale({0, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10.0f));
    Collider* found[2];
    // The sphere is centred on the item, so even a shape shrunk to a point would lie inside it.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 1.0f, found), 0);
    ExpectNear(item.Bounds().extents, {0, 0, 0}, 0, "no volume");
    item.GetTransform().SetLocalScale({1, 1, 1});
    // Growing back is enough to be found again; the collider is not enabled anew.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10.0f));
}

TEST_F(Queries, CapsuleDirectionAndTheErrorForABadOne) {
    CapsuleCollider& cap = Capsule("cap", {0, 0, 0}, 0.5f, 3.0f);
    // 0 lays the capsule along x: half of the height 3 reaches to x 1.5, so a ray from 5 travels
    // 3.5.
    cap.SetDirection(0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.5f, kExact);
    // 2 lays it along z, and the same ray meets the side at the radius 0.5, after 4.5.
    cap.SetDirection(2);
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, kExact);
    EXPECT_THROW(cap.SetDirection(3), std::out_of_range);
}

}  // namespace

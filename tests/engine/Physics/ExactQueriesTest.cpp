// Rays exact against every shape, casts that start touching or inside, and queries that leave one collider
// out.
#include <cctype>
#include <cmath>
#include <string>

#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::World;

namespace {

using ExactQueries = World;

// Checks each component by itself, so the tolerance bounds an axis, not the length of the
// difference.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A 60 x 1 x 60 slab turned about z with its top face through the origin, as steep ground is built.
BoxCollider& Slope(float degrees) {
    // Sinking the centre half the thickness along the slab's own normal keeps the top face on the
    // origin at any angle. At 30 degrees the centre is (0.25, -0.433, 0) and the normal (-0.5,
    // 0.866, 0).
    const Quaternion turn = Quaternion::Euler(0, 0, degrees);
    return World::Box("slope", turn * Vector3{0, -0.5f, 0}, {60, 1, 60}, turn);
}

// One ray against one shape. The slope field doubles as the choice of shape, with negative values
// standing for the round ones; distance and normal are the expected answer.
struct RayCase {
    const char* name;
    float slope;  // degrees for a slope; -1 a sphere, -2 a capsule, at the origin
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    float distance;
    Vector3 normal;
};

class RayCases : public World, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayCases, FindTheSurfaceWithItsExactNormal) {
    const RayCase& c = GetParam();
    if (c.slope >= 0) Slope(c.slope);
    if (c.slope == -1) Sphere("sphere", {0, 0, 0});
    if (c.slope == -2) Capsule("capsule", {0, 0, 0});
    RaycastHit hits[2];
    // There is room for two hits though one is expected, so a surface reported twice fails here.
    ASSERT_EQ(Physics::RaycastNonAlloc(c.origin, c.direction, hits, c.maxDistance), 1);
    EXPECT_NEAR(hits[0].distance, c.distance, 2e-6f);
    ExpectNear(hits[0].normal, c.normal, 2e-6f, "normal");
    ExpectNear(hits[0].point, c.origin + c.direction.Normalized() * c.distance, 1e-5f, "point");
    // The same against the one collider.
    RaycastHit one;
    // The collider's own query must agree with the scene-wide one.
    ASSERT_TRUE(hits[0].collider->Raycast(Ray(c.origin, c.direction), one, c.maxDistance));
    EXPECT_NEAR(one.distance, c.distance, 2e-6f);
}

// At this angle the cosine is about 0.5, so a vertical ray travels about twice its height above
// the face as measured along the normal.
const float kSteep = 59.9f * Mathf::Deg2Rad;
const Vector3 kSteepUp{-std::sin(kSteep), std::cos(kSteep), 0};
const Vector3 kUp30{-0.5f, 0.8660254f, 0};
// Half the chord of a sphere of radius 0.5 cut 0.3 from its centre. A ray from x = -3 at that
// height meets it at x = -0.4, after 2.6, with normal (-0.8, 0.6, 0).
const float kOffCentre = 0.4f;  // sqrt(0.25 - 0.09)

// Expected distances follow from the geometry: height along the normal over the cosine for the
// vertical rays, as in 0.4 / 0.5015 = 0.798, and start minus extent for the capsule, whose side is
// at 0.5 and top at 1.
INSTANTIATE_TEST_SUITE_P(Shapes, RayCases,
                         ::testing::Values(
                             // Starts 0.0183 above a steep face: Bullet's own ray test misses this one.
                             RayCase{"just above a steep face",
                                     59.9f,
                                     kSteepUp * 0.0183f,
                                     {0, -1, 0},
                                     0.52f,
                                     0.0183f / std::cos(kSteep),
                                     kSteepUp},
                             RayCase{"far above a steep face",
                                     59.9f,
                                     kSteepUp * 0.4f,
                                     {0, -1, 0},
                                     1.0f,
                                     0.4f / std::cos(kSteep),
                                     kSteepUp},
                             RayCase{"along a slope's normal", 30, kUp30 * 0.25f, -kUp30, 1.0f, 0.25f, kUp30},
                             RayCase{"sphere off its centre line",
                                     -1,
                                     {-3, 0.3f, 0},
                                     {1, 0, 0},
                                     10,
                                     3 - kOffCentre,
                                     {-kOffCentre / 0.5f, 0.6f, 0}},
                             RayCase{"capsule side", -2, {-3, 0.4f, 0}, {1, 0, 0}, 10, 2.5f, {-1, 0, 0}},
                             RayCase{"capsule top", -2, {0, 4, 0}, {0, -1, 0}, 10, 3, {0, 1, 0}}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so the readable names have their spaces replaced. They must
                             // also stay distinct after that.
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST_F(ExactQueries, RaysSkipTheRoundSolidTheyStartInOrOn) {
    Sphere("sphere", {0, 0, 0});
    Capsule("capsule", {5, 0, 0});
    RaycastHit hits[2];
    // The far wall is not reported on the way out either. The length of 3 stops the ray short of
    // the capsule, whose near side is at x = 4.5.
    EXPECT_EQ(Physics::RaycastNonAlloc({0.1f, 0, 0}, {1, 0, 0}, hits, 3.0f), 0);   // inside the sphere
    EXPECT_EQ(Physics::RaycastNonAlloc({-0.5f, 0, 0}, {1, 0, 0}, hits, 3.0f), 0);  // on it, going in
    // The capsule reaches up to y = 1, so this start lies within its upper cap.
    EXPECT_EQ(Physics::RaycastNonAlloc({5, 0.9f, 0}, {0, -1, 0}, hits, 3.0f), 0);  // inside the capsule
}

TEST_F(ExactQueries, CastsStartingCloseAboveASurfaceGiveTheTrueGap) {
    Slope(30);
    const Vector3 n{-0.5f, std::sqrt(0.75f), 0};
    for (float gap : {0.0005f, 0.002f, 0.01f}) {
        RaycastHit hit;
        // The centre sits one radius plus the gap off the face, so the sphere travels exactly the
        // gap before contact. The tolerance is 250 times smaller than the smallest gap, so a
        // collision margin left in the distance would show.
        ASSERT_TRUE(Physics::SphereCast(n * (0.3f + gap), 0.3f, -n, hit, 1.0f)) << gap;
        EXPECT_NEAR(hit.distance, gap, 2e-6f) << gap;
        ExpectNear(hit.normal, n, 1e-5f, "normal");
    }
}

TEST_F(ExactQueries, CastsFromInsideACoincidentCapsuleReportItAtZeroOnly) {
    CapsuleCollider& self = Capsule("self", {0, 1, 0}, 0.3f, 1.8f);
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    const Vector3 p1{0, 0.3f + 0.05f, 0}, p2{0, 1.5f + 0.05f, 0};  // 0.05 below self, 0.05 above the floor
    RaycastHit hits[4];
    // Down, sideways and up: whichever way the cast leaves the overlap, it must not report self at
    // some later distance. This loop accepts self being absent; the count below requires it for
    // the downward cast.
    for (Vector3 d : {Vector3{0, -1, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}}) {
        const int n = Physics::CapsuleCastNonAlloc(p1, p2, 0.3f, d, hits, 1.0f);
        for (int i = 0; i < n; ++i) {
            if (hits[i].collider == &self) {
                EXPECT_EQ(hits[i].distance, 0.0f);
            }
        }
    }
    // Hits come nearest first: self at zero, then the floor.
    ASSERT_EQ(Physics::CapsuleCastNonAlloc(p1, p2, 0.3f, {0, -1, 0}, hits, 1.0f), 2);
    EXPECT_EQ(hits[0].collider, &self);
    EXPECT_NEAR(hits[1].distance, 0.05f, 2e-6f);
}

TEST_F(ExactQueries, AnIgnoredColliderIsLeftOutOfEveryQuery) {
    CapsuleCollider& self = Capsule("self", {0, 1, 0}, 0.3f, 1.8f);
    BoxCollider& floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    // Its centre is 0.5 from the capsule's axis, less than the two radii of 0.3 together, so it
    // overlaps the cast capsule as well as self.
    SphereCollider& other = Sphere("other", {0.5f, 1, 0}, 0.3f);  // overlaps self
    const Vector3 p1{0, 0.31f, 0}, p2{0, 1.69f, 0};
    RaycastHit hits[4];
    // Down and toward `other`: it is met at once, the floor after 0.01 of drop.
    const Vector3 down = Vector3{1, -1, 0}.Normalized();
    ASSERT_EQ(Physics::CapsuleCastNonAlloc(p1, p2, 0.3f, down, hits, 1.0f, Physics::kAllLayers,
                                           QueryTriggerInteraction::UseGlobal, &self),
              2);
    EXPECT_EQ(hits[0].collider, &other);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].collider, &floor);
    // The direction falls at 45 degrees, so closing the 0.01 gap to the floor takes √2 times as
    // much travel.
    EXPECT_NEAR(hits[1].distance, 0.01f * std::sqrt(2.0f), 2e-6f);
    // The same cast with nothing ignored finds self again, beside the other two.
    EXPECT_EQ(Physics::CapsuleCastNonAlloc(p1, p2, 0.3f, down, hits, 1.0f), 3);

    Collider* found[4];
    ASSERT_EQ(Physics::OverlapCapsuleNonAlloc(p1, p2, 0.3f, found, Physics::kAllLayers,
                                              QueryTriggerInteraction::UseGlobal, &self),
              1);
    // The floor is not among them, since the capsule's lower end still hangs 0.01 above it.
    EXPECT_EQ(found[0], &other);
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc(p1, p2, 0.3f, found), 2);

    // A ray from outside would hit self first.
    ASSERT_EQ(Physics::RaycastNonAlloc({-2, 1, 0}, {1, 0, 0}, hits, 5.0f, Physics::kAllLayers,
                                       QueryTriggerInteraction::UseGlobal, &self),
              1);
    // Self would be met at x = -0.3, before the sphere's near side at x = 0.2.
    EXPECT_EQ(hits[0].collider, &other);
}

// The box reaches x = 0.5. A sphere at 0.7 with radius 0.3 goes 0.1 into it; one at 0.8 only
// touches, which does not count as an overlap.
TEST_F(ExactQueries, OverlapsSeeTheCollidersOfABody) {
    GameObject& body = Object("body", {0, 0, 0});
    body.AddComponent<BoxCollider>();
    body.AddComponent<Rigidbody>().SetIsKinematic(true);
    Collider* found[2];
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.7f, 0, 0}, 0.3f, found), 1);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.8f, 0, 0}, 0.3f, found), 0);  // touching
}

}  // namespace

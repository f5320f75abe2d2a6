// The motor's pure geometry from tables of inputs and expected outputs.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <Ketterbol/Kcc/KccGeometry.h>

namespace {

using Engine::Vector3;
using Ketterbol::Kcc::CharacterTransientGroundingReport;
using Ketterbol::Kcc::HitStabilityReport;
using Ketterbol::Kcc::MovementSweepState;
namespace G = Ketterbol::Kcc::Geometry;

const Vector3 kUp = Vector3::Up();

// A unit normal tilted `degrees` from up toward +x.
Vector3 Tilted(float degrees) {
    const float r = degrees * static_cast<float>(M_PI) / 180.0f;
    return {std::sin(r), std::cos(r), 0};
}

void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(KccGeometry, StabilityOnANormal) {
    struct Case {
        const char* name;
        Vector3 normal;
        float limit;
        bool stable;
    };
    const std::vector<Case> cases = {
        {"flat", kUp, 60, true},
        {"59.9 degrees", Tilted(59.9f), 60, true},
        // No tolerance: exactly 60 computes to 60.0000038 in single precision.
        {"60 degrees in single precision", Tilted(60), 60, false},
        {"60.1 degrees", Tilted(60.1f), 60, false},
        {"near-vertical wall", Tilted(89.99f), 60, false},
        {"near-vertical wall under a 90 degree limit", Tilted(89.99f), 90, true},
        {"ceiling", -kUp, 179, false},
        {"not normalised", Tilted(30) * 7, 60, true},
        // Angle is 0 for a zero vector.
        {"zero normal", Vector3::Zero(), 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(G::IsStableOnNormal(kUp, c.normal, c.limit), c.stable);
    }
}

TEST(KccGeometry, ObstructionNormal) {
    const Vector3 wall{-1, 0, 0};
    const Vector3 slope30 = Tilted(-30);  // rising toward +x, into the wall's side
    struct Case {
        const char* name;
        Vector3 hit;
        bool stableOnHit, grounded;
        Vector3 ground, expected;
    };
    const std::vector<Case> cases = {
        {"steep wall while on a 30 degree slope: horizontal", Tilted(-80), false, true, slope30, wall},
        {"wall in the air: its own normal", Tilted(-80), false, false, kUp, Tilted(-80)},
        {"stable hit while grounded: its own normal", Tilted(20), true, true, kUp, Tilted(20)},
        {"steep slope while on flat ground: flattened", Tilted(-80), false, true, kUp, wall},
        // The hit is the ground's own plane: the cross is zero and the hit normal comes back.
        {"unstable hit parallel to the ground", kUp, false, true, kUp, kUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 o = G::ObstructionNormal(c.hit, c.stableOnHit, c.grounded, c.ground, kUp);
        ExpectNear(o, c.expected);
    }
}

TEST(KccGeometry, TangentDirectionKeepsTheHeadingOnASlope) {
    const Vector3 slope = Tilted(-30);  // rising toward +x
    const Vector3 t = G::DirectionTangentToSurface({2, 0, 0}, slope, kUp);
    EXPECT_NEAR(t.Magnitude(), 1, 1e-6f);
    EXPECT_NEAR(Vector3::Dot(t, slope), 0, 1e-6f);
    EXPECT_GT(t.x, 0);
    EXPECT_NEAR(t.z, 0, 1e-6f);
    EXPECT_NEAR(Vector3::Angle(t, {1, 0, 0}), 30, 1e-3f);
    // A direction along up and no direction have no heading.
    EXPECT_EQ(G::DirectionTangentToSurface(kUp, slope, kUp), Vector3::Zero());
    EXPECT_EQ(G::DirectionTangentToSurface(Vector3::Zero(), slope, kUp), Vector3::Zero());
}

TEST(KccGeometry, VelocityProjection) {
    const Vector3 wall{-1, 0, 0};
    const Vector3 diagonal{2, 0, 2};
    struct Case {
        const char* name;
        Vector3 v, o;
        bool stable, grounded;
        Vector3 expected;
    };
    const float s = std::sqrt(8.0f);
    const std::vector<Case> cases = {
        {"grounded onto a slope: the speed follows it", {s, 0, 0}, Tilted(-45), true, true, Vector3(2, 2, 0)},
        {"grounded into a wall at 45 degrees: along it", diagonal, wall, false, true, {0, 0, 2}},
        // Bent by the ground first: a wall leaning over the character does not lift it.
        {"grounded into a leaning wall: no lift", {2, 0, 0}, Tilted(-100), false, true, {0, 0, 0}},
        {"landing in the air: the vertical part is dropped", {3, -5, 0}, kUp, true, false, {3, 0, 0}},
        {"in the air against a wall: plain projection", {2, -1, 2}, wall, false, false, {0, -1, 2}},
        {"zero velocity stays zero", Vector3::Zero(), wall, false, true, Vector3::Zero()},
        {"straight into a wall while grounded: stopped", {2, 0, 0}, wall, false, true, Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(G::ProjectVelocity(c.v, c.o, c.stable, c.grounded, kUp, kUp), c.expected, 1e-4f);
    }
}

TEST(KccGeometry, Creases) {
    const Vector3 wallX{-1, 0, 0}, wallZ{0, 0, -1};
    const Vector3 into{1, 0, 1};
    struct Case {
        const char* name;
        Vector3 cur, prev, nCur, nPrev;
        bool curStable, prevStable, characterStable;
        bool valid;
        Vector3 direction;
    };
    const std::vector<Case> cases = {
        {"inside corner of two walls, falling",
         {0, -1, 1},
         into,
         wallZ,
         wallX,
         false,
         false,
         false,
         true,
         -kUp},
        {"inside corner of two walls, rising", {0, 1, 1}, into, wallZ, wallX, false, false, false, true, kUp},
        {"all three stable: none", {0, -1, 1}, into, wallZ, wallX, true, true, true, false, Vector3::Zero()},
        {"nearly parallel walls: none", into, into, wallX, Vector3(-1, 0, 0.04f).Normalized(), false, false,
         false, false, Vector3::Zero()},
        // Entered from outside the corner (moving away from the first wall): not a crease.
        {"corner not entered",
         {0, 0, 1},
         {-1, 0, 1},
         wallZ,
         wallX,
         false,
         false,
         false,
         false,
         Vector3::Zero()},
        // Facing walls: the cross is zero, so the crease has no direction and stops the velocity.
        {"opposite planes", {1, 0, 0}, {1, 0, 0}, wallX, -wallX, false, false, false, true, Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const G::Crease crease =
            G::EvaluateCrease(c.cur, c.prev, c.nCur, c.nPrev, c.curStable, c.prevStable, c.characterStable);
        EXPECT_EQ(crease.valid, c.valid);
        ExpectNear(crease.direction, c.direction);
    }
}

TEST(KccGeometry, RestrictVectorToPlane) {
    struct Case {
        Vector3 v, plane, expected;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {1, 1, 1}, {1, 2, 3}},
        {{1, -2, 3}, {1, 1, -1}, {1, 0, 0}},
        // Zero counts as not positive on either side.
        {{-1, 0, 2}, {0, 0, 1}, {-1, 0, 2}},
        {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(G::RestrictVectorToPlane(c.v, c.plane), c.expected);
}

TEST(KccGeometry, SweepStatesAfterUnstableHits) {
    const Vector3 wallX{-1, 0, 0}, wallZ{0, 0, -1};
    const Vector3 into{1, -1, 1};
    struct Case {
        const char* name;
        MovementSweepState state;
        bool grounded;
        Vector3 previousNormal;
        MovementSweepState next;
        Vector3 velocity;  // after
        bool projected;
    };
    // The current hit is wallZ; the plain projection here marks itself by setting x to 42.
    const std::vector<Case> cases = {
        {"first hit: projected",
         MovementSweepState::Initial,
         false,
         wallX,
         MovementSweepState::AfterFirstHit,
         {42, -1, 1},
         true},
        {"crease while grounded: a corner", MovementSweepState::AfterFirstHit, true, wallX,
         MovementSweepState::FoundBlockingCorner, Vector3::Zero(), false},
        {"crease in the air: along it",
         MovementSweepState::AfterFirstHit,
         false,
         wallX,
         MovementSweepState::FoundBlockingCrease,
         {0, -1, 0},
         false},
        {"no crease: projected",
         MovementSweepState::AfterFirstHit,
         false,
         Vector3(0.04f, 0, -1).Normalized(),
         MovementSweepState::AfterFirstHit,
         {42, -1, 1},
         true},
        {"after a crease: stopped", MovementSweepState::FoundBlockingCrease, false, wallX,
         MovementSweepState::FoundBlockingCorner, Vector3::Zero(), false},
        {"in a corner: left alone", MovementSweepState::FoundBlockingCorner, false, wallX,
         MovementSweepState::FoundBlockingCorner, into, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 v = into;
        bool projected = false;
        const MovementSweepState next =
            G::ProjectAfterUnstableHit(v, wallZ, c.state, false, into, c.previousNormal, c.grounded,
                                       [&](Vector3& velocity, Vector3, bool) {
                                           projected = true;
                                           velocity.x = 42;
                                       });
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(projected, c.projected);
        ExpectNear(v, c.velocity);
    }
}

TEST(KccGeometry, LedgesAndDenivelation) {
    // The capsule's bottom stands 0.3 past the edge of a ledge that lies toward -x, over the empty side.
    const Vector3 point{-0.3f, 0, 0};
    const Vector3 bottom{0, 0, 0};
    const Vector3 edge = Tilted(45);  // the contact on the edge, toward the capsule
    HitStabilityReport r;
    r.InnerNormal = edge;
    r.OuterNormal = kUp;
    G::EvaluateLedge(r, false, true, edge, point, bottom, kUp, kUp, {-1, 0, 0});
    EXPECT_TRUE(r.LedgeDetected);
    EXPECT_TRUE(r.IsOnEmptySideOfLedge);
    EXPECT_EQ(r.LedgeGroundNormal, kUp);
    EXPECT_NEAR(r.DistanceFromLedge, 0.3f, 1e-6f);
    ExpectNear(r.LedgeRightDirection, {0, 0, 1});
    ExpectNear(r.LedgeFacingDirection, {1, 0, 0});  // toward the empty side
    EXPECT_FALSE(r.IsMovingTowardsEmptySideOfLedge);

    HitStabilityReport none;
    G::EvaluateLedge(none, true, true, kUp, point, bottom, kUp, kUp, {1, 0, 0});
    EXPECT_FALSE(none.LedgeDetected);

    CharacterTransientGroundingReport last;
    last.FoundAnyGround = true;
    last.InnerGroundNormal = kUp;
    struct Case {
        const char* name;
        G::LedgeRules rules;
        Vector3 velocity;
        bool stable;
    };
    const std::vector<Case> cases = {
        {"within the distance", {true, 0, 0.5f, 180}, Vector3::Zero(), true},
        {"past the distance from the ledge", {true, 0, 0.25f, 180}, Vector3::Zero(), false},
        // A snap speed of 0: any move toward the empty side is too fast.
        {"moving toward the empty side", {true, 0, 0.5f, 180}, {0.01f, 0, 0}, false},
        {"slower than the snap speed", {true, 1, 0.5f, 180}, {0.5f, 0, 0}, true},
        {"denivelation of 45 degrees over a 40 limit", {true, 0, 0.5f, 40}, Vector3::Zero(), false},
        {"rules off", {false, 0, 0, 0}, {-1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitStabilityReport report = r;
        G::EvaluateLedge(report, false, true, edge, point, bottom, kUp, kUp, c.velocity);
        EXPECT_EQ(G::IsStableWithSpecialCases(report, c.velocity, c.rules, last), c.stable);
    }
}

TEST(KccGeometry, StepMaths) {
    // A vertical face: within 0.01 of horizontal.
    EXPECT_TRUE(G::IsVerticalObstruction({-1, 0, 0}, kUp, 0.01f));
    EXPECT_TRUE(G::IsVerticalObstruction(Vector3(-1, 0.0099f, 0).Normalized(), kUp, 0.01f));
    EXPECT_FALSE(G::IsVerticalObstruction(Vector3(-1, 0.02f, 0).Normalized(), kUp, 0.01f));
    EXPECT_FALSE(G::IsVerticalObstruction(Tilted(-45), kUp, 0.01f));

    ExpectNear(G::StepUpStart({1, 2, 3}, {-1, 0, 0}, kUp, 0.03f, 0.5f), {1.03f, 2.5f, 3});
    // A face leaning out still steps forward horizontally.
    ExpectNear(G::StepUpStart({0, 0, 0}, Vector3(-1, 0.5f, 0).Normalized(), kUp, 0.03f, 0.5f),
               {0.03f, 0.5f, 0});
    // Above the hit at the character's base height, pushed outward from the character.
    ExpectNear(G::StandardStepProbeStart({0.3f, 0.2f, 0}, {0, 0, 0}, kUp, 0.5f, 0.03f), {0.33f, 0.5f, 0});
    ExpectNear(G::ExtraStepProbeStart({0, 0, 0}, kUp, {-1, 0, 0}, 0.5f, 0.1f), {0.1f, 0.5f, 0});

    std::vector<Engine::RaycastHit> hits(4);
    const auto farthest = [&](std::vector<float> distances) {
        for (size_t i = 0; i < distances.size(); ++i) hits[i].distance = distances[i];
        return G::FarthestCandidate(hits, static_cast<int>(distances.size()));
    };
    EXPECT_EQ(farthest({0.1f, 0.4f, 0.2f}), 1);
    EXPECT_EQ(farthest({0.4f, 0.1f, 0.4f}), 0);  // ties keep the first
    EXPECT_EQ(farthest({0, 0, 0}), 0);
    EXPECT_EQ(farthest({0.2f, 0.3f, 0.9f, 0.5f}), 2);
    hits[3].distance = 5;  // past the count: not looked at
    EXPECT_EQ(G::FarthestCandidate(hits, 2), 1);
}

TEST(KccGeometry, GroundProbeReboundsDownASteepSlope) {
    const Vector3 steep = Tilted(-70);
    const G::ProbeRebound r = G::ReboundOnSteepGround(-kUp, 0.1f, steep, kUp, 0.5f, 0.01f, 0.02f);
    ExpectNear(r.move, Vector3::Zero());  // down by the hit distance, back up as far
    EXPECT_FLOAT_EQ(r.remaining, 0.02f);  // capped at the rebound distance
    EXPECT_NEAR(Vector3::Dot(r.direction, steep), 0, 1e-6f);
    EXPECT_LT(r.direction.y, 0);
    // A hit at the very start still lifts the probe by the skin; nothing left to probe stays nothing.
    const G::ProbeRebound at0 = G::ReboundOnSteepGround(-kUp, 0, steep, kUp, 0.005f, 0.01f, 0.02f);
    ExpectNear(at0.move, {0, 0.01f, 0});
    EXPECT_EQ(at0.remaining, 0);
}

}  // namespace

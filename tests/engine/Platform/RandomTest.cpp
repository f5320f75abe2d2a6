/*
 * Pins the seeded generator to exact known outputs, then checks that its state can be saved and
 * replayed, that integer ranges leave out the top while float ranges may reach both ends, and that
 * the geometric draws lie on their shapes. Tests of RandomGenerator use a local instance with a
 * fixed seed, so a failure repeats. Tests of Random work on one global state and therefore seed or
 * restore it themselves. The crypto source takes no seed, so it is judged only by how its bytes
 * differ.
 */
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Platform/CryptoRandom.h>
#include <Engine/Platform/Random.h>

using Engine::Random;
using Engine::RandomGenerator;

namespace {

// Worked out independently from the xorshift128 definition; a change here breaks every recorded seed.
TEST(RandomTest, ASeedGivesTheSameSequenceEverywhere) {
    RandomGenerator g(42);
    EXPECT_EQ(g.NextUInt(), 0xf3001c1bu);
    EXPECT_EQ(g.NextUInt(), 0xae3578fau);
    EXPECT_EQ(g.NextUInt(), 0x6556926bu);

    Random::InitState(42);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(Random::Range(-50, 50));
    EXPECT_EQ(draws, (std::vector<int>{44, 18, -11, 11, -7, -9, 23, 8}));
}

TEST(RandomTest, StateCanBeSavedAndRestored) {
    Random::InitState(7);
    Random::Value();
    // Saved after one draw, so the replay has to resume in mid-sequence and not merely restart
    // from the seed. It must then repeat the same kinds of draw in the same order, since each one
    // moves the state on.
    const Engine::RandomState saved = Random::GetState();
    const float a = Random::Value(), b = Random::Range(0.0f, 10.0f);
    const int c = Random::Range(0, 1000);
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0.0f, 10.0f), b);
    EXPECT_EQ(Random::Range(0, 1000), c);

    Random::SetState({});  // all zero would draw zeros for ever
    EXPECT_NE(Random::GetState(), Engine::RandomState{});
}

TEST(RandomTest, IntegerRangesExcludeTheTop) {
    RandomGenerator g(1);
    struct Case {
        int min, max;
    };
    for (Case c : {Case{0, 3}, Case{-2, 1}, Case{INT_MIN, INT_MIN + 2}, Case{INT_MAX - 2, INT_MAX}}) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            int v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // With 2 or 3 values per case, such as -2, -1 and 0 for {-2, 1}, 200 draws are plenty to
        // hit them all. Subtracting in long long keeps a wider case from overflowing int.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.max) - c.min));
    }
    for (int i = 0; i < 50; ++i) {
        // The width here is 2^32 - 1, which does not fit an int, so a signed subtraction inside
        // Range would overflow.
        int v = g.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
    // An empty or reversed range answers min.
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, 2), 5);
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    EXPECT_EQ(RandomGenerator::UnitFromBits(0), 0.0f);
    // 0x1FF sets only the lowest nine bits, which must not lift the result above 0. 0xFFFFFDFF
    // clears just the tenth bit, and that alone must bring the result below 1.
    EXPECT_EQ(RandomGenerator::UnitFromBits(0x1FF), 0.0f);
    EXPECT_EQ(RandomGenerator::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_LT(RandomGenerator::UnitFromBits(0xFFFFFDFFu), 1.0f);

    RandomGenerator g(3);
    for (int i = 0; i < 2000; ++i) {
        float v = g.Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        float r = g.Range(5.0f, -5.0f);  // either order
        ASSERT_GE(r, -5.0f);
        ASSERT_LE(r, 5.0f);
    }
    EXPECT_EQ(g.Range(0.7f, 0.7f), 0.7f);
}

TEST(RandomTest, GeometricDrawsStayOnTheirShapes) {
    RandomGenerator g(9);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(g.InsideUnitCircle().SqrMagnitude(), 1.0f);
        ASSERT_LE(g.InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_NEAR(g.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        Engine::Quaternion q = g.RotationUniform();
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
}

TEST(CryptoRandomTest, FillsEveryByteUnpredictably) {
    std::vector<uint8_t> a(64), b(64);
    Engine::CryptoRandom::Fill(a);
    Engine::CryptoRandom::Fill(b);
    EXPECT_NE(a, b);
    std::set<uint8_t> distinct(a.begin(), a.end());
    // 64 random bytes hold about 57 distinct values on average, so 16 leaves a wide margin against
    // chance failures.
    EXPECT_GT(distinct.size(), 16u);
}

}  // namespace

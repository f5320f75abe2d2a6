// Progression formulas: exact bits, because single-precision steps are part of every result.
#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <Game/Config/Formulas.h>

namespace F = Game::Formulas;

namespace {

struct Case {
    const char* what;
    std::function<double()> compute;
    double expected;  // compared bit for bit
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class FormulaBits : public testing::TestWithParam<Case> {};

TEST_P(FormulaBits, MatchesExactly) {
    const auto& c = GetParam();
    const double got = c.compute();
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(c.expected))
        << c.what << ": got " << std::hexfloat << got << ", want " << c.expected;
}

// Expected values are the correctly rounded single results of each step, worked out by hand from
// the float inputs (3.2f, 5.5f, 7.5f ...), then widened.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaBits,
    testing::Values(
        // 1: level 0 is fixed; deeper levels are HpMineStart * float power, in double.
        Case{"hp level 0 ignores the tuning", [] { return F::MineLevelHp(0, 999.0, 99.0f); }, 50.0},
        Case{"hp level 1", [] { return F::MineLevelHp(1, 20.0, 7.5f); }, 150.0},
        Case{"hp level 5", [] { return F::MineLevelHp(5, 20.0, 7.5f); }, 474609.375},
        Case{"hp level 7", [] { return F::MineLevelHp(7, 20.0, 7.5f); }, 26696777.5},
        Case{"block 2 of level 1", [] { return F::BlockHp(150.0, 2); }, 450.0},
        // 2: tier * (6 * 5.5^(m-1)) in float. Level 0 is 6/5.5 in single, not 12/11 in double.
        Case{"coin level 0 tier 1", [] { return F::ItemCoin(0, 1.0f); }, 0x1.1745d2p+0},
        Case{"coin level 1 tier 1", [] { return F::ItemCoin(1, 1.0f); }, 6.0},
        Case{"coin level 2 tier 2.5", [] { return F::ItemCoin(2, 2.5f); }, 82.5},
        Case{"coin level 3 tier 4", [] { return F::ItemCoin(3, 4.0f); }, 726.0},
        Case{"coin level 7 tier 4", [] { return F::ItemCoin(7, 4.0f); }, 664335.375},
        Case{"coin paid with multiplier 1.3f", [] { return F::ItemCoinPaid(6.0, 1.3f); }, 6.0 * double(1.3f)},
        Case{"more-coin reward", [] { return F::MoreCoinReward(33.0); }, 1980.0},
        // 4: 3.2f^n in float.
        Case{"strength pickaxe 0", [] { return F::StrengthPerDig(0); }, 1.0},
        Case{"strength pickaxe 1", [] { return F::StrengthPerDig(1); }, 0x1.99999ap+1},
        Case{"strength pickaxe 2", [] { return F::StrengthPerDig(2); }, 0x1.47ae16p+3},
        Case{"strength pickaxe 3", [] { return F::StrengthPerDig(3); }, 0x1.0624dep+5},
        Case{"strength pickaxe 7", [] { return F::StrengthPerDig(7); }, 0x1.ad7f2cp+11},
        // 5: the first pickaxe is free, the second costs 25.
        Case{"price pickaxe 0", [] { return F::WeaponPrice(0); }, 0.0},
        Case{"price pickaxe 1", [] { return F::WeaponPrice(1); }, 25.0},
        Case{"price pickaxe 2", [] { return F::WeaponPrice(2); }, 137.5},
        Case{"price pickaxe 4", [] { return F::WeaponPrice(4); }, 4159.375},
        Case{"price pickaxe 6", [] { return F::WeaponPrice(6); }, 125821.09375},
        Case{"price pickaxe 7", [] { return F::WeaponPrice(7); }, 692016.0},
        // 6
        Case{"price aura 0", [] { return F::AuraPrice(0); }, 500.0},
        Case{"price aura 2", [] { return F::AuraPrice(2); }, 98000.0},
        Case{"price aura 4", [] { return F::AuraPrice(4); }, 19208000.0},
        // 7: all double.
        Case{"rebirth level 1", [] { return F::RebirthStrength(14000.0, 21.0, 1); }, 14000.0},
        Case{"rebirth level 3", [] { return F::RebirthStrength(14000.0, 21.0, 3); }, 6174000.0},
        // 8: base + L * 0.3f in float: 1 + 0.3f rounds below 1.3f.
        Case{"rebirth strength multi L1", [] { return double(F::RebirthStrengthMulti(1.0f, 1)); }, 1.5},
        Case{"rebirth coin multi L1", [] { return double(F::RebirthCoinMulti(1.0f, 1)); }, 0x1.4ccccCp+0},
        Case{"rebirth coin multi L2", [] { return double(F::RebirthCoinMulti(1.0f, 2)); }, 0x1.99999ap+0},
        // 9 and 10: the float growth widened, then the double power.
        Case{"bag price capacity 3", [] { return F::BagUpgradePrice(40.0, 4.0f, 3); }, 40.0},
        Case{"bag price capacity 5", [] { return F::BagUpgradePrice(40.0, 4.0f, 5); }, 640.0},
        Case{"speed price level 2", [] { return F::SpeedUpgradePrice(60.0, 3.5f, 2); }, 210.0},
        Case{"speed price level 3", [] { return F::SpeedUpgradePrice(60.0, 3.5f, 3); }, 735.0},
        Case{"speed price growth 3.3f is widened", [] { return F::SpeedUpgradePrice(60.0, 3.3f, 2); },
             60.0 * double(3.3f)},
        // 11: double products left to right; the float factors are widened, not multiplied in float.
        Case{"hit: 1.5 x pickaxe 1 x aura 2",
             [] { return F::StrengthPerHit(F::StrengthPerDig(1), 1.5, 1.0f, 2.0f); },
             0x1.99999ap+1 * 1.5 * 2.0},
        Case{"hit: multipliers 1.3f and 1.1f", [] { return F::StrengthPerHit(3.0, 1.0, 1.3f, 1.1f); },
             3.0 * 1.0 * double(1.3f) * double(1.1f)}));

}  // namespace

/*
 * Pins the exact text that the number, time and sentence helpers produce, using tables of inputs
 * and expected strings. The tables lean on the edges: floor against rounding, the doubles on both
 * sides of a suffix change, infinities and NaN. The decimal separator is state shared by later
 * calls to Format, so the test that changes it also sets it back.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <Game/Config/UtilsNumber.h>
#include <Game/Config/UtilsString.h>

namespace {

using Game::UtilsNumber;

struct Case {
    double value;
    const char* text;
};

TEST(UtilsNumberFormat, ShortTextCutsDigitsAndAddsTheSuffix) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Three significant digits are kept from 1000 up: 12345 is 12.345 thousand and is cut to
    // 12.3K, while 1005 is 1.005, cut to 1.00, and loses its zeros to become 1K. Negative zero is
    // listed because ordinary number printing would show its sign.
    const Case cases[] = {
        // below 1000: the floor, negatives included
        {0, "0"},
        {-0.0, "0"},
        {0.7, "0"},
        {999.9, "999"},
        {999.99, "999"},
        {-1.5, "-2"},
        {-0.5, "-1"},
        // the examples and the three digit widths
        {1000, "1K"},
        {1500, "1.5K"},
        {1999, "1.99K"},
        {12345, "12.3K"},
        {123456, "123K"},
        {999999, "999K"},
        {1e6, "1M"},
        {2.5e12, "2.5T"},
        {10500, "10.5K"},
        {100500, "100K"},
        // cut, never rounded up, and trailing zeros dropped
        {1995, "1.99K"},
        {19950, "19.9K"},
        {199500, "199K"},
        {1005, "1K"},
        {1050, "1.05K"},
        {10050, "10K"},
        // decimal digits that a binary division would lose
        {1150, "1.15K"},
        {2300, "2.3K"},
        {4100, "4.1K"},
        {1.15e6, "1.15M"},
        // the last suffix and beyond
        {1e63, "1Vg"},
        {1e65, "100Vg"},
        {1e66, "999Vg"},
        {1e300, "999Vg"},
        {kInf, "999Vg"},
        // large negatives stay below 1000: the floor, no suffix
        {-1000, "-1000"},
        {-1500.5, "-1501"},
        {-2.5e12, "-2500000000000"},
        {-kInf, "-inf"},
        // no number
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilsNumber::Format(c.value), c.text) << c.value;
}

TEST(UtilsNumberFormat, EverySuffixStartsAtItsPowerOfAThousand) {
    // Starts at 1, since index 0 belongs to values below 1000 and has no lower neighbour.
    for (std::size_t i = 1; i < UtilsNumber::Suffixes.size(); ++i) {
        // Parsing the decimal text gives the double nearest to the power, whereas repeated
        // multiplication could drift by a last bit and miss the boundary.
        const double start = std::stod("1e" + std::to_string(3 * i));
        // The largest double below the boundary must still use the previous suffix: just under 1e6
        // reads 999K, not 1M or 1000K.
        const double below = std::nextafter(start, 0.0);
        EXPECT_EQ(UtilsNumber::Format(start), "1" + std::string(UtilsNumber::Suffixes[i])) << i;
        EXPECT_EQ(UtilsNumber::Format(below), "999" + std::string(UtilsNumber::Suffixes[i - 1])) << i;
    }
    EXPECT_EQ(UtilsNumber::MAX_NUMBER, 1e63);
    EXPECT_EQ(UtilsNumber::Suffixes.back(), "Vg");
}

TEST(UtilsNumberFormat, UsesTheCultureDecimalSeparator) {
    UtilsNumber::SetDecimalSeparator(",");
    EXPECT_EQ(UtilsNumber::Format(1500), "1,5K");
    EXPECT_EQ(UtilsNumber::Format(12345), "12,3K");
    EXPECT_EQ(UtilsNumber::Format(2000), "2K");
    // Restores the point, as other tests in the same process expect it.
    UtilsNumber::SetDecimalSeparator(".");
    EXPECT_EQ(UtilsNumber::Format(1500), "1.5K");
}

// Seconds are floored and hours appear from 3600 on. The cap starts at 360000, which is 100 hours,
// and then shows whole hours: 1e9 / 3600 is 277777.8, giving 277777h+. Negative times and NaN read
// as zero.
TEST(UtilsNumberFormatTime, MinutesHoursAndTheHundredHourCap) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},         {59.9f, "00:59"},         {61, "01:01"},
        {3599.9f, "59:59"},   {3600, "01:00:00"},       {3661, "01:01:01"},
        {359999, "99:59:59"}, {360000, "100h+"},        {1e9f, "277777h+"},
        {-5, "00:00"},        {std::nanf(""), "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(UtilsNumber::FormatTime(c.seconds), c.text) << c.seconds;
}

// A capital gets a space unless it comes first or already follows one, so runs of capitals are
// split too. Text of nothing but white space becomes empty, yet a leading space before a word is
// kept.
TEST(UtilsStringAddSpaces, SpaceBeforeUpperCaseLettersThatNeedOne) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"MyItemName", "My Item Name"},
        {"Already Spaced", "Already Spaced"},
        {"ABC", "A B C"},
        {"aB", "a B"},
        {"lower", "lower"},
        {"", ""},
        {"   ", ""},
        {"\t\n", ""},
        {" Lead", " Lead"},
    };
    for (const auto& c : cases) EXPECT_EQ(Game::UtilsString::AddSpacesToSentence(c.in), c.out) << c.in;
}

}  // namespace

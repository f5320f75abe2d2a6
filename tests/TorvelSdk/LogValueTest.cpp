// Query building: one value per key, key forms, and the errors that stop a report.
#include <locale>

#include <gtest/gtest.h>

#include <TorvelSdk/LogValue.h>

using namespace TorvelSdk;

TEST(BuildQuery, OneValuePerKeyKeepingTheFirstPlace) {
    EXPECT_EQ(BuildQuery({"a", 1, "b", 2, "a", 3}), "a=_i3&b=_i2");
    EXPECT_EQ(BuildQuery({}), "");
    // keys: text as it is, numbers in invariant form, a missing key as ""
    EXPECT_EQ(BuildQuery({"k y", 1, 7, 2, 1.5, 3, LogValue(), 4, 1.5f, 5}), "k y=_i1&7=_i2&1.5=_i5&=_i4");
}

TEST(BuildQuery, ErrorsStopTheReport) {
    EXPECT_THROW(BuildQuery({"a"}), std::invalid_argument);
    EXPECT_THROW(BuildQuery({"a", LogValue()}), std::invalid_argument);
    EXPECT_THROW(BuildQuery({std::vector<int32_t>{1}, 1}), std::invalid_argument);
}

TEST(BuildQuery, NumbersIgnoreTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string query = BuildQuery({"f", 1.25f, "d", 2.5, "D", std::vector<double>{0.5}});
    std::locale::global(previous);
    EXPECT_EQ(query, "f=_f1.25&d=_d2.5&D=_D0.5");
}

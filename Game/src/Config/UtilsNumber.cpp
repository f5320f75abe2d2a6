/*
 * Turns numbers into short display text: amounts with suffixes, durations and plain floats. Format
 * sends values from 1000 upwards to FormatLarge, which cuts digits off and does not round. The
 * decimal separator is one process-wide setting shared by the amount and float output.
 */
#include <Game/Config/UtilsNumber.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace Game {

namespace {

// A function-local static, so it is built on first use and is ready even for calls made during
// static initialisation.
std::string& Separator() {
    static std::string separator = ".";
    return separator;
}

std::string Capped() {
    return fmt::format("999{}", UtilsNumber::Suffixes.back());
}

// Size 1000 and more. The digits come from the shortest decimal text of the value, so a value such as
// 1150 (1.149999... after a binary division) keeps its hundredths and reads "1.15K", not "1.14K".
std::string FormatLarge(double value) {
    // Infinity has no exponent in its text, so the parsing below could not handle it.
    if (std::isinf(value)) return Capped();
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits.push_back(c);

    // Each suffix covers three powers of ten. 12500 is "1.25e+04": exponent 4 gives index 1, two
    // whole digits and one decimal, so "12.5" plus the suffix.
    const std::size_t index = static_cast<std::size_t>(exponent / 3);
    if (index >= UtilsNumber::Suffixes.size()) return Capped();
    const std::size_t whole = static_cast<std::size_t>(exponent % 3) + 1;  // digits before the separator
    const std::size_t decimals = 3 - whole;                                // "0", "0.#", "0.##"
    // Short texts are padded: 1000 yields the single digit "1", which becomes "100" so that both
    // substr calls have enough to take.
    digits.resize(std::max(digits.size(), whole + decimals), '0');

    std::string out = digits.substr(0, whole);
    std::string fraction = digits.substr(whole, decimals);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += Separator() + fraction;
    out += UtilsNumber::Suffixes[index];
    return out;
}

}  // namespace

std::string UtilsNumber::Format(double value) {
    if (std::isnan(value)) return "0";
    if (value < 1000.0) {  // negatives of any size included: the floor, no suffix
        // Rounds down, so 999.9 shows as "999" and -0.5 as "-1".
        const double whole = std::floor(value);
        return fmt::format("{:.0f}", whole == 0.0 ? 0.0 : whole);  // no "-0"
    }
    return FormatLarge(value);
}

std::string UtilsNumber::FormatTime(float seconds) {
    double total = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;  // NaN too
    // Brings infinity down to a finite number, so the hours below print as digits.
    total = std::min(total, static_cast<double>(std::numeric_limits<float>::max()));
    const double hours = std::trunc(total / 3600.0);
    // 360000 seconds gives "100h+"; minutes and seconds are dropped from there on.
    if (hours >= 100.0) return fmt::format("{:.0f}h+", hours);
    const double rest = total - hours * 3600.0;
    const auto h = static_cast<int64_t>(hours);
    const auto m = static_cast<int64_t>(std::trunc(rest / 60.0));
    const auto s = static_cast<int64_t>(std::trunc(rest - static_cast<double>(m) * 60.0));
    // 65 seconds reads "01:05", and 3725 seconds reads "01:02:05".
    if (h == 0) return fmt::format("{:02}:{:02}", m, s);
    return fmt::format("{:02}:{:02}:{:02}", h, m, s);
}

const std::string& UtilsNumber::DecimalSeparator() {
    return Separator();
}

void UtilsNumber::SetDecimalSeparator(std::string separator) {
    Separator() = std::move(separator);
}

std::string UtilsNumber::FormatFloat(float value) {
    std::string text = fmt::format("{:.7g}", static_cast<double>(value));
    // fmt writes a dot here whatever the locale, and at most one, so a single replacement is
    // enough.
    if (const std::size_t dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, Separator());
    return text;
}

}  // namespace Game

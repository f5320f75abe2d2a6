#pragma once
// The game's short number text (prices, balances, strength, hit points, rewards) and its time text.
#include <array>
#include <string>
#include <string_view>

namespace Game {

class UtilsNumber {
public:
    UtilsNumber() = delete;

    // Index i is the suffix of 1000^i.
    static constexpr std::array<std::string_view, 22> Suffixes = {
        "",   "K",  "M",  "B",  "T",   "Qa",  "Qi",  "Sx",  "Sp",  "Oc",  "No",
        "Dc", "Ud", "Dd", "Td", "Qad", "Qid", "Sxd", "Spd", "Ocd", "Nod", "Vg"};
    // The value of the last suffix.
    static constexpr double MAX_NUMBER = 1e63;

    // At most three significant digits and a suffix: below 1000 the floor ("999", "-2", "-1501"; every
    // negative, however large, keeps all its whole digits and no suffix); from 1000 on the digits are
    // cut, never rounded up ("1.99K", "12.3K", "123K"); 1000 Vg and more (and +infinity) show "999Vg".
    // NaN shows "0".
    static std::string Format(double value);

    // "mm:ss" below an hour, "hh:mm:ss" below 100 hours, else "<hours>h+"; negative counts as 0.
    static std::string FormatTime(float seconds);

    // A float's default text: the general form with 7 significant digits and the culture's separator
    // (1 + 3 x 0.3f reads "1.9", not its shortest round-trip form "1.9000001"; 5.5 reads "5.5", 2 "2").
    static std::string FormatFloat(float value);
    // The culture's decimal separator ("." unless set).
    static const std::string& DecimalSeparator();
    static void SetDecimalSeparator(std::string separator);
};

}  // namespace Game

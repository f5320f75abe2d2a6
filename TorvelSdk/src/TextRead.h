#pragma once
// Reading texts the same on every device: strict numbers (the whole text must be the number, C
// locale) and ASCII lower case (never the device's culture).
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace TorvelSdk::Detail {

template <class T>
std::optional<T> ReadNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace TorvelSdk::Detail

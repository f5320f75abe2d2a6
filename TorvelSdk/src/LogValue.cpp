/*
 * Turns logging values into text in two forms: a tagged wire form for query strings and a plain
 * form for keys and bare values. Both visit the variant held by a LogValue and share the same
 * number and list formatting, so they differ in type tags, in escaping and in how an unset value
 * is treated. BuildQuery joins the two, sending keys through KeyText and values through WireForm.
 */
#include <TorvelSdk/LogValue.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include <Engine/Platform/Http.h>

namespace TorvelSdk {

namespace {

template <class F>
std::string ShortestText(F v) {
    // Without a precision, to_chars writes the shortest digits that read back to the same value,
    // whatever the locale. The overload follows F, so 0.1f becomes 0.1 and not the longer digits
    // of its double. No float or double needs more than 24 characters this way.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string ItemText(int32_t v) {
    return std::to_string(v);
}
std::string ItemText(int64_t v) {
    return std::to_string(v);
}
std::string ItemText(float v) {
    return NumberText(v);
}
std::string ItemText(double v) {
    return NumberText(v);
}
std::string ItemText(bool v) {
    return v ? "True" : "False";
}

template <class T>
std::string Joined(const std::vector<T>& items, bool escapeText) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ';';
        // Only text items can be escaped. The cast in the other branch turns a vector<bool>
        // element, which a library may hand out as a proxy, into a real bool so that the right
        // ItemText is chosen.
        if constexpr (std::is_same_v<T, std::string>)
            out += escapeText ? Engine::FormEscape(items[i]) : items[i];
        else
            out += ItemText(static_cast<T>(items[i]));
    }
    return out;
}

}  // namespace

std::string NumberText(float v) {
    return ShortestText(v);
}
std::string NumberText(double v) {
    return ShortestText(v);
}

// A lower-case tag marks a single value and an upper-case tag a list: int32 5 gives _i5, the int32
// list 1, 2 gives _I1;2 and true gives _bTrue. A single text carries no tag. An unset value gives
// nullopt, which is distinct from an empty text.
std::optional<std::string> WireForm(const LogValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return std::nullopt;
            else if constexpr (std::is_same_v<T, int32_t>)
                return "_i" + ItemText(v);
            else if constexpr (std::is_same_v<T, int64_t>)
                return "_l" + ItemText(v);
            else if constexpr (std::is_same_v<T, float>)
                return "_f" + ItemText(v);
            else if constexpr (std::is_same_v<T, double>)
                return "_d" + ItemText(v);
            else if constexpr (std::is_same_v<T, bool>)
                return "_b" + ItemText(v);
            else if constexpr (std::is_same_v<T, std::string>)
                return Engine::FormEscape(v);
            else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
                return "_I" + Joined(v, true);
            else if constexpr (std::is_same_v<T, std::vector<int64_t>>)
                return "_L" + Joined(v, true);
            else if constexpr (std::is_same_v<T, std::vector<float>>)
                return "_F" + Joined(v, true);
            else if constexpr (std::is_same_v<T, std::vector<double>>)
                return "_D" + Joined(v, true);
            else if constexpr (std::is_same_v<T, std::vector<bool>>)
                return "_B" + Joined(v, true);
            else
                return "_S" + Joined(v, true);
        },
        value.Get());
}

std::string PlainText(const LogValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_arithmetic_v<T>)
                return ItemText(v);
            else
                return Joined(v, false);
        },
        value.Get());
}

// Only the type is tested here; the text itself comes from PlainText. A bool counts as arithmetic
// and passes, an unset key becomes empty text, and a list throws.
std::string KeyText(const LogValue& key) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::string> ||
                          std::is_arithmetic_v<T>)
                return PlainText(key);
            else
                throw std::invalid_argument("a key must be a text or a number");
        },
        key.Get());
}

std::string BuildQuery(const KeyValues& keyValues) {
    // Items alternate between key and value, so an odd count is refused before any pair is built.
    if (keyValues.size() % 2 != 0)
        throw std::invalid_argument(fmt::format("odd number of items in keyValues ({})", keyValues.size()));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < keyValues.size(); i += 2) {
        std::string key = KeyText(keyValues[i]);
        std::optional<std::string> wire = WireForm(keyValues[i + 1]);
        if (!wire) throw std::invalid_argument(fmt::format("missing value for the key \"{}\"", key));
        // A repeated key takes the later value but keeps its first position: a=1, b=2, a=3 as
        // int32 gives a=_i3&b=_i2.
        auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == key; });
        if (same != pairs.end())
            same->second = std::move(*wire);
        else
            pairs.emplace_back(std::move(key), std::move(*wire));
    }
    std::string query;
    for (const auto& [key, wire] : pairs) {
        if (!query.empty()) query += '&';
        query += key;
        query += '=';
        query += wire;
    }
    return query;
}

}  // namespace TorvelSdk

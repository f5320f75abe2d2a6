/*
 * Copies a label format to the output in one pass from left to right and replaces its placeholders
 * with numbers from the argument list. With 5 and 7, "{0:00}:{1:00}" becomes "05:07".
 */
#include "CompositeFormat.h"

#include <charconv>

#include <fmt/format.h>

namespace Game::Detail {

std::string FormatComposite(std::string_view format, std::initializer_list<int64_t> args) {
    std::string out;
    out.reserve(format.size() + 8);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and no
        // argument is used.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        // A lone closing brace and an opening one without a partner both end up as npos and are
        // copied as plain characters.
        const std::size_t close = c == '{' ? format.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::string_view inner = format.substr(i + 1, close - i - 1);
        const std::size_t colon = inner.find(':');
        const std::string_view index = inner.substr(0, colon);
        const std::string_view padding =
            colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1);
        std::size_t n = 0;
        const auto parsed = std::from_chars(index.data(), index.data() + index.size(), n);
        const bool zeros = padding.find_first_not_of('0') == std::string_view::npos;
        // The whole index must parse, so "1a" and "-1" are refused, as is padding with anything
        // but zeros.
        if (index.empty() || parsed.ec != std::errc{} || parsed.ptr != index.data() + index.size() ||
            n >= args.size() || !zeros) {
            out.append(format.substr(i, close - i + 1));
        } else {
            const int64_t value = *(args.begin() + n);
            // A minus sign counts towards the width: -5 padded to three gives "-05".
            out += fmt::format("{:0{}}", value, padding.size());
        }
        i = close + 1;
    }
    return out;
}

}  // namespace Game::Detail

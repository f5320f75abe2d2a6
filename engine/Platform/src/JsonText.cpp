/*
 * Scans the text for bracket depth first, so input nested past the limit is turned away before the
 * JSON parser builds anything from it.
 */
#include <Engine/Platform/JsonText.h>

#include <fmt/format.h>

namespace Engine::Json {

// Stops at the first level past the limit: with limit 2, "[[[" returns 3 and the rest goes unread.
// Brackets inside strings do not count.
std::size_t NestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> ParseBounded(std::string_view text, std::size_t maxDepth, std::string* error) {
    if (NestingDepth(text, maxDepth) > maxDepth) {
        if (error) *error = fmt::format("nested deeper than {} levels", maxDepth);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Engine::Json

#pragma once
// Parsing JSON that comes from outside (files, servers) with a bound on its nesting: the parser itself
// copes with any depth, but the tree it builds is later walked recursively (written back, compared,
// converted), and a value nested tens of thousands deep overflows the stack there.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine::Json {

// Far deeper than any data the game, the kit or their servers write, far shallower than a stack limit.
inline constexpr std::size_t kMaxDepth = 64;

// How deep lists and objects nest in `text` (0 for a bare number or text), counting stops past
// `limit`. Strings are skipped, so brackets inside them do not count; malformed text gives a number
// that the parse then refuses anyway.
std::size_t NestingDepth(std::string_view text, std::size_t limit = kMaxDepth);

// The value, or nothing when the text is not JSON or nests deeper than `maxDepth`; `error` gets why.
std::optional<nlohmann::json> ParseBounded(std::string_view text, std::size_t maxDepth = kMaxDepth,
                                           std::string* error = nullptr);

}  // namespace Engine::Json

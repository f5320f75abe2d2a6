#pragma once
// UTF-8 and UTF-16 conversions of the save form. Invalid input becomes U+FFFD, one per maximal subpart
// (the Unicode recommendation), so a bad byte never swallows the valid text after it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Ketterbol::Data::Utf {

struct Sanitized {
    std::optional<std::string> text;  // set only when the input had to change
    std::size_t utf16Units = 0;       // of the (sanitised) text
};

// For writing: an encoded surrogate (ED A0..BF xx) counts as one lone surrogate, one U+FFFD.
Sanitized SanitizeUtf8(std::string_view in);
// For reading stored bytes.
std::string DecodeUtf8(std::string_view in);
// Little-endian code units; a lone surrogate becomes U+FFFD.
std::string DecodeUtf16Le(std::span<const uint8_t> in);

}  // namespace Ketterbol::Data::Utf

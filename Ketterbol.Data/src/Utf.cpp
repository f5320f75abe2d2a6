/*
 * Turns stored or in-memory text into valid UTF-8, one code point at a time: Next decodes, Decode
 * loops and keeps the tallies, and Append encodes the result. The UTF-16 path pairs units itself
 * and shares only Append. Both paths replace lone surrogates beforehand, because Append encodes
 * whatever it is given.
 */
#include "Utf.h"

namespace Ketterbol::Data::Utf {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+20AC takes the three-byte branch and comes out as E2 82 AC.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point at in[i]; `len` is the bytes it used. Invalid input gives U+FFFD over the
// maximal subpart. With surrogateAsOne an encoded surrogate gives one U+FFFD over its three bytes.
char32_t Next(std::string_view in, std::size_t i, bool surrogateAsOne, std::size_t& len) {
    const auto b0 = static_cast<uint8_t>(in[i]);
    len = 1;
    if (b0 < 0x80) return b0;
    int need;
    // These bounds are narrowed for the first continuation byte only, to shut out overlong forms
    // (E0, F0), encoded surrogates (ED) and values above U+10FFFF (F4).
    uint8_t lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED && !surrogateAsOne) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 1; k <= need; ++k) {
        if (i + k >= in.size()) return kReplacement;
        const auto b = static_cast<uint8_t>(in[i + k]);
        if (b < lo || b > hi) return kReplacement;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        // Grows only after a byte is accepted, so an error covers just the good prefix: E2 82 41
        // gives one U+FFFD over two bytes, and the 41 is decoded next as "A".
        len = static_cast<std::size_t>(k) + 1;
    }
    // Reached only with surrogateAsOne: ED A0 80 yields D800 and is replaced once with len 3.
    // Without it, ED already fails at A0 and the three bytes give three U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDFFF) return kReplacement;
    return cp;
}

std::string Decode(std::string_view in, bool surrogateAsOne, std::size_t* units, bool* changed) {
    std::string out;
    out.reserve(in.size());
    std::size_t u = 0;
    bool diff = false;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t len;
        const char32_t cp = Next(in, i, surrogateAsOne, len);
        // A U+FFFD that was already spelled out in the input is not a change.
        if (cp == kReplacement && in.substr(i, len) != "\xEF\xBF\xBD") diff = true;
        Append(out, cp);
        u += cp >= 0x10000 ? 2 : 1;
        i += len;
    }
    if (units) *units = u;
    if (changed) *changed = diff;
    return out;
}

}  // namespace

Sanitized SanitizeUtf8(std::string_view in) {
    Sanitized s;
    bool changed = false;
    std::string out = Decode(in, true, &s.utf16Units, &changed);
    if (changed) s.text = std::move(out);
    return s;
}

std::string DecodeUtf8(std::string_view in) {
    return Decode(in, false, nullptr, nullptr);
}

std::string DecodeUtf16Le(std::span<const uint8_t> in) {
    std::string out;
    out.reserve(in.size());
    // An odd last byte is left out, so unit never reads past the span.
    const std::size_t n = in.size() / 2;
    auto unit = [&](std::size_t i) { return static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8)); };
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
            const char16_t d = unit(i + 1);
            if (d >= 0xDC00 && d <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                Append(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (d - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate without its low one is replaced alone; the unit after it gets its own
        // turn.
        Append(out, (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
    }
    return out;
}

}  // namespace Ketterbol::Data::Utf

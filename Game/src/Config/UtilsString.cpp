/*
 * Splits joined words for display by putting a space before capital letters; blank text becomes
 * empty.
 */
#include <Game/Config/UtilsString.h>

#include <algorithm>

namespace Game {

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::string UtilsString::AddSpacesToSentence(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), IsBlank)) return {};
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only A to Z count. "GoldOre" becomes "Gold Ore", and "OGSkin" becomes "O G Skin".
        if (i > 0 && c >= 'A' && c <= 'Z' && text[i - 1] != ' ') out.push_back(' ');
        out.push_back(c);
    }
    return out;
}

}  // namespace Game

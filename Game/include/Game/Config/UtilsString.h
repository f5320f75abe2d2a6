#pragma once
#include <string>
#include <string_view>

namespace Game {

class UtilsString {
public:
    UtilsString() = delete;

    // "MyItemName" -> "My Item Name": a space before every upper-case letter that is not first and does
    // not follow a space. Empty or blank text gives "". Letters are ASCII; other bytes are kept as they are.
    static std::string AddSpacesToSentence(std::string_view text);
};

}  // namespace Game

#pragma once
// Editor-set label formats such as "Ends in {0:00}:{1:00}" filled with whole numbers. "{n}" is the
// number, "{n:000}" pads it with zeros to that many digits, "{{" and "}}" are braces. A placeholder
// that is malformed or names a missing argument is kept as written, so a typo shows instead of failing.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Game::Detail {

std::string FormatComposite(std::string_view format, std::initializer_list<int64_t> args);

}  // namespace Game::Detail

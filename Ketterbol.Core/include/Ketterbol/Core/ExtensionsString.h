#pragma once
// Rich-text markup for labels; every result is a new text.
#include <string>
#include <string_view>

#include <Engine/Math/Color.h>

namespace Ketterbol::Core::ExtensionsString {

// color is the hexadecimal code without '#'.
std::string SetColor(std::string_view text, std::string_view color);
std::string SetColor(std::string_view text, const Engine::Color& color);
std::string SetSize(std::string_view text, int size);
std::string ToBold(std::string_view text);
std::string ToItalic(std::string_view text);

// "#RRGGBBAA": each channel times 255, rounded half to even, limited to 0..255.
std::string ToHtmlStringRgba(const Engine::Color& color);

}  // namespace Ketterbol::Core::ExtensionsString

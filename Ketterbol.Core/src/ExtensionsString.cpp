/*
 * Wraps text in rich-text tags; the text goes in unescaped, so calls can be nested.
 */
#include <Ketterbol/Core/ExtensionsString.h>

#include <fmt/format.h>

namespace Ketterbol::Core::ExtensionsString {

// The # is added here, so the caller passes ff0000 rather than #ff0000.
std::string SetColor(std::string_view text, std::string_view color) {
    return fmt::format("<color=#{}>{}</color>", color, text);
}

std::string SetColor(std::string_view text, const Engine::Color& color) {
    // ToHtmlStringRgba already supplies the #, so this format has none, unlike the overload above.
    return fmt::format("<color={}>{}</color>", ToHtmlStringRgba(color), text);
}

std::string SetSize(std::string_view text, int size) {
    return fmt::format("<size={}>{}</size>", size, text);
}
std::string ToBold(std::string_view text) {
    return fmt::format("<b>{}</b>", text);
}
std::string ToItalic(std::string_view text) {
    return fmt::format("<i>{}</i>", text);
}

std::string ToHtmlStringRgba(const Engine::Color& color) {
    return fmt::format("#{}", Engine::ColorUtility::ToHtmlStringRGBA(color));
}

}  // namespace Ketterbol::Core::ExtensionsString

/*
 * Writes log lines, optionally wrapped in colour tags, and gives each distinct header a colour
 * that stays the same during a run. Headed asks HeaderColor for the colour, which keeps its
 * assignments in a service of the current runtime. The log methods return before any formatting
 * unless this is a development build.
 */
#include <Ketterbol/Core/KtDebug.h>

#include <fmt/format.h>

#include <Engine/Core/Runtime.h>

namespace Ketterbol::Core {

namespace {
// Splits a 0xRRGGBB value into channels from 0 to 1 with full alpha: 0xFFA500 gives 1, 165 / 255
// (about 0.647) and 0.
constexpr Engine::Color Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}
// The colours headers got in this run.
struct HeaderColorState {
    // The transparent comparator lets a string_view be looked up without building a string first.
    std::map<std::string, Engine::Color, std::less<>> dict;
    int32_t count = 0;
};
}  // namespace

const std::array<Engine::Color, 9> KtDebug::HeaderColors = {
    Hex(0xDC3132), Hex(0xFFA500), Hex(0xFFEB04), Hex(0x32CD32), Hex(0x00BFFF),
    Hex(0x9370DB), Hex(0xFF69B4), Hex(0x00FFFF), Hex(0xFFFFFF),
};
Engine::Color KtDebug::HeaderColor(std::string_view header, std::optional<Engine::Color> headerColor) {
    // An explicit colour is neither stored nor counted, so it does not affect what the header gets
    // later.
    if (headerColor) return *headerColor;
    Engine::Runtime* rt = Engine::Runtime::TryCurrent();
    if (!rt) return HeaderColors[0];  // nothing to remember it in outside a run
    HeaderColorState& state = rt->Service<HeaderColorState>();
    if (auto it = state.dict.find(header); it != state.dict.end()) return it->second;
    // Colours are handed out in order and wrap round, so the tenth new header shares the first
    // one's colour. The 9 must match the length of HeaderColors.
    const Engine::Color c = HeaderColors[static_cast<std::size_t>(state.count % 9)];
    state.dict.emplace(std::string(header), c);
    ++state.count;
    return c;
}

void KtDebug::Plain(Engine::LogLevel level, std::string_view message, std::optional<Engine::Color> color) {
    if constexpr (!Engine::kDevelopmentBuild) return;
    // Without a colour the message goes out unchanged, with no tags.
    if (!color) return Engine::Log::Write(level, message);
    Engine::Log::Write(
        level, fmt::format("<color=#{}>{}</color>", Engine::ColorUtility::ToHtmlStringRGB(*color), message));
}

void KtDebug::Headed(Engine::LogLevel level, std::string_view header, std::string_view message,
                     std::optional<Engine::Color> headerColor) {
    if constexpr (!Engine::kDevelopmentBuild) return;
    const Engine::Color c = HeaderColor(header, headerColor);
    Engine::Log::Write(level, fmt::format("[<color=#{}>{}</color>] {}",
                                          Engine::ColorUtility::ToHtmlStringRGB(c), header, message));
}

void KtDebug::LogException(const std::exception_ptr& exception, std::string_view context) {
    if constexpr (!Engine::kDevelopmentBuild) return;
    Engine::Log::Exception(exception, context);
}

}  // namespace Ketterbol::Core

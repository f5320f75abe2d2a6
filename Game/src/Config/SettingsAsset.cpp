/*
 * Gives settings loading its two failure paths: an unreadable file throws a ContentError with an
 * empty path, while a missing asset can merely be logged.
 */
#include <Game/Config/SettingsAsset.h>

#include <utility>

#include <Engine/Core/Log.h>
#include <Engine/Platform/Paths.h>

namespace Game::Detail {

std::string ReadWholeFile(const std::filesystem::path& file) {
    auto text = Engine::Paths::ReadFile(file);
    if (!text) throw Json::ContentError({}, "cannot read " + file.string());
    return std::move(*text);
}

void ReportMissingSettings(const std::string& resourcePath) {
    Engine::Log::Error("Settings asset \"{}\" is missing or unreadable; using class defaults", resourcePath);
}

}  // namespace Game::Detail

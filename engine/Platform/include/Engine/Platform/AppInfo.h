#pragma once
// The application's version text and identifier (package name).
//
// Both come from the build: the compile definitions KT_APP_VERSION and KT_APP_IDENTIFIER of
// engine_platform when given, else the fallbacks below. The front end or a test may set them for the
// current runtime (a new runtime starts from the build's values); reads work without a runtime too.
#include <string>
#include <string_view>

namespace Engine::AppInfo {

inline constexpr std::string_view kFallbackVersion = "1.0";
inline constexpr std::string_view kFallbackIdentifier = "com.ketterbol.delve";

// Main thread.
std::string Version();
std::string Identifier();
void SetVersion(std::string_view version);
void SetIdentifier(std::string_view identifier);

}  // namespace Engine::AppInfo

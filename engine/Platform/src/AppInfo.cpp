#include <Engine/Platform/AppInfo.h>

#include <optional>

namespace Engine::AppInfo {

namespace {

#ifdef KT_APP_VERSION
constexpr std::string_view kBuildVersion = KT_APP_VERSION;
#else
constexpr std::string_view kBuildVersion = kFallbackVersion;
#endif
#ifdef KT_APP_IDENTIFIER
constexpr std::string_view kBuildIdentifier = KT_APP_IDENTIFIER;
#else
constexpr std::string_view kBuildIdentifier = kFallbackIdentifier;
#endif

std::optional<std::string> g_version;
std::optional<std::string> g_identifier;

}  // namespace

std::string Version() {
    return g_version ? *g_version : std::string(kBuildVersion);
}
std::string Identifier() {
    return g_identifier ? *g_identifier : std::string(kBuildIdentifier);
}
void SetVersion(std::string_view version) {
    g_version = std::string(version);
}
void SetIdentifier(std::string_view identifier) {
    g_identifier = std::string(identifier);
}
void ResetForTests() {
    g_version.reset();
    g_identifier.reset();
}

}  // namespace Engine::AppInfo

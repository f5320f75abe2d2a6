/*
 * Answers the application's version and identifier from values fixed at build time, unless the
 * current runtime holds an override. Each field falls back separately, so setting one leaves the
 * other at its build value.
 */
#include <Engine/Platform/AppInfo.h>

#include <optional>

#include <Engine/Core/Runtime.h>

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

// What the front end or a test set for this run.
struct Overrides {
    // Unset and empty differ: a version set to "" is still an override, so Version() answers an
    // empty text, not the build value.
    std::optional<std::string> version;
    std::optional<std::string> identifier;
};

// Null when there is no runtime; both readers take null to mean that nothing is overridden.
const Overrides* Current() {
    const Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindService<Overrides>() : nullptr;
}

}  // namespace

std::string Version() {
    const Overrides* o = Current();
    return o && o->version ? *o->version : std::string(kBuildVersion);
}
std::string Identifier() {
    const Overrides* o = Current();
    return o && o->identifier ? *o->identifier : std::string(kBuildIdentifier);
}
void SetVersion(std::string_view version) {
    Runtime::Current().Service<Overrides>().version = std::string(version);
}
void SetIdentifier(std::string_view identifier) {
    Runtime::Current().Service<Overrides>().identifier = std::string(identifier);
}

}  // namespace Engine::AppInfo

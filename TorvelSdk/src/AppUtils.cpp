/*
 * Gives the wall-clock time and turns a dotted version text into one number. VersionCode does the
 * parsing and throws on bad text; VersionCodeOr1 and GetAppVersion log the error and return 1
 * instead.
 */
#include <TorvelSdk/AppUtils.h>

#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <Engine/Core/Log.h>
#include <Engine/Platform/AppInfo.h>

#include <TorvelSdk/Kit.h>

#include "TextRead.h"

namespace TorvelSdk {

namespace {

constexpr const char* kFormatError = "Version Code format invalid. You murst use format: 1.1, 1.2, 1.3, ...";

int32_t ParseInt(std::string_view text) {
    if (auto value = Detail::ReadNumber<int32_t>(text)) return *value;
    throw std::runtime_error("\"" + std::string(text) + "\" is not a whole number");
}

bool ReadsAsOne(std::string_view text) {
    // Unreadable text compares as not equal, so this gives false where ParseInt would throw.
    return Detail::ReadNumber<int32_t>(text) == 1;
}

}  // namespace

int64_t AppUtils::CurrentTimeMiliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t AppUtils::CurrentTimeSeconds() {
    return CurrentTimeMiliseconds() / 1000;
}

// The code is the second part of the text: "1.23" gives 23. A test group of 0 or more is added
// below it in thousands, so group 4 gives 23004; a negative group leaves 23.
int32_t AppUtils::VersionCode(std::string_view versionText, int32_t abTestId) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = versionText.find('.', start);
        parts.push_back(
            versionText.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 2 && !ReadsAsOne(parts[0])) throw std::runtime_error(kFormatError);
    // Reached by a text such as "1", which has no dot.
    if (parts.size() < 2) throw std::runtime_error("the version has no second part");
    const int64_t code = ParseInt(parts[1]);
    if (abTestId < 0) return static_cast<int32_t>(code);
    // Worked out in 64 bits so the range check sees the true value: 2147483 with group 647 just
    // fits, and with 648 it throws.
    const int64_t withTest = code * 1000 + abTestId;
    if (withTest > std::numeric_limits<int32_t>::max() || withTest < std::numeric_limits<int32_t>::min())
        throw std::runtime_error("the version code is too large for an A/B test group");
    return static_cast<int32_t>(withTest);
}

int32_t AppUtils::VersionCodeOr1(std::string_view versionText, int32_t abTestId) {
    try {
        return VersionCode(versionText, abTestId);
    } catch (const std::exception& e) {
        Engine::Log::Error("{}", e.what());
        return 1;
    }
}

int32_t AppUtils::GetAppVersion() {
    KitState& kit = Kit();
    // A negative value means not worked out yet. A failure is not stored, so the next call tries
    // again.
    if (kit.appVersion >= 0) return kit.appVersion;
    try {
        kit.appVersion = VersionCode(Engine::AppInfo::Version(), kit.abTestId);
        return kit.appVersion;
    } catch (const std::exception& e) {
        Engine::Log::Error("{}", e.what());
        return 1;
    }
}

}  // namespace TorvelSdk

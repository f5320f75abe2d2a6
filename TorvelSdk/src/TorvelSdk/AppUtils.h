#pragma once
// Clocks and the version code.
#include <cstdint>
#include <string_view>

namespace TorvelSdk {

class AppUtils {
public:
    // Milliseconds (seconds) from 1970-01-01 00:00 UTC to now, truncated.
    static int64_t CurrentTimeMiliseconds();
    static int64_t CurrentTimeSeconds();
    // The version code of the application's version text, cached after the first success; an invalid
    // text is logged and answers 1 without caching.
    static int32_t GetAppVersion();
    // The rules of GetAppVersion without the cache: "x.N" or "1.N..." gives N, or N*1000+abTestId when
    // abTestId >= 0; anything else throws std::runtime_error with the format message.
    static int32_t VersionCode(std::string_view versionText, int32_t abTestId);
    // The same, logging the error and answering 1.
    static int32_t VersionCodeOr1(std::string_view versionText, int32_t abTestId);
};

}  // namespace TorvelSdk

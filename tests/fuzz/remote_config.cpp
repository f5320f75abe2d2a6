// The remote configuration as fetched: every key's text, converted field by field, then the ad timings
// text decoded. Input: lines "key=text"; a record that reads has only finite, non-negative ad times.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <TorvelSdk/RemoteConfig.h>

#include "FuzzSupport.h"

namespace {

bool Time(float t) {
    return std::isfinite(t) && t >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    std::map<std::string, std::string> texts;
    std::string_view rest = Fuzz::Text(data, size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos)
            texts[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
    }
    TorvelSdk::RemoteConfig config;
    try {
        config = TorvelSdk::RemoteConfig::FromTexts(texts);
    } catch (const std::exception&) {
        return 0;  // a text that does not convert: the previous record stays
    }
    config.DecodeData();
    if (const auto& ads = config.adsConfig) {
        Fuzz::Check(Time(ads->timeStartToShowBanner) && Time(ads->timeStartToShowMREC) &&
                        Time(ads->timeStartToShowAppOpen) && Time(ads->timeBetweenShowBannerCollapsible) &&
                        Time(ads->timeStartToShowInter) && Time(ads->timeBetweenShowInter),
                    "ad times are finite and not negative");
        if (ads->listInterConfig)
            for (const auto& entry : *ads->listInterConfig)
                Fuzz::Check(Time(entry.timeStartShow) && Time(entry.timeBetween), "placement times too");
    }
    return 0;
}

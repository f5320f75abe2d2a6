/*
 * Stands in for an ad service by using timers and log lines instead of real ads. Load waits, then
 * FinishLoad marks the unit ready or reports no fill; Show uses up that readiness, reports the
 * display and the revenue, and reports the close after another wait. Views take the same load path
 * through the base's hooks. Outcomes go out through the notices of the format, and the options set
 * the delays, the revenue and which formats fill.
 */
#include <TorvelSdk/AdNetworkLocal.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/JsonText.h>
#include <Engine/Platform/Paths.h>
#include <Engine/Tween/Tweens.h>

namespace TorvelSdk {

namespace {

// The match is exact and case-sensitive: "INTER" gives Interstitial, "inter" gives nothing.
std::optional<AdFormat> FormatOfLabel(const std::string& label) {
    for (AdFormat format : kAllAdFormats)
        if (AdFormatLabel(format) == label) return format;
    return std::nullopt;
}

}  // namespace

// Values are settled in three layers: built-in defaults, then the settings file if it can be read,
// then the environment variable for the key.
LocalAdNetworkOptions LocalAdNetworkOptions::FromSettings() {
    LocalAdNetworkOptions o;
    const auto path = Engine::Paths::PersistentDataPath() / kSettingsFile;
    if (auto text = Engine::Paths::ReadFile(path)) {
        // A settings file a tester edits by hand: a bad value is logged and keeps its default.
        constexpr Engine::Json::Options kLenient{.keepBadFields = true};
        std::string why;
        if (std::optional<nlohmann::json> j =
                Engine::Json::ParseBounded(*text, Engine::Json::kMaxDepth, &why)) {
            try {
                Engine::Json::Fields f(*j, kSettingsFile, kLenient);
                f.Read("sdkKey", o.sdkKey);
                f.Read("initializeSeconds", o.initializeSeconds);
                f.Read("loadSeconds", o.loadSeconds);
                f.Read("showSeconds", o.showSeconds);
                f.Read("revenue", o.revenue);
                f.Read("networkName", o.networkName);
                std::vector<std::string> noFill;
                f.Read("noFill", noFill);
                // Only listed formats get an entry, and an unknown label is skipped. For example,
                // ["BANNER"] stores false for Banner and leaves the other formats filling.
                for (const auto& label : noFill)
                    if (auto format = FormatOfLabel(label)) o.fill[*format] = false;
                // Must follow the last Read, or keys still to be read would count as unread.
                f.WarnUnread();
            } catch (const Engine::Json::FieldError& e) {
                why = e.what();
            }
        }
        if (!why.empty()) {
            Engine::Log::Error("LocalAdNetwork: {} cannot be read ({}); default settings", path.string(),
                               why);
            // Fields read before the failure may already be set, so the whole record is reset
            // rather than left half from the file.
            o = LocalAdNetworkOptions{};
        }
    }
    // Runs after the reset above, so the variable's key holds even when the file is unreadable.
    if (const char* key = std::getenv(kKeyVariable)) o.sdkKey = key;
    return o;
}

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkOptions options) : options_(std::move(options)) {}

// The timer holds only a weak reference, so work due after the network is destroyed is dropped,
// and the lock keeps the network alive while the work runs. The network must be owned by a
// shared_ptr; otherwise the lock fails and nothing runs.
void LocalAdNetwork::After(float seconds, std::function<void(LocalAdNetwork&)> work) {
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    Engine::Tweens::DelayedCall(seconds, [weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

// A format without an entry fills; only a stored false refuses.
bool LocalAdNetwork::Fills(AdFormat format) const {
    auto it = options_.fill.find(format);
    return it == options_.fill.end() || it->second;
}

AdInfo LocalAdNetwork::Info(AdFormat format, const std::string& adUnit, const std::string& placement,
                            double revenue) const {
    return {adUnit, options_.networkName, placement, revenue, std::string(AdFormatLabel(format))};
}

void LocalAdNetwork::Initialize(std::function<void()> initialized) {
    // Only whether a key is set is written: the key itself is a credential.
    Engine::Log::Info("LocalAdNetwork: starting ({})", options_.sdkKey.empty() ? "no key set" : "key set");
    After(options_.initializeSeconds, [initialized = std::move(initialized)](LocalAdNetwork&) {
        if (initialized) initialized();
    });
}

// Whether the format fills is decided when the delay ends, not when the load is requested.
void LocalAdNetwork::Load(AdFormat format, const std::string& adUnit) {
    After(options_.loadSeconds, [format, adUnit](LocalAdNetwork& self) { self.FinishLoad(format, adUnit); });
}

void LocalAdNetwork::FinishLoad(AdFormat format, const std::string& adUnit) {
    AdNotices& n = Notices(format);
    if (Fills(format)) {
        // Set before the notice, so a loaded handler that calls Show at once finds the ad ready.
        SetReady(format, adUnit, true);
        if (n.loaded) n.loaded(adUnit, Info(format, adUnit, {}, 0));
    } else if (n.loadFailed) {
        n.loadFailed(adUnit, {204, "No Fill"});
    }
}

// Notices come in a fixed order: displayed, revenue paid, then after showSeconds the reward
// (rewarded format only) and hidden. With nothing ready, displayFailed is the only one.
void LocalAdNetwork::Show(AdFormat format, const std::string& adUnit, const std::string& placement,
                          const std::string&) {
    AdNotices& n = Notices(format);
    if (!IsReady(format, adUnit)) {
        Engine::Log::Warning("[ad] {} {}: nothing loaded to show", AdFormatLabel(format), adUnit);
        if (n.displayFailed)
            n.displayFailed(adUnit, {-23, "No ad ready"}, Info(format, adUnit, placement, 0));
        return;
    }
    // One load serves one show: readiness is cleared before any notice goes out, so a second Show
    // fails until another load finishes.
    SetReady(format, adUnit, false);
    Engine::Log::Info("[ad] {} {}: placeholder ad on screen for {} s", AdFormatLabel(format), adUnit,
                      options_.showSeconds);
    if (n.displayed) n.displayed(adUnit, Info(format, adUnit, placement, 0));
    PayImpression(format, adUnit, placement);
    After(options_.showSeconds, [format, adUnit, placement](LocalAdNetwork& self) {
        // Looked up again when the timer fires, so handlers set while the ad is up are the ones
        // called.
        AdNotices& notices = self.Notices(format);
        const AdInfo info = self.Info(format, adUnit, placement, 0);
        // The reward comes before hidden, so a close handler can already tell whether it was
        // earned.
        if (format == AdFormat::Rewarded && notices.rewardReceived)
            notices.rewardReceived(adUnit, {"reward", 1}, info);
        Engine::Log::Info("[ad] {} {}: closed", AdFormatLabel(format), adUnit);
        if (notices.hidden) notices.hidden(adUnit, info);
    });
}

// The one notice that carries the configured revenue; the others pass 0, so an impression is not
// counted twice.
void LocalAdNetwork::PayImpression(AdFormat format, const std::string& adUnit, const std::string& placement) {
    if (auto& paid = Notices(format).revenuePaid)
        paid(adUnit, Info(format, adUnit, placement, options_.revenue));
}

// The unit is read when the delay ends, so a view renamed while loading reports its latest unit.
void LocalAdNetwork::OnViewCreated(AdFormat format) {
    After(options_.loadSeconds,
          [format](LocalAdNetwork& self) { self.FinishLoad(format, self.View(format).adUnit); });
}

// Each return from hidden to visible pays one impression, with an empty placement: hiding and
// showing a view twice pays twice. A format that does not fill pays nothing.
void LocalAdNetwork::OnViewShown(AdFormat format) {
    if (!Fills(format)) return;
    Engine::Log::Info("[ad] {} {}: placeholder view shown", AdFormatLabel(format), View(format).adUnit);
    PayImpression(format, View(format).adUnit, {});
}

}  // namespace TorvelSdk

#pragma once
// The ad-mediation service behind the kit's ad manager: start-up, per-format loading, readiness and
// showing of full-screen ads, banner and medium-rectangle views, and the service's notices.
//
// The service takes its key and settings from its own configuration, never from the kit's code.
// Every notice arrives on the main thread, except `revenuePaid`, which may come on any thread.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <Engine/Math/Color.h>

#include <TorvelSdk/IAdsManager.h>

namespace TorvelSdk {

enum class AdFormat : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2, AppOpen = 3, MREC = 4 };
inline constexpr AdFormat kAllAdFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner,
                                             AdFormat::AppOpen, AdFormat::MREC};

// The format as the service names it in an ad's information: "INTER", "REWARDED", "BANNER", "APPOPEN",
// "MREC".
std::string_view AdFormatLabel(AdFormat format);

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    std::string placement;
    double revenue = 0;  // in US dollars
    std::string adFormat;
};

struct AdError {
    int32_t code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int32_t amount = 0;
};

// The notices of one format. The ad manager sets the ones it wants; empty ones are not called.
struct AdNotices {
    std::function<void(const std::string& adUnit, const AdInfo&)> loaded;
    std::function<void(const std::string& adUnit, const AdError&)> loadFailed;
    std::function<void(const std::string& adUnit, const AdError&, const AdInfo&)> displayFailed;
    std::function<void(const std::string& adUnit, const AdInfo&)> displayed;
    std::function<void(const std::string& adUnit, const AdInfo&)> clicked;
    std::function<void(const std::string& adUnit, const AdInfo&)> hidden;
    std::function<void(const std::string& adUnit, const AdReward&, const AdInfo&)> rewardReceived;
    // A paid impression; any thread.
    std::function<void(const std::string& adUnit, const AdInfo&)> revenuePaid;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // The notices of a format, kept by the service for the rest of the run.
    virtual AdNotices& Notices(AdFormat format) = 0;
    // Starts the service; `initialized` runs once, when the formats can be used.
    virtual void Initialize(std::function<void()> initialized) = 0;

    // Full-screen formats (interstitial, rewarded, app-open).
    virtual void Load(AdFormat format, const std::string& adUnit) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnit) = 0;
    virtual void Show(AdFormat format, const std::string& adUnit, const std::string& placement = {},
                      const std::string& customData = {}) = 0;

    // Views (banner, medium rectangle): created once, then moved, shown and hidden.
    virtual void SetViewExtraParameter(AdFormat format, const std::string& adUnit, const std::string& key,
                                       const std::string& value) = 0;
    virtual void CreateView(AdFormat format, const std::string& adUnit, AdsViewPosition position) = 0;
    virtual void SetViewBackgroundColor(AdFormat format, const std::string& adUnit, Engine::Color color) = 0;
    virtual void UpdateViewPosition(AdFormat format, const std::string& adUnit, AdsViewPosition position) = 0;
    virtual void ShowView(AdFormat format, const std::string& adUnit) = 0;
    virtual void HideView(AdFormat format, const std::string& adUnit) = 0;
    virtual void SetViewAutoRefresh(AdFormat format, const std::string& adUnit, bool enabled) = 0;
};

// What the local stand-in and the test fake share: notices, readiness per unit, and the state of the two
// views (one banner, one medium rectangle).
struct AdViewState {
    bool created = false;
    std::string adUnit;
    AdsViewPosition position = AdsViewPosition::BottomCenter;
    bool visible = false;
    bool autoRefresh = false;
    std::optional<Engine::Color> background;
    std::map<std::string, std::string> extraParameters;
};

class AdNetworkBase : public IAdNetwork {
public:
    AdNotices& Notices(AdFormat format) override { return notices_[Index(format)]; }
    bool IsReady(AdFormat format, const std::string& adUnit) override {
        return ready_.count({format, adUnit}) > 0;
    }

    void SetViewExtraParameter(AdFormat format, const std::string& adUnit, const std::string& key,
                               const std::string& value) override;
    void CreateView(AdFormat format, const std::string& adUnit, AdsViewPosition position) override;
    void SetViewBackgroundColor(AdFormat format, const std::string& adUnit, Engine::Color color) override;
    void UpdateViewPosition(AdFormat format, const std::string& adUnit, AdsViewPosition position) override;
    void ShowView(AdFormat format, const std::string& adUnit) override;
    void HideView(AdFormat format, const std::string& adUnit) override;
    void SetViewAutoRefresh(AdFormat format, const std::string& adUnit, bool enabled) override;

    const AdViewState& View(AdFormat format) const { return views_[Index(format)]; }

protected:
    static std::size_t Index(AdFormat format) { return static_cast<std::size_t>(format); }
    void SetReady(AdFormat format, const std::string& adUnit, bool ready);
    // A view came into being or went from hidden to shown.
    virtual void OnViewCreated(AdFormat format) { (void)format; }
    virtual void OnViewShown(AdFormat format) { (void)format; }

private:
    AdViewState& ViewFor(AdFormat format, const std::string& adUnit);
    std::array<AdNotices, 5> notices_;
    std::array<AdViewState, 5> views_;
    std::set<std::pair<AdFormat, std::string>> ready_;
};

}  // namespace TorvelSdk

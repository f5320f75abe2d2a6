#pragma once
// What the ads facade needs from an ad manager. Callbacks run on the main thread.
#include <cstdint>
#include <functional>

namespace TorvelSdk {

// Where a medium rectangle sits on the screen (the mediation service uses the same numbering).
enum class AdsViewPosition : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// `displayed` is false when the ad could not be shown after all: the caller still gets its callback,
// so nothing waits for an ad that never came.
using AdClosedCallback = std::function<void(bool displayed)>;
using AdRewardCallback = std::function<void(bool earned)>;

class IAdsManager {
public:
    virtual ~IAdsManager() = default;

    virtual void ShowInterstitial(AdClosedCallback onClosed) = 0;
    virtual bool IsInterstitialReady() = 0;
    // `onRewarded(earned)` when the ad is closed, or (false) when it could not be shown.
    virtual void ShowRewarded(AdRewardCallback onRewarded) = 0;
    virtual bool IsRewardedReady() = 0;
    // Shows a loaded app-open ad; with none loaded it starts loading one and `onClosed` does not come.
    virtual void ShowAppOpen(AdClosedCallback onClosed) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ReloadBanner() = 0;
    virtual void ShowMREC(AdsViewPosition position) = 0;
    virtual void HideMREC() = 0;
    // An app-open ad is loaded (the facade reports and stamps an app-open show only then).
    virtual bool IsAppOpenReady() = 0;
};

}  // namespace TorvelSdk

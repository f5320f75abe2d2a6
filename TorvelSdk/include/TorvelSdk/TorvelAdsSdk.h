#pragma once
// The ads facade the game asks for ads through: interstitials and rewarded ads by placement, the
// banner, the medium rectangle and app-open ads. It applies the gates (removed ads, remote timings,
// up-version, session, the gap since the last ad), reports each show and its outcome ("log_ads"),
// remembers the placement for the revenue report and hands the showing to its ad manager.
//
// Clocks: "since first open" is whole UTC seconds since the first launch; "since the last ad" is scaled
// game time of this run (it stands still while the time scale is 0), one clock for every format.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <Engine/Core/Component.h>

#include <TorvelSdk/IAdsManager.h>
#include <TorvelSdk/LogValue.h>

namespace TorvelSdk {

class TorvelAdsSdk {
public:
    static constexpr std::string_view kKeyRemoveAds = "RemoveAds";
    static constexpr std::string_view kAppOpenPlacement = "AppOpen";
    // An app-open ad is held back when the last ad came later than this in the run...
    static constexpr float kAppOpenGuardAfterSeconds = 15;
    // ...and less than this long ago.
    static constexpr float kAppOpenGapSeconds = 30;

    // Start-up (the kit's last step): the ad manager over the run's mediation service (KitPlatform's,
    // else the local stand-in), the "TorvelAppOpen" object, and the stored remove-ads switch.
    static void InitAds();

    static void SetRemoveAds(bool removeAds);
    static bool IsRemoveAds();

    // True when an interstitial starts (or in free-ads mode); `onClosed` always follows: at once when
    // nothing is shown, else when the ad closes (or fails to show).
    static bool ShowInterstitial(std::string_view placement, const KeyValues& parameters = {});
    static bool ShowInterstitial(std::function<void()> onClosed, std::string_view placement,
                                 const KeyValues& parameters = {});
    static bool CheckShowInterstitialAble(std::string_view placement);
    static bool IsBlockInterstitial(std::string_view placement);
    static bool IsInterstitialReady();
    static bool IsRewardedReady();
    // `onReward(earned)` always follows.
    static void ShowRewarded(std::function<void(bool)> onReward, std::string_view placement,
                             const KeyValues& parameters = {});
    static void ShowAppOpen(std::function<void()> actionComplete = {});
    static void ShowBanner();
    static void HideBanner();
    static void ReloadBanner();
    static bool ShowMREC(std::string_view placement, AdsViewPosition position);
    static void HideMREC();

    // The gates, refusing at the first failing test.
    static bool IsInterstitialOKToShow(std::string_view placement);
    static bool IsBannerOKToShow();
    static bool IsMRECOKToShow();

    // The placement of the last interstitial, rewarded or app-open ad shown; the revenue report reads
    // and clears it.
    static std::optional<std::string>& placementTemp();
    // Game time of the last ad shown or closed (0 at start-up).
    static float LastTimeShowInter();
    // Empty before InitAds.
    static IAdsManager* AdsManager();
    static double SecondsSinceFirstOpen();
    static float SecondsSinceLastAd();
};

// Tries an app-open ad each time the application comes back to the foreground, and once while the
// splash is up when the first app-open ad has loaded. On the persistent object "TorvelAppOpen".
class TorvelAppOpenManager : public Engine::Behaviour {
public:
    static TorvelAppOpenManager* INSTANCE();
    // Set until the first CheckShowAppOpenFirst of the run.
    static bool needShowAppOpenFirst();
    void CheckShowAppOpenFirst();

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace TorvelSdk

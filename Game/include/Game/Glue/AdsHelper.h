#pragma once
// The game's one road to the kit's ads: every request is named by a placement, and a rewarded ad that
// is not loaded turns into a toast and a refused reward. Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include <Engine/Tasks/Task.h>

#include <Game/Glue/AdsPlacement.h>

namespace Game {

class AdsHelper {
public:
    AdsHelper() = delete;

    static constexpr std::string_view kNoAdsText = "No ads available at the moment, try again later!";
    // How long the ads-break page stays up before the interstitial.
    static constexpr double kAdsBreakSeconds = 2.0;
    // The page group the ads-break page is pushed into.
    static constexpr int32_t kAdsBreakGroup = 0;

    // The kit applies its gates and does nothing when they refuse or nothing is loaded.
    static void ShowInterstitial(AdsPlacement placement);
    static void ShowInterstitial(std::string_view placement);
    static bool IsInterstitialOKToShow(AdsPlacement placement);
    static bool IsInterstitialOKToShow(std::string_view placement);

    // `onReward(earned)` follows once, from the kit or, when no ad is ready, at once after the toast.
    // `onReward` may be empty.
    static void ShowRewarded(std::function<void(bool)> onReward, AdsPlacement placement);
    static void ShowRewarded(std::function<void(bool)> onReward, std::string_view placement);

    // The ads-break page for a moment, then the interstitial; started and forgotten.
    static void ShowInterstitialBreak(AdsPlacement placement);
    // The same as a task (it ends after the ad was asked for; a page that could not be pushed, or any
    // other failure, ends it without the ad). The page's wait runs on the scaled clock.
    static Engine::Task<> ShowInterstitialBreakAsync(AdsPlacement placement);

    static void ShowBanner();
    static void HideBanner();
    static void ShowAppOpen();

    // Where toasts go. The default logs the text and shows the game's toast (which vibrates); an empty
    // handler restores it. Returns the previous handler.
    using ToastHandler = std::function<void(std::string_view)>;
    static ToastHandler SetToastHandler(ToastHandler handler);
    static void PushToast(std::string_view text);
};

}  // namespace Game

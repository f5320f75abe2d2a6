#pragma once
// The kit's ad manager over the ad-mediation service: sets up the five formats once the service is
// ready (each only when its ad-unit id in TorvelConfig is set), keeps one interstitial and one rewarded
// ad loaded with a retry back-off in real time, turns the service's notices into the facade's close and
// reward callbacks, and reports every paid impression to analytics ("ad_impression"), to attribution
// and to the logging server ("log_revenue").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <Engine/Events/Event.h>
#include <Engine/Platform/MainThread.h>
#include <Engine/Tween/Tween.h>

#include <TorvelSdk/AdNetwork.h>
#include <TorvelSdk/IAdsManager.h>
#include <TorvelSdk/Services.h>

namespace TorvelSdk {

class AdsMax final : public IAdsManager, public std::enable_shared_from_this<AdsMax> {
public:
    static constexpr std::string_view kAdPlatform = "AppLovin";
    static constexpr std::string_view kRevenueSource = "applovin_max_sdk";
    static constexpr std::string_view kCurrency = "USD";
    static constexpr int kMaxBackOffExponent = 6;
    static constexpr float kRevenueReportDelaySeconds = 0.1f;

    // Subscribes to the service's start-up and starts it. Main thread.
    static std::shared_ptr<AdsMax> Create(std::shared_ptr<IAdNetwork> network);

    void ShowInterstitial(AdClosedCallback onClosed) override;
    bool IsInterstitialReady() override;
    void ShowRewarded(AdRewardCallback onRewarded) override;
    bool IsRewardedReady() override;
    void ShowAppOpen(AdClosedCallback onClosed) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ReloadBanner() override {}
    void ShowMREC(AdsViewPosition position) override;
    void HideMREC() override;
    bool IsAppOpenReady() override;

    // "INTERSTITIAL", "REWARDED", "BANNER", "OPEN_ADS" or "MREC" for the configured id equal to
    // `adUnit` (checked in that order, empty ids never match); "UNKNOWN" otherwise.
    static std::string GetAdsType(std::string_view adUnit);
    // The retry delay after `attempt` failed loads in a row: 2^min(6, attempt) seconds.
    static float RetryDelaySeconds(int32_t attempt);

    // "AdsMAX: {msg}"
    static void Log(std::string_view msg);
    static void LogWarning(std::string_view msg);

    bool IsInitialized() const { return initialized_; }
    bool IsBannerLoaded() const { return isBannerLoaded_; }
    int32_t InterstitialRetryAttempt() const { return interstitialRetryAttempt_; }
    int32_t RewardedRetryAttempt() const { return rewardedRetryAttempt_; }
    IAdNetwork& Network() { return *network_; }
    // Raised when a banner loads.
    Engine::Event<> eventBannerLoaded;

private:
    explicit AdsMax(std::shared_ptr<IAdNetwork> network);
    // The service is up and the format has an ad-unit id.
    bool IsSetUp(AdFormat format) const;
    bool IsReady(AdFormat format) const;
    void OnInitialized();
    void SetUpInterstitial(const std::string& unit);
    void SetUpRewarded(const std::string& unit);
    void SetUpBanner(const std::string& unit);
    void SetUpAppOpen(const std::string& unit);
    void SetUpMREC(const std::string& unit);
    void OnRewardedHidden();
    void OnLoadFailed(AdFormat format);
    void LoadFormat(AdFormat format);
    void OnRevenuePaid(const std::string& adUnit, const AdInfo& info);
    void ReportRevenue(const std::string& adUnit, const AdInfo& info);
    // A notice handler that runs `f(*this, args...)` only while this adapter lives.
    template <class F>
    auto Bind(F f);

    std::shared_ptr<IAdNetwork> network_;
    std::shared_ptr<IAnalyticsService> analytics_;
    std::shared_ptr<IAttributionService> attribution_;
    std::shared_ptr<Engine::MainThreadQueue> mainThread_;
    uint64_t kitEpoch_ = 0;

    bool initialized_ = false;
    int32_t interstitialRetryAttempt_ = 0;
    int32_t rewardedRetryAttempt_ = 0;
    bool isRewarded_ = false;
    uint64_t rewardedShows_ = 0;
    bool isBannerLoaded_ = false;
    Engine::Tween tweenInterstitial_;
    Engine::Tween tweenRewardedVideo_;
    AdClosedCallback eventInterstitialClosed_;
    AdRewardCallback eventRewarded_;
    AdClosedCallback eventAppOpenClosed_;
};

}  // namespace TorvelSdk

/*
 * Drives one ad network for five formats and turns its notices into callbacks, reloads and revenue
 * records. Create starts the network, and its answer reaches OnInitialized, which sets up each
 * format with a configured unit id; until then IsSetUp is false. A full-screen show parks the
 * caller's callback in a member, and the hidden or displayFailed notice takes it out again and
 * answers. Failed interstitial and rewarded loads come back through OnLoadFailed with a growing
 * delay. Revenue notices may come on any thread, so OnRevenuePaid sends the main-thread part on to
 * ReportRevenue.
 */
#include <TorvelSdk/AdsMax.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <Engine/Core/Log.h>
#include <Engine/Tween/Tweens.h>

#include <TorvelSdk/Kit.h>
#include <TorvelSdk/LocalServices.h>
#include <TorvelSdk/TorvelAdsSdk.h>
#include <TorvelSdk/TorvelConfig.h>
#include <TorvelSdk/TorvelSdk.h>

namespace TorvelSdk {

namespace {

// The ids are read from the config on each call and returned by reference, so nothing here keeps
// its own copy. An empty id means the format is switched off.
const std::string& UnitOf(AdFormat format) {
    const TorvelConfig& c = TorvelConfig::CONFIG();
    switch (format) {
        case AdFormat::Interstitial:
            return c.maxInterstitial;
        case AdFormat::Rewarded:
            return c.maxRewarded;
        case AdFormat::Banner:
            return c.maxBanner;
        case AdFormat::AppOpen:
            return c.maxAppOpen;
        case AdFormat::MREC:
            return c.maxMREC;
    }
    return c.maxInterstitial;
}

}  // namespace

// Wraps f so that it gets the live AdsMax as its first argument and does nothing once the object
// is gone. The network and the timers hold only a weak pointer this way and do not keep it alive.
// It relies on weak_from_this, which is empty until a shared_ptr owns the object, so it must not
// be used in the constructor.
template <class F>
auto AdsMax::Bind(F f) {
    std::weak_ptr<AdsMax> weak = weak_from_this();
    return [weak, f](const auto&... args) {
        if (auto self = weak.lock()) f(*self, args...);
    };
}

AdsMax::AdsMax(std::shared_ptr<IAdNetwork> network) : network_(std::move(network)) {
    KitState& kit = Kit();
    if (!kit.platform.analytics) kit.platform.analytics = std::make_shared<LocalAnalyticsService>();
    if (!kit.platform.attribution) kit.platform.attribution = std::make_shared<LocalAttributionService>();
    analytics_ = kit.platform.analytics;
    attribution_ = kit.platform.attribution;
    mainThread_ = Engine::MainThread::Queue();
    kitEpoch_ = kit.epoch;
}

std::shared_ptr<AdsMax> AdsMax::Create(std::shared_ptr<IAdNetwork> network) {
    std::shared_ptr<AdsMax> self(new AdsMax(std::move(network)));
    // Initialize is called here and not in the constructor because Bind needs the shared_ptr that
    // now owns the object.
    self->network_->Initialize(self->Bind([](AdsMax& ads) { ads.OnInitialized(); }));
    return self;
}

void AdsMax::Log(std::string_view msg) {
    Engine::Log::Info("AdsMAX: {}", msg);
}
void AdsMax::LogWarning(std::string_view msg) {
    Engine::Log::Warning("AdsMAX: {}", msg);
}

float AdsMax::RetryDelaySeconds(int32_t attempt) {
    // The delay doubles with each attempt: attempt 1 gives 2 s and attempt 3 gives 8 s. The clamp
    // stops the growth at kMaxBackOffExponent and makes a negative attempt count as 0, which gives
    // 1 s.
    return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, kMaxBackOffExponent)));
}

std::string AdsMax::GetAdsType(std::string_view adUnit) {
    // An empty configured id is a format switched off, not a match for an empty id.
    static constexpr std::pair<AdFormat, const char*> kTypes[] = {{AdFormat::Interstitial, "INTERSTITIAL"},
                                                                  {AdFormat::Rewarded, "REWARDED"},
                                                                  {AdFormat::Banner, "BANNER"},
                                                                  {AdFormat::AppOpen, "OPEN_ADS"},
                                                                  {AdFormat::MREC, "MREC"}};
    // The first format whose id matches wins, so if two formats share one id, the earlier one in
    // the table names it.
    for (const auto& [format, type] : kTypes) {
        const std::string& unit = UnitOf(format);
        if (!unit.empty() && unit == adUnit) return type;
    }
    return "UNKNOWN";
}

// ---- set-up

void AdsMax::OnInitialized() {
    Log("initialised");
    // Set before the formats are set up, so a notice that arrives during a Load call already finds
    // IsSetUp true.
    initialized_ = true;
    if (const std::string& u = UnitOf(AdFormat::Interstitial); !u.empty()) SetUpInterstitial(u);
    if (const std::string& u = UnitOf(AdFormat::Rewarded); !u.empty()) SetUpRewarded(u);
    if (const std::string& u = UnitOf(AdFormat::Banner); !u.empty()) SetUpBanner(u);
    if (const std::string& u = UnitOf(AdFormat::AppOpen); !u.empty()) SetUpAppOpen(u);
    if (const std::string& u = UnitOf(AdFormat::MREC); !u.empty()) SetUpMREC(u);
    for (AdFormat format : kAllAdFormats)
        network_->Notices(format).revenuePaid = Bind(
            [](AdsMax& ads, const std::string& unit, const AdInfo& info) { ads.OnRevenuePaid(unit, info); });
}

void AdsMax::SetUpInterstitial(const std::string& unit) {
    AdNotices& n = network_->Notices(AdFormat::Interstitial);
    // A successful load ends the back-off, so the next failure starts again at attempt 1 and a 2 s
    // delay.
    n.loaded =
        Bind([](AdsMax& ads, const std::string&, const AdInfo&) { ads.interstitialRetryAttempt_ = 0; });
    n.loadFailed = Bind(
        [](AdsMax& ads, const std::string&, const AdError&) { ads.OnLoadFailed(AdFormat::Interstitial); });
    // The caller still hears of a show that failed; then the next ad loads.
    n.displayFailed = Bind([](AdsMax& ads, const std::string&, const AdError&, const AdInfo&) {
        // The callback is moved out of the member before it runs. It can therefore call
        // ShowInterstitial itself without its new callback being wiped, and a second notice for
        // the same show finds nothing to call.
        if (auto closed = std::exchange(ads.eventInterstitialClosed_, nullptr)) closed(false);
        ads.LoadFormat(AdFormat::Interstitial);
    });
    n.hidden = Bind([](AdsMax& ads, const std::string&, const AdInfo&) {
        if (auto closed = std::exchange(ads.eventInterstitialClosed_, nullptr)) closed(true);
        ads.LoadFormat(AdFormat::Interstitial);
    });
    network_->Load(AdFormat::Interstitial, unit);
}

void AdsMax::SetUpRewarded(const std::string& unit) {
    AdNotices& n = network_->Notices(AdFormat::Rewarded);
    n.loaded = Bind([](AdsMax& ads, const std::string&, const AdInfo&) { ads.rewardedRetryAttempt_ = 0; });
    n.loadFailed =
        Bind([](AdsMax& ads, const std::string&, const AdError&) { ads.OnLoadFailed(AdFormat::Rewarded); });
    n.displayFailed = Bind([](AdsMax& ads, const std::string&, const AdError&, const AdInfo&) {
        if (auto rewarded = std::exchange(ads.eventRewarded_, nullptr)) rewarded(false);
        ads.LoadFormat(AdFormat::Rewarded);
    });
    n.hidden = Bind([](AdsMax& ads, const std::string&, const AdInfo&) { ads.OnRewardedHidden(); });
    // The reward is only noted here; the caller is answered by OnRewardedHidden, after the ad has
    // closed.
    n.rewardReceived =
        Bind([](AdsMax& ads, const std::string&, const AdReward&, const AdInfo&) { ads.isRewarded_ = true; });
    network_->Load(AdFormat::Rewarded, unit);
}

// Banners are views: they are created once and then shown or hidden, so there is no Load call and
// no retry here. The view is hidden right after creation and stays so until ShowBanner.
void AdsMax::SetUpBanner(const std::string& unit) {
    AdNotices& n = network_->Notices(AdFormat::Banner);
    n.loaded = Bind([](AdsMax& ads, const std::string&, const AdInfo&) {
        ads.isBannerLoaded_ = true;
        ads.eventBannerLoaded.Raise();
    });
    network_->SetViewExtraParameter(AdFormat::Banner, unit, "adaptive_banner", "false");
    network_->CreateView(AdFormat::Banner, unit, AdsViewPosition::BottomCenter);
    network_->SetViewBackgroundColor(AdFormat::Banner, unit, Engine::Color(0, 0, 0, 0));
    network_->HideView(AdFormat::Banner, unit);
}

void AdsMax::SetUpAppOpen(const std::string& unit) {
    AdNotices& n = network_->Notices(AdFormat::AppOpen);
    n.hidden = Bind([](AdsMax& ads, const std::string&, const AdInfo&) {
        if (auto closed = std::exchange(ads.eventAppOpenClosed_, nullptr)) closed(true);
        ads.LoadFormat(AdFormat::AppOpen);
    });
    // No reload after a failed show (the next request loads one), but the caller is told.
    n.displayFailed = Bind([](AdsMax& ads, const std::string&, const AdError&, const AdInfo&) {
        if (auto closed = std::exchange(ads.eventAppOpenClosed_, nullptr)) closed(false);
    });
    // Not wrapped in Bind, as it uses nothing of AdsMax. The manager is looked up on each load
    // because it may not exist.
    n.loaded = [](const std::string&, const AdInfo&) {
        if (TorvelAppOpenManager* manager = TorvelAppOpenManager::INSTANCE())
            manager->CheckShowAppOpenFirst();
    };
    network_->Load(AdFormat::AppOpen, unit);
}

void AdsMax::SetUpMREC(const std::string& unit) {
    network_->CreateView(AdFormat::MREC, unit, AdsViewPosition::TopCenter);
    network_->HideView(AdFormat::MREC, unit);
}

// ---- loading

void AdsMax::LoadFormat(AdFormat format) {
    // With an empty id this does nothing, so the notices and retry timers can call it without a
    // check of their own.
    const std::string& unit = UnitOf(format);
    if (!unit.empty()) network_->Load(format, unit);
}

// Serves interstitial and rewarded only: whatever is not Interstitial uses the rewarded counter
// and timer. Each format has its own pair, so failures of one do not lengthen the delay of the
// other.
void AdsMax::OnLoadFailed(AdFormat format) {
    const bool inter = format == AdFormat::Interstitial;
    int32_t& attempt = inter ? interstitialRetryAttempt_ : rewardedRetryAttempt_;
    Engine::Tween& retry = inter ? tweenInterstitial_ : tweenRewardedVideo_;
    // The counter stops at the largest int32_t, since going past it would be signed overflow.
    if (attempt < std::numeric_limits<int32_t>::max()) ++attempt;
    const float delay = RetryDelaySeconds(attempt);
    LogWarning(fmt::format("{} failed to load; retry in {} s", AdFormatLabel(format), delay));
    retry.Kill();  // the pending retry is replaced, not run
    retry = Engine::Tweens::DelayedCall(delay, Bind([format](AdsMax& ads) { ads.LoadFormat(format); }), true);
}

// ---- IAdsManager

bool AdsMax::IsSetUp(AdFormat format) const {
    // Both halves matter: the network must have answered Initialize, and the format must have an
    // id.
    return initialized_ && !UnitOf(format).empty();
}

bool AdsMax::IsReady(AdFormat format) const {
    return IsSetUp(format) && network_->IsReady(format, UnitOf(format));
}

bool AdsMax::IsInterstitialReady() {
    return IsReady(AdFormat::Interstitial);
}
bool AdsMax::IsRewardedReady() {
    return IsReady(AdFormat::Rewarded);
}
bool AdsMax::IsAppOpenReady() {
    return IsReady(AdFormat::AppOpen);
}

void AdsMax::ShowInterstitial(AdClosedCallback onClosed) {
    if (!IsSetUp(AdFormat::Interstitial)) {
        if (onClosed) onClosed(false);
        return;
    }
    // Stored before Show, because the network may report a failed show from inside that call.
    // Readiness is not checked here; a show that cannot start is expected back through
    // displayFailed.
    eventInterstitialClosed_ = std::move(onClosed);
    network_->Show(AdFormat::Interstitial, UnitOf(AdFormat::Interstitial));
}

void AdsMax::ShowRewarded(AdRewardCallback onRewarded) {
    if (!IsSetUp(AdFormat::Rewarded)) {
        if (onRewarded) onRewarded(false);
        return;
    }
    eventRewarded_ = std::move(onRewarded);
    // Cleared for each show so that a reward from an earlier ad cannot pay for this one. The
    // counter gives the show a number by which OnRewardedHidden can tell it from a later one.
    isRewarded_ = false;
    ++rewardedShows_;
    network_->Show(AdFormat::Rewarded, UnitOf(AdFormat::Rewarded));
}

// Answers the rewarded show after its ad closes. A reward noted before the close is paid at once
// with true. Without one, the next load starts and the answer waits for a task on the main-thread
// queue, which reads isRewarded_ again.
void AdsMax::OnRewardedHidden() {
    AdRewardCallback rewarded = std::exchange(eventRewarded_, nullptr);
    if (rewarded && isRewarded_) rewarded(true);
    LoadFormat(AdFormat::Rewarded);
    if (!rewarded || isRewarded_) return;
    // Some services send the reward just after the close: it still counts when it comes by the next frame.
    const uint64_t show = rewardedShows_;
    mainThread_->Post(
        Bind([rewarded, show](AdsMax& ads) { rewarded(ads.rewardedShows_ == show && ads.isRewarded_); }));
}

void AdsMax::ShowAppOpen(AdClosedCallback onClosed) {
    const std::string& unit = UnitOf(AdFormat::AppOpen);
    if (unit.empty()) {
        if (onClosed) onClosed(false);
        return;
    }
    if (!initialized_) return;
    // This is where the next ad is loaded after a failed show. Nothing is shown on such a call;
    // the loaded notice later goes to the app-open manager.
    if (!network_->IsReady(AdFormat::AppOpen, unit)) {
        network_->Load(AdFormat::AppOpen, unit);
        return;
    }
    eventAppOpenClosed_ = std::move(onClosed);
    network_->Show(AdFormat::AppOpen, unit);
}

void AdsMax::ShowBanner() {
    if (IsSetUp(AdFormat::Banner)) network_->ShowView(AdFormat::Banner, UnitOf(AdFormat::Banner));
}

void AdsMax::HideBanner() {
    if (IsSetUp(AdFormat::Banner)) network_->HideView(AdFormat::Banner, UnitOf(AdFormat::Banner));
}

void AdsMax::ShowMREC(AdsViewPosition position) {
    if (!IsSetUp(AdFormat::MREC)) return;
    const std::string& unit = UnitOf(AdFormat::MREC);
    // The view is moved before it is shown, so it does not appear first at its previous place.
    // Auto-refresh is on only while the view is meant to be visible; HideMREC turns it off again.
    network_->UpdateViewPosition(AdFormat::MREC, unit, position);
    network_->ShowView(AdFormat::MREC, unit);
    network_->SetViewAutoRefresh(AdFormat::MREC, unit, true);
}

void AdsMax::HideMREC() {
    if (!IsSetUp(AdFormat::MREC)) return;
    const std::string& unit = UnitOf(AdFormat::MREC);
    network_->HideView(AdFormat::MREC, unit);
    network_->SetViewAutoRefresh(AdFormat::MREC, unit, false);
}

// ---- revenue

void AdsMax::OnRevenuePaid(const std::string& adUnit, const AdInfo& info) {
    // Any thread: only the thread-safe services and the main-thread queue are touched here.
    analytics_->LogEvent("ad_impression", {{"ad_platform", std::string(kAdPlatform)},
                                           {"ad_source", info.networkName},
                                           {"ad_unit_name", adUnit},
                                           {"ad_format", info.adFormat},
                                           {"value", info.revenue},
                                           {"currency", std::string(kCurrency)}});
    attribution_->TrackAdRevenue({std::string(kRevenueSource), info.revenue, std::string(kCurrency),
                                  info.networkName, adUnit, info.placement});
    // On the main thread the report runs at once, so the placement is read before a later show can
    // change it. From another thread it is queued, since placementTemp and the kit belong to the
    // main thread.
    if (Engine::MainThread::IsMainThread())
        ReportRevenue(adUnit, info);
    else
        mainThread_->Post(Bind([adUnit, info](AdsMax& ads) { ads.ReportRevenue(adUnit, info); }));
}

void AdsMax::ReportRevenue(const std::string& adUnit, const AdInfo& info) {
    // The placement is taken now, not after the delay, so a show in between does not take its label.
    // Views have fixed labels and leave the full-screen placement alone.
    std::string type = GetAdsType(adUnit);
    // For full-screen ads the exchange also clears the stored label, so one label serves one
    // impression. If none was set, the placement stays empty.
    std::optional<std::string> placement;
    if (type == "BANNER")
        placement = "Banner";
    else if (type == "MREC")
        placement = "MREC";
    else
        placement = std::exchange(TorvelAdsSdk::placementTemp(), std::nullopt);
    // The delayed call holds copies and not the AdsMax, so the report still goes out if the object
    // is gone by then. The epoch check drops it when another kit is current, which would otherwise
    // be credited with this kit's revenue.
    const uint64_t epoch = kitEpoch_;
    Engine::Tweens::DelayedCall(
        kRevenueReportDelaySeconds,
        [epoch, type = std::move(type), placement = std::move(placement), adUnit, info] {
            if (Kit().epoch != epoch) return;
            ::TorvelSdk::TorvelSdk::LogAdsRevenue(type, info.revenue, std::string(kCurrency),
                                                  info.networkName, adUnit, placement);
        },
        true);
}

}  // namespace TorvelSdk

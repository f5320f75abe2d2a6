/*
 * Decides whether an ad may show, passes the request to the ads manager and tells the caller how
 * it ended. InitAds must run first: it creates the manager, and without one each show request is
 * turned down. The manager, the remove-ads flag, the last placement and the time of the last ad
 * live in one shared AdsState. Shows pass gates built from TorvelConfig, RemoteConfig and elapsed
 * times. TorvelAppOpenManager asks for app-open ads when the application resumes and once during
 * the splash.
 */
#include <TorvelSdk/TorvelAdsSdk.h>

#include <utility>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/PlayerPrefs.h>

#include <TorvelSdk/AdNetworkLocal.h>
#include <TorvelSdk/AdsMax.h>
#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelConfig.h>
#include <TorvelSdk/TorvelSdk.h>

#include "AdsState.h"

namespace TorvelSdk {

using Detail::Ads;
using Sdk = ::TorvelSdk::TorvelSdk;
using Type = GameLoggerAdsType;
using State = GameLoggerAdsState;

namespace Detail {

// The state belongs to the current Runtime rather than to a static, so it goes with that runtime.
AdsState& Ads() {
    return Engine::Runtime::Current().Service<AdsState>();
}

}  // namespace Detail

namespace {

bool FreeAds() {
    return TorvelConfig::CONFIG().freeAds;
}
float GameTime() {
    return static_cast<float>(Engine::Time::Elapsed());
}
// Interstitial, rewarded and app-open ads all write this one stamp, so showing any of these delays
// the next interstitial.
void StampLastAd() {
    Ads().lastTimeShowInter = GameTime();
}

}  // namespace

// ---- start-up and switches

void TorvelAdsSdk::InitAds() {
    Detail::AdsState& ads = Ads();
    // Zero stands for no ad yet; SecondsSinceLastAd then returns the whole elapsed time of the
    // run.
    ads.lastTimeShowInter = 0;
    KitState& kit = Kit();
    // A network set beforehand is kept. The local one has to be in place before AdsMax::Create,
    // which receives it.
    if (!kit.platform.adNetwork) kit.platform.adNetwork = std::make_shared<LocalAdNetwork>();
    ads.adsManager = AdsMax::Create(kit.platform.adNetwork);
    Engine::GameObject::Create("TorvelAppOpen").AddComponent<TorvelAppOpenManager>();
    ads.isRemoveAds = Engine::PlayerPrefs::GetInt(kKeyRemoveAds, 0) == 1;
}

// Writes both copies: the preference is what the next InitAds reads, the flag is what the gates
// check during this run. A banner already on screen is not touched here.
void TorvelAdsSdk::SetRemoveAds(bool removeAds) {
    Engine::PlayerPrefs::SetInt(kKeyRemoveAds, removeAds ? 1 : 0);
    Ads().isRemoveAds = removeAds;
}

bool TorvelAdsSdk::IsRemoveAds() {
    return Ads().isRemoveAds;
}
std::optional<std::string>& TorvelAdsSdk::placementTemp() {
    return Ads().placementTemp;
}
float TorvelAdsSdk::LastTimeShowInter() {
    return Ads().lastTimeShowInter;
}
IAdsManager* TorvelAdsSdk::AdsManager() {
    return Ads().adsManager.get();
}

double TorvelAdsSdk::SecondsSinceFirstOpen() {
    return static_cast<double>(AppUtils::CurrentTimeSeconds() - Sdk::timeFirstOpen());
}

// With no ad shown, 20 seconds into the run this returns 20, so a required gap of 30 holds back
// the first interstitial as well.
float TorvelAdsSdk::SecondsSinceLastAd() {
    return GameTime() - Ads().lastTimeShowInter;
}

// ---- gates

bool TorvelAdsSdk::IsBlockInterstitial(std::string_view placement) {
    return RemoteConfig::CONFIG().IsBlockInterstitial(placement);
}

// Checks remove-ads, blocked placements, app version, session rule, delay since first open and gap
// since the last ad, in that order. Both time checks refuse only when the required time is
// greater, so reaching it exactly is enough.
bool TorvelAdsSdk::IsInterstitialOKToShow(std::string_view placement) {
    const RemoteConfig& remote = RemoteConfig::CONFIG();
    if (IsRemoveAds() || IsBlockInterstitial(placement) || remote.IsUpAppVersion()) return false;
    if (!remote.CheckInterstitialAvaiableInThisSession(placement)) return false;
    if (remote.GetTimeStartToShowInterstitial(placement) > SecondsSinceFirstOpen()) return false;
    const float sinceLastAd = SecondsSinceLastAd();
    if (remote.GetTimeBetweenShowInterstitial(placement) > sinceLastAd) {
        Engine::Log::Info("Interstitial not show: Time diff to last interstitial show time is not enough {}s",
                          sinceLastAd);
        return false;
    }
    return true;
}

bool TorvelAdsSdk::IsBannerOKToShow() {
    const RemoteConfig& remote = RemoteConfig::CONFIG();
    return !IsRemoveAds() && !remote.IsUpAppVersion() &&
           !(remote.GetTimeStartToShowBanner() > SecondsSinceFirstOpen());
}

// Takes no account of the app version, unlike the banner gate.
bool TorvelAdsSdk::IsMRECOKToShow() {
    return !IsRemoveAds() && !(RemoteConfig::CONFIG().GetTimeStartToShowMREC() > SecondsSinceFirstOpen());
}

// ---- interstitial and rewarded

bool TorvelAdsSdk::IsInterstitialReady() {
    IAdsManager* manager = AdsManager();
    return manager && manager->IsInterstitialReady();
}

bool TorvelAdsSdk::IsRewardedReady() {
    IAdsManager* manager = AdsManager();
    return manager && manager->IsRewardedReady();
}

// Asks without showing anything. In free-ads mode it returns false, since no ad would appear,
// while ShowInterstitial returns true there because the caller may carry on.
bool TorvelAdsSdk::CheckShowInterstitialAble(std::string_view placement) {
    return !FreeAds() && IsInterstitialOKToShow(placement) && !IsRemoveAds() && IsInterstitialReady();
}

bool TorvelAdsSdk::ShowInterstitial(std::string_view placement, const KeyValues& parameters) {
    return ShowInterstitial(nullptr, placement, parameters);
}

// Returns true when a show was started or free-ads mode let the caller through, and false when it
// was refused. In free-ads mode and on refusal onClosed runs before the return; otherwise it is
// handed on to run when the ad closes, so true does not mean the ad is over.
bool TorvelAdsSdk::ShowInterstitial(std::function<void()> onClosed, std::string_view placement,
                                    const KeyValues& parameters) {
    if (FreeAds()) {
        if (onClosed) onClosed();
        return true;
    }
    IAdsManager* manager = AdsManager();
    if (!manager || !IsInterstitialOKToShow(placement) || !manager->IsInterstitialReady()) {
        if (onClosed) onClosed();
        return false;
    }
    Sdk::LogAds(Type::INTERSTITIAL, State::SHOW, placement, parameters);
    Ads().placementTemp = std::string(placement);
    Engine::Log::Info("TorvelAdsSdk.placementTemp={}", placement);
    // Stamped at the start, so the gap already counts while the overlay or the ad is up.
    StampLastAd();
    Engine::Log::Info("Show Interstitial");

    // The overlay may run this after the call has returned, so placement is copied into a string;
    // the view could by then point to freed text.
    auto show = [onClosed = std::move(onClosed), placement = std::string(placement), parameters] {
        auto closed = [onClosed, placement, parameters](bool displayed) {
            if (onClosed) onClosed();
            // A show that failed reports no completion and keeps the time of its start.
            if (!displayed) return;
            Sdk::LogAds(Type::INTERSTITIAL, State::COMPLETE, placement, parameters);
            // Stamping again makes the gap count from the close: an ad shown at 100 and closed at
            // 130 with a gap of 60 blocks until 190, not 160.
            StampLastAd();
        };
        // Looked up again because the show may run later than the check above. If the manager has
        // gone, closed(false) still releases the caller.
        if (IAdsManager* m = AdsManager())
            m->ShowInterstitial(std::move(closed));
        else
            closed(false);
    };
    AdsLoading* overlay = AdsLoading::INSTANCE();
    // Without an overlay in the run the ad shows at once.
    if (overlay && RemoteConfig::CONFIG().IsAdsBreakEnable(placement))
        overlay->Show(std::move(show));
    else
        show();
    return true;
}

// Neither remove-ads nor the interstitial gap applies here, as the player asks for the reward.
// onReward gets true at once in free-ads mode and false at once when no ad is ready.
void TorvelAdsSdk::ShowRewarded(std::function<void(bool)> onReward, std::string_view placement,
                                const KeyValues& parameters) {
    if (FreeAds()) {
        if (onReward) onReward(true);
        return;
    }
    IAdsManager* manager = AdsManager();
    if (!manager || !manager->IsRewardedReady()) {
        if (onReward) onReward(false);
        return;
    }
    Sdk::LogAds(Type::REWARDED, State::SHOW, placement, parameters);
    Ads().placementTemp = std::string(placement);
    StampLastAd();
    Engine::Log::Info("Show Rewarded");
    manager->ShowRewarded(
        [onReward = std::move(onReward), placement = std::string(placement), parameters](bool earned) {
            Sdk::LogAds(Type::REWARDED, earned ? State::COMPLETE : State::FAIL, placement, parameters);
            if (onReward) onReward(earned);
            // Stamped whether or not the reward was earned, so leaving the ad early still delays
            // the next interstitial.
            StampLastAd();
        });
}

// ---- app-open

void TorvelAdsSdk::ShowAppOpen(std::function<void()> actionComplete) {
    // Holds actionComplete by reference, so it may be called only before the std::move into the
    // final callback below.
    auto skip = [&actionComplete] {
        if (actionComplete) actionComplete();
    };
    const RemoteConfig& remote = RemoteConfig::CONFIG();
    if (IsRemoveAds() || remote.GetTimeStartToShowAppOpen() > SecondsSinceFirstOpen() ||
        remote.IsUpAppVersion() || FreeAds())
        return skip();
    const float sinceLastAd = SecondsSinceLastAd();
    // The gap applies only if the last stamp is later than kAppOpenGuardAfterSeconds into the run;
    // with an earlier stamp the app-open ad may follow without waiting.
    if (Ads().lastTimeShowInter > kAppOpenGuardAfterSeconds && sinceLastAd < kAppOpenGapSeconds) {
        Engine::Log::Info("AppOpen not show: Time diff to last interstitial show time is not enough {}s",
                          sinceLastAd);
        return skip();
    }
    IAdsManager* manager = AdsManager();
    if (!manager) return skip();
    // Comes before the readiness check, so an attempt that finds nothing loaded also restarts the
    // gap.
    StampLastAd();
    Sdk::LogAds(Type::OPEN_ADS, State::SHOW, kAppOpenPlacement);
    Ads().placementTemp = std::string(kAppOpenPlacement);
    // Nothing loaded: the manager only starts a load and never closes anything, so the caller is told here.
    if (!manager->IsAppOpenReady()) {
        manager->ShowAppOpen(nullptr);
        return skip();
    }
    manager->ShowAppOpen([actionComplete = std::move(actionComplete)](bool displayed) {
        if (displayed) Sdk::LogAds(Type::OPEN_ADS, State::COMPLETE, kAppOpenPlacement);
        if (actionComplete) actionComplete();
        if (displayed) StampLastAd();
    });
}

// ---- banner and medium rectangle

void TorvelAdsSdk::ShowBanner() {
    IAdsManager* manager = AdsManager();
    if (!manager || !IsBannerOKToShow()) return;
    Engine::Log::Info("Show Banner");
    manager->ShowBanner();
}

void TorvelAdsSdk::HideBanner() {
    if (IAdsManager* manager = AdsManager()) manager->HideBanner();
}

void TorvelAdsSdk::ReloadBanner() {
    if (IAdsManager* manager = AdsManager()) manager->ReloadBanner();
}

// The placement is ignored. True means the request reached the manager, not that the rectangle is
// visible.
bool TorvelAdsSdk::ShowMREC(std::string_view, AdsViewPosition position) {
    IAdsManager* manager = AdsManager();
    if (FreeAds() || !manager || !IsMRECOKToShow()) return false;
    manager->ShowMREC(position);
    return true;
}

void TorvelAdsSdk::HideMREC() {
    if (IAdsManager* manager = AdsManager()) manager->HideMREC();
}

// ---- app-open manager

TorvelAppOpenManager* TorvelAppOpenManager::INSTANCE() {
    return Ads().appOpen.Get();
}
bool TorvelAppOpenManager::needShowAppOpenFirst() {
    return Ads().needShowAppOpenFirst;
}

void TorvelAppOpenManager::Awake() {
    Ads().appOpen = this;
    // Keeps the object across scene loads, so that resuming in a later scene still reaches
    // OnApplicationPause.
    Engine::DontDestroyOnLoad(GetGameObject());
}

void TorvelAppOpenManager::OnApplicationPause(bool paused) {
    // Each resume asks for an ad; the gap check in ShowAppOpen is what can hold it back when
    // another ad has just closed.
    if (!paused) TorvelAdsSdk::ShowAppOpen();
}

void TorvelAppOpenManager::CheckShowAppOpenFirst() {
    Engine::Log::Info("CheckShowAppOpenFirst");
    Detail::AdsState& ads = Ads();
    if (!ads.needShowAppOpenFirst) return;
    // Cleared before the conditions are tested, so the first call uses up the only chance even if
    // the remote setting is off or the splash has ended.
    ads.needShowAppOpenFirst = false;
    if (RemoteConfig::CONFIG().IsShowAppOpenFirst() && Kit().inSplash) TorvelAdsSdk::ShowAppOpen();
}

}  // namespace TorvelSdk

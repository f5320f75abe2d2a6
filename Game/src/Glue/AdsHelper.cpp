/*
 * Places the game's placement names, toasts and break timing in front of the ads kit. The enum
 * overloads turn a placement into text and pass it to the string overloads, which call the kit.
 * Interstitial names are lower-cased on the way, while rewarded ads keep the spelling of the name
 * table. Toast text goes to the installed handler, or to the default toast when none is installed.
 */
#include <Game/Glue/AdsHelper.h>

#include <utility>

#include <Engine/Assets/AssetReference.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Tasks/Awaitables.h>
#include <Ketterbol/Gui/GuiNav.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelAdsSdk.h>

#include <Game/Config/FactoryPrefab.h>
#include <Game/Screens/GuiNotificationText.h>

namespace Game {

namespace {

using Kit = ::TorvelSdk::TorvelAdsSdk;

// The game's toast on screen; it asks for the failure vibration itself.
void DefaultToast(std::string_view text) {
    Engine::Log::Info("Toast: {}", text);
    Gui::GuiNotificationTextHelper::Push(text);
}

// The handler installed for this run (none: the default toast).
struct ToastSlot {
    AdsHelper::ToastHandler handler;
};

// Hands out a reference, so SetToastHandler can swap the stored handler in place and PushToast
// reads the same slot.
AdsHelper::ToastHandler& Toast() {
    return Engine::Runtime::Current().Service<ToastSlot>().handler;
}

}  // namespace

void AdsHelper::ShowInterstitial(AdsPlacement placement) {
    ShowInterstitial(InterstitialText(placement));
}

void AdsHelper::ShowInterstitial(std::string_view placement) {
    Kit::ShowInterstitial(placement);
}

bool AdsHelper::IsInterstitialOKToShow(AdsPlacement placement) {
    return IsInterstitialOKToShow(InterstitialText(placement));
}

bool AdsHelper::IsInterstitialOKToShow(std::string_view placement) {
    return Kit::CheckShowInterstitialAble(placement);
}

void AdsHelper::ShowRewarded(std::function<void(bool)> onReward, AdsPlacement placement) {
    ShowRewarded(std::move(onReward), ToString(placement));
}

// With no ad ready, the player sees a toast and onReward runs with false before this call returns.
// Callers must therefore be ready for the callback to arrive at once.
void AdsHelper::ShowRewarded(std::function<void(bool)> onReward, std::string_view placement) {
    if (Kit::IsRewardedReady()) {
        Kit::ShowRewarded(std::move(onReward), placement);
        return;
    }
    PushToast(kNoAdsText);
    if (onReward) onReward(false);
}

void AdsHelper::ShowInterstitialBreak(AdsPlacement placement) {
    Engine::Forget(ShowInterstitialBreakAsync(placement));
}

// Readiness is tested first, so the break popup does not appear when the kit would refuse the
// interstitial. With adsBreakEnable off, the ad follows without a popup or wait.
Engine::Task<> AdsHelper::ShowInterstitialBreakAsync(AdsPlacement placement) {
    if (!IsInterstitialOKToShow(placement)) co_return;
    if (::TorvelSdk::RemoteConfig::CONFIG().adsBreakEnable) {
        Engine::Ref<Ketterbol::Gui::GuiNavPage> page = co_await Ketterbol::Gui::GuiNav::PushPageAsync(
            Engine::AssetReference(FactoryPrefab::AdsBreakPopup()), kAdsBreakGroup);
        // No page: the routine ends without the ad, as after any other failure of the break.
        if (!page.Get()) co_return;
        // Scaled, the same clock as the kit's own ads-break overlay (docs/kit.md).
        co_await Engine::Delay(kAdsBreakSeconds, Engine::TimeKind::Scaled);
        // The popup can disappear during the delay, so the reference is read again before closing
        // it. The ad is shown either way.
        if (Ketterbol::Gui::GuiNavPage* shown = page.Get()) shown->Close();
    }
    ShowInterstitial(placement);
}

void AdsHelper::ShowBanner() {
    Kit::ShowBanner();
}
void AdsHelper::HideBanner() {
    Kit::HideBanner();
}
void AdsHelper::ShowAppOpen() {
    Kit::ShowAppOpen();
}

// Returns the previous handler, which lets a caller restore it later. Passing an empty handler
// brings the default toast back.
AdsHelper::ToastHandler AdsHelper::SetToastHandler(ToastHandler handler) {
    return std::exchange(Toast(), std::move(handler));
}

void AdsHelper::PushToast(std::string_view text) {
    if (const ToastHandler& handler = Toast())
        handler(text);
    else
        DefaultToast(text);
}

}  // namespace Game

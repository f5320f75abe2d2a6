/*
 * Shows the banner only while its own _isShow flag, the saved banner setting and the completed
 * main tutorial all agree, and hides it otherwise. It re-evaluates at Start and when the setting
 * changes. Finishing the tutorial raises no check here, so Tutorial::DoneTutMain calls CheckShow
 * itself.
 */
#include <Game/Glue/AdsPlayerBanner.h>

#include <Game/Data/DataAds.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/AdsHelper.h>

namespace Game {

void AdsPlayerBanner::Awake() {
    MonoBase::Awake();
    DataAds::BannerEnabled().EventValueChanged.Add(this, [this](bool, bool) { CheckShow(); });
}

void AdsPlayerBanner::Start() {
    MonoBase::Start();
    CheckShow();
}

void AdsPlayerBanner::OnDestroy() {
    // A record already forgotten holds no subscription of ours.
    if (DataAds::IsLoaded()) DataAds::BannerEnabled().EventValueChanged.Remove(this);
    MonoBase::OnDestroy();
}

void AdsPlayerBanner::CheckShow() {
    if (_isShow && DataAds::BannerEnabled().Value() && DataTutorial::IsTutMainCompleted().Value())
        AdsHelper::ShowBanner();
    else
        AdsHelper::HideBanner();
}

}  // namespace Game

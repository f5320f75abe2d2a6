/*
 * Passes the remove-ads switch to the kit and reads the rating switch from its remote
 * configuration.
 */
#include <Game/Glue/KitSwitches.h>

#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelAdsSdk.h>

namespace Game::Glue {

void SetRemoveAds(bool removeAds) {
    TorvelSdk::TorvelAdsSdk::SetRemoveAds(removeAds);
}

bool RatingEnabled() {
    return TorvelSdk::RemoteConfig::CONFIG().ratingEnabled;
}

}  // namespace Game::Glue

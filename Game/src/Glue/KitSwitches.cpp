#include <Game/Glue/KitSwitches.h>

#include <TorvelSdk/TorvelAdsSdk.h>

namespace Game::Glue {

void SetRemoveAds(bool removeAds) {
    TorvelSdk::TorvelAdsSdk::SetRemoveAds(removeAds);
}

}  // namespace Game::Glue

/*
 * Keeps the view in a per-class slot that Awake overwrites and INSTANCE reads, so the latest wake
 * wins.
 */
#include <TorvelSdk/ViewMaxUseAdmobNativeAds.h>

#include <TorvelSdk/InstanceSlot.h>

namespace TorvelSdk {

ViewMaxUseAdmobNativeAds* ViewMaxUseAdmobNativeAds::INSTANCE() {
    return Detail::InstanceSlot<ViewMaxUseAdmobNativeAds>().Get();
}

void ViewMaxUseAdmobNativeAds::Awake() {
    Detail::InstanceSlot<ViewMaxUseAdmobNativeAds>() = this;
}

}  // namespace TorvelSdk

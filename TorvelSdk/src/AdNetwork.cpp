/*
 * Keeps the state that ad networks built on this base share: the format and unit pairs with an ad
 * ready, and one view record per format. View calls reach their record through ViewFor and change
 * it in place. Two hooks pass changes on to the derived network: OnViewCreated for the first
 * creation, OnViewShown for a hidden view becoming visible.
 */
#include <TorvelSdk/AdNetwork.h>

namespace TorvelSdk {

std::string_view AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::AppOpen:
            return "APPOPEN";
        case AdFormat::MREC:
            return "MREC";
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return "INTER";
}

// The record belongs to the format, not the unit: a call with a different unit renames it and
// keeps the position, flags and parameters already set.
AdViewState& AdNetworkBase::ViewFor(AdFormat format, const std::string& adUnit) {
    AdViewState& view = views_[Index(format)];
    view.adUnit = adUnit;
    return view;
}

void AdNetworkBase::SetReady(AdFormat format, const std::string& adUnit, bool ready) {
    if (ready)
        ready_.insert({format, adUnit});
    else
        ready_.erase({format, adUnit});
}

void AdNetworkBase::SetViewExtraParameter(AdFormat format, const std::string& adUnit, const std::string& key,
                                          const std::string& value) {
    ViewFor(format, adUnit).extraParameters[key] = value;
}

// A repeated call moves the view and makes it visible again, but runs neither hook.
void AdNetworkBase::CreateView(AdFormat format, const std::string& adUnit, AdsViewPosition position) {
    AdViewState& view = ViewFor(format, adUnit);
    const bool fresh = !view.created;
    view.created = true;
    view.position = position;
    view.visible = true;  // a new view shows until it is hidden
    if (fresh) OnViewCreated(format);
}

void AdNetworkBase::SetViewBackgroundColor(AdFormat format, const std::string& adUnit, Engine::Color color) {
    ViewFor(format, adUnit).background = color;
}

void AdNetworkBase::UpdateViewPosition(AdFormat format, const std::string& adUnit, AdsViewPosition position) {
    ViewFor(format, adUnit).position = position;
}

void AdNetworkBase::ShowView(AdFormat format, const std::string& adUnit) {
    AdViewState& view = ViewFor(format, adUnit);
    // A second show in a row stops here, so OnViewShown runs once per change from hidden to
    // visible.
    if (!view.created || view.visible) return;
    view.visible = true;
    OnViewShown(format);
}

void AdNetworkBase::HideView(AdFormat format, const std::string& adUnit) {
    ViewFor(format, adUnit).visible = false;
}

void AdNetworkBase::SetViewAutoRefresh(AdFormat format, const std::string& adUnit, bool enabled) {
    ViewFor(format, adUnit).autoRefresh = enabled;
}

}  // namespace TorvelSdk

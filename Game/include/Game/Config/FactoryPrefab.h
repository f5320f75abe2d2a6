#pragma once
// Templates and page references of the game's shared objects and pages.
#include <Game/Config/ContentConfigs.h>
#include <Game/Config/SettingsAsset.h>
#include <string_view>

namespace Game {

class FactoryPrefab : public SettingsAsset<FactoryPrefab> {
public:
    static constexpr std::string_view kShortName = "FactoryPrefab";
    static constexpr std::string_view kQualifiedName = "Game.FactoryPrefab";

    PageRef adsBreakPopup_;
    TemplateRef gameInit_;
    TemplateRef uiNotificationText_;
    PageRef ratingView_;
    PageRef resultWinView_;
    PageRef resultLoseView_;
    PageRef resultReviveView_;
    PageRef resultTutorialCompleteView_;
    PageRef moreCoinView_;
    PageRef tryMinigunView_;

    // The reference points into the object Current() picked for this call. A later call may pick
    // another one, for example once a missing asset is found, so fetch it again instead of keeping
    // it.
    static const PageRef& AdsBreakPopup() { return Current().adsBreakPopup_; }
    static const TemplateRef& GameInit() { return Current().gameInit_; }
    static const TemplateRef& UINotificationText() { return Current().uiNotificationText_; }
    static const PageRef& RatingView() { return Current().ratingView_; }
    static const PageRef& ResultWinView() { return Current().resultWinView_; }
    static const PageRef& ResultLoseView() { return Current().resultLoseView_; }
    static const PageRef& ResultReviveView() { return Current().resultReviveView_; }
    static const PageRef& ResultTutorialCompleteView() { return Current().resultTutorialCompleteView_; }
    static const PageRef& MoreCoinView() { return Current().moreCoinView_; }
    static const PageRef& TryMinigunView() { return Current().tryMinigunView_; }

    // Self is non-const for reading and const for writing, so one list serves both.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("_adsBreakPopup", s.adsBreakPopup_);
        v("_gameInit", s.gameInit_);
        v("_uiNotificationText", s.uiNotificationText_);
        v("_ratingView", s.ratingView_);
        v("_resultWinView", s.resultWinView_);
        v("_resultLoseView", s.resultLoseView_);
        v("_resultReviveView", s.resultReviveView_);
        v("_resultTutorialCompleteView", s.resultTutorialCompleteView_);
        v("_moreCoinView", s.moreCoinView_);
        v("_tryMinigunView", s.tryMinigunView_);
    }
};

}  // namespace Game

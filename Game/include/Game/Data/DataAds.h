/*
 * Keeps three independent on/off switches in observable cells, reached through static accessors on
 * the shared record.
 */
#pragma once
// Ad switches (the debug page turns them off).
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataAds : public Ketterbol::Data::DataBlock<DataAds> {
public:
    static constexpr std::string_view kShortName = "DataAds";
    static constexpr std::string_view kQualifiedName = "Game.DataAds";

    static Ketterbol::Core::KtValue<bool>& RewardEnabled() { return *Instance().rewardEnabled_; }
    static Ketterbol::Core::KtValue<bool>& InterEnabled() { return *Instance().interEnabled_; }
    static Ketterbol::Core::KtValue<bool>& BannerEnabled() { return *Instance().bannerEnabled_; }

    template <class V>
    void VisitMembers(V& v) {
        // The visitor gets values without names, so position alone tells these three bools apart;
        // keep the order and add any new saved switch here.
        v(rewardEnabled_, interEnabled_, bannerEnabled_);
    }

protected:
    void Init() override;

private:
    Cell<bool> rewardEnabled_;
    Cell<bool> interEnabled_;
    Cell<bool> bannerEnabled_;
};

}  // namespace Game

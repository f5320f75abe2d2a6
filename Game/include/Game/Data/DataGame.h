/*
 * Holds the player's progress as observable cells plus a plain list for the bag. Static accessors
 * hand out the live cells of the shared record, so a caller reads, sets or watches the same object
 * that VisitMembers later passes to a visitor. No rule between the values is enforced here:
 * setting the bag level, for example, leaves the bag capacity as it was.
 */
#pragma once
// The player's progress: strength, rebirths, upgrades, the bag and the best depth.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataGame : public Ketterbol::Data::DataBlock<DataGame> {
public:
    static constexpr std::string_view kShortName = "DataGame";
    static constexpr std::string_view kQualifiedName = "Game.DataGame";

    static Ketterbol::Core::KtValue<double>& Strength() { return *Instance().strength_; }
    static Ketterbol::Core::KtValue<int32_t>& RebirthLevel() { return *Instance().rebirthLevel_; }
    static Ketterbol::Core::KtValue<int32_t>& BagLevel() { return *Instance().bagLevel_; }
    static Ketterbol::Core::KtValue<int32_t>& SpeedLevel() { return *Instance().speedLevel_; }
    static Ketterbol::Core::KtValue<float>& StrengthMulti() { return *Instance().strengthMulti_; }
    static Ketterbol::Core::KtValue<float>& CoinMulti() { return *Instance().coinMulti_; }
    static Ketterbol::Core::KtValue<int32_t>& BagCapacity() { return *Instance().bagCapacity_; }
    // Names of the loot items in the bag, in order of collection.
    static std::vector<std::optional<std::string>>& Bags() { return *Instance().bags_; }
    static Ketterbol::Core::KtValue<int32_t>& BestMineLevel() { return *Instance().bestMineLevel_; }
    static Ketterbol::Core::KtValue<int32_t>& BestPickaxeIndex() { return *Instance().bestPickaxeIndex_; }
    static Ketterbol::Core::KtValue<int32_t>& CountAdsRebirth() { return *Instance().countAdsRebirth_; }

    // Adds in a single SetValue, so a gain is one change of the cell.
    void AddStrength(double amount) { strength_->SetValue(strength_->Value() + amount); }
    // Has no lower bound: removing 8 from 5 leaves -3, so check the balance first.
    void RemoveStrength(double amount) { strength_->SetValue(strength_->Value() - amount); }

    bool IsInitialized() const { return isInitialized_; }

    template <class V>
    void VisitMembers(V& v) {
        // Members reach the visitor by position and without names. Several share a type, so
        // swapping two of them would still compile but exchange their values.
        v(strength_, rebirthLevel_, bagLevel_, speedLevel_, strengthMulti_, coinMulti_, bagCapacity_, bags_,
          bestMineLevel_, bestPickaxeIndex_, countAdsRebirth_, isInitialized_);
    }

protected:
    void Init() override;

private:
    Cell<double> strength_;
    Cell<int32_t> rebirthLevel_;
    Cell<int32_t> bagLevel_;
    Cell<int32_t> speedLevel_;
    Cell<float> strengthMulti_;
    Cell<float> coinMulti_;
    Cell<int32_t> bagCapacity_;
    TextList bags_;
    Cell<int32_t> bestMineLevel_;
    Cell<int32_t> bestPickaxeIndex_;
    Cell<int32_t> countAdsRebirth_;
    // A plain bool, so unlike the cells it cannot be watched for changes.
    bool isInitialized_ = false;
};

}  // namespace Game

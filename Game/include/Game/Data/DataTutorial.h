/*
 * Tracks which tutorial steps are done, with one observable flag per step and a counter, all in
 * one shared record. The flags are independent: completing one does not set another, and the order
 * of steps is left to the callers.
 */
#pragma once
// Tutorial progress. The first-run flag comes first in this record.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataTutorial : public Ketterbol::Data::DataBlock<DataTutorial> {
public:
    static constexpr std::string_view kShortName = "DataTutorial";
    static constexpr std::string_view kQualifiedName = "Game.DataTutorial";

    static Ketterbol::Core::KtValue<bool>& IsTutMainCompleted() { return *Instance().isTutMainCompleted_; }
    static Ketterbol::Core::KtValue<bool>& IsTutSoftBagFullCompleted() {
        return *Instance().isTutSoftBagFullCompleted_;
    }
    static Ketterbol::Core::KtValue<bool>& IsTutSoftSellItemCompleted() {
        return *Instance().isTutSoftSellItemCompleted_;
    }
    static Ketterbol::Core::KtValue<bool>& IsTutRebirthCompleted() {
        return *Instance().isTutRebirthCompleted_;
    }
    static Ketterbol::Core::KtValue<int32_t>& CountTutBagFull() { return *Instance().countTutBagFull_; }

    // Needs the record instance, unlike the static accessors, and reads a plain bool that starts
    // false.
    bool IsInitialized() const { return isInitialized_; }

    template <class V>
    void VisitMembers(V& v) {
        // The visitor gets no names, and five of the six members hold a bool, so a reordering
        // would compile and silently exchange flags.
        v(isInitialized_, isTutMainCompleted_, isTutSoftBagFullCompleted_, isTutSoftSellItemCompleted_,
          isTutRebirthCompleted_, countTutBagFull_);
    }

protected:
    void Init() override;

private:
    bool isInitialized_ = false;
    Cell<bool> isTutMainCompleted_;
    Cell<bool> isTutSoftBagFullCompleted_;
    Cell<bool> isTutSoftSellItemCompleted_;
    Cell<bool> isTutRebirthCompleted_;
    Cell<int32_t> countTutBagFull_;
};

}  // namespace Game

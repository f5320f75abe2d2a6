/*
 * Keeps two counters and a flag as plain values in the shared record. Getters return copies and
 * setters overwrite, so there is no cell to watch and a caller that needs to react must read
 * again.
 */
#pragma once
// Launch count and the rating prompt's state.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataMaster : public Ketterbol::Data::DataBlock<DataMaster> {
public:
    static constexpr std::string_view kShortName = "DataMaster";
    static constexpr std::string_view kQualifiedName = "Game.DataMaster";

    static int32_t GameOpenCount() { return Instance().gameOpenCount_; }
    // Replaces the count instead of adding to it: to go from 4 to 5, pass GameOpenCount() + 1.
    static void SetGameOpenCount(int32_t value) { Instance().gameOpenCount_ = value; }
    static bool RatingDone() { return Instance().ratingDone_; }
    static void SetRatingDone(bool value) { Instance().ratingDone_ = value; }
    static int32_t RatingShowCount() { return Instance().ratingShowCount_; }
    static void SetRatingShowCount(int32_t value) { Instance().ratingShowCount_ = value; }

    template <class V>
    void VisitMembers(V& v) {
        v(gameOpenCount_, ratingDone_, ratingShowCount_);
    }

protected:
    void Init() override;

private:
    int32_t gameOpenCount_ = 0;
    bool ratingDone_ = false;
    int32_t ratingShowCount_ = 0;
};

}  // namespace Game

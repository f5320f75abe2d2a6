#pragma once
// Which loot items the player has discovered.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataItem : public Ketterbol::Data::DataBlock<DataItem> {
public:
    static constexpr std::string_view kShortName = "DataItem";
    static constexpr std::string_view kQualifiedName = "Game.DataItem";

    static EntryMap<ItemData>& Datas() { return *Instance().datas_; }
    // The entry of an item name, added locked when there is none.
    static ItemData& GetItem(std::string_view key) { return *Instance().Item(key); }

    std::shared_ptr<ItemData> Item(std::string_view key) { return GetOrAddEntry(datas_, key); }
    bool IsInitialized() const { return isInitialized_; }

    template <class V>
    void VisitMembers(V& v) {
        v(datas_, isInitialized_);
    }

protected:
    void Init() override;

private:
    std::optional<EntryMap<ItemData>> datas_;
    bool isInitialized_ = false;
};

}  // namespace Game

/*
 * Finds loot items by name and derives their coin value from mine level and tier with
 * Formulas::ItemCoin, so prices are computed on demand.
 */
#include <Game/Config/FactoryItem.h>

#include <Game/Config/Formulas.h>
#include <Game/Data/DataItem.h>

namespace Game {

const ItemConfig* FactoryItem::FindItem(std::string_view itemName) const {
    const int i = FindItemIndex(itemName);
    return i < 0 ? nullptr : &itemConfigs_[static_cast<size_t>(i)];
}

int FactoryItem::FindItemIndex(std::string_view itemName) const {
    for (size_t i = 0; i < itemConfigs_.size(); ++i) {
        if (itemConfigs_[i].itemName == itemName) return static_cast<int>(i);
    }
    return -1;
}

double FactoryItem::CoinOf(std::string_view itemName) const {
    const auto* item = FindItem(itemName);
    // An unknown name is worth 0 and raises no error.
    return item ? Formulas::ItemCoin(item->mineLevel, item->tier) : 0.0;
}

double FactoryItem::HighestPriceUnlocked() const {
    bool found = false;
    double highest = 0.0;
    for (const auto& item : itemConfigs_) {
        if (!DataItem::GetItem(item.itemName).isUnlocked()) continue;
        const double value = Formulas::ItemCoin(item.mineLevel, item.tier);
        // The found flag lets the first unlocked item set the value whatever its size; with none
        // unlocked the result stays 0.
        if (!found || value > highest) highest = value;
        found = true;
    }
    return highest;
}

}  // namespace Game

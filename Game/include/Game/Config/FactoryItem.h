#pragma once
// The loot items, in designer order, and their coin values.
#include <string_view>
#include <vector>

#include <Game/Config/ContentConfigs.h>
#include <Game/Config/SettingsAsset.h>

namespace Game {

class FactoryItem : public SettingsAsset<FactoryItem> {
public:
    static constexpr std::string_view kShortName = "FactoryItem";
    static constexpr std::string_view kQualifiedName = "Game.FactoryItem";

    std::vector<ItemConfig> itemConfigs_;

    const ItemConfig* FindItem(std::string_view itemName) const;
    int FindItemIndex(std::string_view itemName) const;
    // Base coin value (formula 2); 0 for a name no item has.
    double CoinOf(std::string_view itemName) const;
    // The largest base value among the discovered items; 0 when none is discovered.
    double HighestPriceUnlocked() const;

    static const std::vector<ItemConfig>& ItemConfigs() { return Current().itemConfigs_; }
    static const ItemConfig* GetItem(std::string_view itemName) { return Current().FindItem(itemName); }
    static int GetItemIndex(std::string_view itemName) { return Current().FindItemIndex(itemName); }
    static double GetCoin(std::string_view itemName) { return Current().CoinOf(itemName); }
    static double GetHighestPriceUnlocked() { return Current().HighestPriceUnlocked(); }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("_itemConfigs", s.itemConfigs_);
    }
};

}  // namespace Game

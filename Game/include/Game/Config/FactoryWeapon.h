#pragma once
// The pickaxes and the auras, each in shop order; a position in its list is its index in the formulas.
#include <string_view>
#include <vector>

#include <Game/Config/ContentConfigs.h>
#include <Game/Config/SettingsAsset.h>

namespace Game {

class FactoryWeapon : public SettingsAsset<FactoryWeapon> {
public:
    static constexpr std::string_view kShortName = "FactoryWeapon";
    static constexpr std::string_view kQualifiedName = "Game.FactoryWeapon";

    std::vector<WeaponConfig> weaponConfigs_;
    std::vector<AuraConfig> auraConfigs_;

    const WeaponConfig* FindWeapon(std::string_view weaponName) const;
    const AuraConfig* FindAura(std::string_view auraName) const;
    int FindWeaponIndex(std::string_view weaponName) const;
    int FindAuraIndex(std::string_view auraName) const;
    // Formulas 4 to 6 for a listed name. An unlisted name is a caller's mistake: it counts as index 0
    // for strength (1 per dig) and as free for prices, so nothing is ever charged for it.
    double StrengthPerDigOf(std::string_view weaponName) const;
    double PriceWeaponOf(std::string_view weaponName) const;
    double PriceAuraOf(std::string_view auraName) const;
    // The price of the first pickaxe (aura) in list order that is still locked; 0 when all are unlocked.
    double PriceWeaponLowLocked() const;
    double PriceAuraLowLocked() const;
    // Uniform picks; none when the list is empty.
    const WeaponConfig* WeaponRandom() const;
    const AuraConfig* RandomAura() const;

    static const std::vector<WeaponConfig>& weaponConfigs() { return Current().weaponConfigs_; }
    static const std::vector<AuraConfig>& auraConfigs() { return Current().auraConfigs_; }
    static const WeaponConfig* GetWeapon(std::string_view weaponName) {
        return Current().FindWeapon(weaponName);
    }
    static const AuraConfig* GetAura(std::string_view auraName) { return Current().FindAura(auraName); }
    static double GetStrengthPerDig(std::string_view weaponName) {
        return Current().StrengthPerDigOf(weaponName);
    }
    static double GetPriceWeapon(std::string_view weaponName) { return Current().PriceWeaponOf(weaponName); }
    static double GetPriceAura(std::string_view auraName) { return Current().PriceAuraOf(auraName); }
    static double GetPriceWeaponLowLocked() { return Current().PriceWeaponLowLocked(); }
    static double GetPriceAuraLowLocked() { return Current().PriceAuraLowLocked(); }
    static const WeaponConfig* GetWeaponRandom() { return Current().WeaponRandom(); }
    static const AuraConfig* GetRandomAura() { return Current().RandomAura(); }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("_weaponConfigs", s.weaponConfigs_);
        v("_auraConfigs", s.auraConfigs_);
    }
};

}  // namespace Game

/*
 * Looks up pickaxes and auras by name and prices them by their position in the list. The name is
 * first turned into an index, which Formulas then maps to strength or price, so list order is part
 * of the game balance. The "LowLocked" methods combine this with the unlock state in DataWeapon.
 */
#include <Game/Config/FactoryWeapon.h>

#include <Engine/Platform/Random.h>

#include <Game/Config/Formulas.h>
#include <Game/Data/DataWeapon.h>

namespace Game {

namespace {
// Shared by both lists: key is a pointer to the name member. Returns the first match, or -1.
template <class C, class Key>
int IndexOf(const std::vector<C>& list, std::string_view name, Key key) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].*key == name) return static_cast<int>(i);
    }
    return -1;
}

template <class C>
const C* RandomOf(const std::vector<C>& list) {
    // Guards the index below, as an empty list has no valid one.
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

int FactoryWeapon::FindWeaponIndex(std::string_view weaponName) const {
    return IndexOf(weaponConfigs_, weaponName, &WeaponConfig::weaponName);
}

int FactoryWeapon::FindAuraIndex(std::string_view auraName) const {
    return IndexOf(auraConfigs_, auraName, &AuraConfig::auraName);
}

const WeaponConfig* FactoryWeapon::FindWeapon(std::string_view weaponName) const {
    const int i = FindWeaponIndex(weaponName);
    return i < 0 ? nullptr : &weaponConfigs_[static_cast<size_t>(i)];
}

const AuraConfig* FactoryWeapon::FindAura(std::string_view auraName) const {
    const int i = FindAuraIndex(auraName);
    return i < 0 ? nullptr : &auraConfigs_[static_cast<size_t>(i)];
}

double FactoryWeapon::StrengthPerDigOf(std::string_view weaponName) const {
    const int i = FindWeaponIndex(weaponName);
    // An unknown name counts as the first pickaxe, which gives 3.2^0 = 1 strength per dig.
    return Formulas::StrengthPerDig(i < 0 ? 0 : i);
}

double FactoryWeapon::PriceWeaponOf(std::string_view weaponName) const {
    const int i = FindWeaponIndex(weaponName);
    // An unknown name costs 0, the same as the first pickaxe, so the result alone does not tell
    // the two apart.
    return i < 0 ? 0.0 : Formulas::WeaponPrice(i);
}

double FactoryWeapon::PriceAuraOf(std::string_view auraName) const {
    const int i = FindAuraIndex(auraName);
    return i < 0 ? 0.0 : Formulas::AuraPrice(i);
}

// Prices rise with the index (0, 25, 137.5, ...), so the first locked entry is also the cheapest.
// 0 means nothing is left to buy.
double FactoryWeapon::PriceWeaponLowLocked() const {
    for (size_t i = 0; i < weaponConfigs_.size(); ++i) {
        if (!DataWeapon::GetWeapon(weaponConfigs_[i].weaponName).isUnlocked()) {
            return Formulas::WeaponPrice(static_cast<int32_t>(i));
        }
    }
    return 0.0;
}

// Works like the pickaxe version, but here even index 0 has a price, 500.
double FactoryWeapon::PriceAuraLowLocked() const {
    for (size_t i = 0; i < auraConfigs_.size(); ++i) {
        if (!DataWeapon::GetAura(auraConfigs_[i].auraName).isUnlocked()) {
            return Formulas::AuraPrice(static_cast<int32_t>(i));
        }
    }
    return 0.0;
}

const WeaponConfig* FactoryWeapon::WeaponRandom() const {
    return RandomOf(weaponConfigs_);
}
const AuraConfig* FactoryWeapon::RandomAura() const {
    return RandomOf(auraConfigs_);
}

}  // namespace Game

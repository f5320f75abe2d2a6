/*
 * Keeps the equipped names and, per name, an entry for each pickaxe and aura looked up so far.
 * Equipping only stores a name; it neither looks up the entry nor checks that it is unlocked, so
 * callers do that first.
 */
#pragma once
// Owned pickaxes and auras and what is equipped.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataWeapon : public Ketterbol::Data::DataBlock<DataWeapon> {
public:
    static constexpr std::string_view kShortName = "DataWeapon";
    static constexpr std::string_view kQualifiedName = "Game.DataWeapon";

    static const std::string& WeaponEquipped() { return *Instance().weaponEquipped_; }
    static void SetWeaponEquipped(std::string name) { Instance().weaponEquipped_ = std::move(name); }
    // Empty for no aura.
    static const std::string& AuraEquipped() { return *Instance().auraEquipped_; }
    static void SetAuraEquipped(std::string name) { Instance().auraEquipped_ = std::move(name); }
    // The entry of a pickaxe (aura) name, added locked when there is none.
    static WeaponData& GetWeapon(std::string_view key) { return *Instance().Weapon(key); }
    // The lookup can grow the map, so a mistyped name leaves a new locked entry behind.
    static AuraData& GetAura(std::string_view key) { return *Instance().Aura(key); }

    // Returns shared ownership, so a holder keeps the entry alive even if the map drops it; the
    // static getters return a bare reference without that guarantee.
    std::shared_ptr<WeaponData> Weapon(std::string_view key) { return GetOrAddEntry(dataWeapons_, key); }
    std::shared_ptr<AuraData> Aura(std::string_view key) { return GetOrAddEntry(dataAuras_, key); }
    // Reads without adding entries; the map must already be set.
    const EntryMap<WeaponData>& Weapons() const { return *dataWeapons_; }
    const EntryMap<AuraData>& Auras() const { return *dataAuras_; }
    bool IsInitialized() const { return isInitialized_; }

    template <class V>
    void VisitMembers(V& v) {
        v(weaponEquipped_, auraEquipped_, dataWeapons_, dataAuras_, isInitialized_);
    }

protected:
    void Init() override;

private:
    Text weaponEquipped_;
    Text auraEquipped_;
    std::optional<EntryMap<WeaponData>> dataWeapons_;
    std::optional<EntryMap<AuraData>> dataAuras_;
    bool isInitialized_ = false;
};

}  // namespace Game

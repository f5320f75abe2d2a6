#pragma once
// The saved unlock entries of loot items, pickaxes, auras and skins.
//
// An entry is saved as two booleans, the flag and then the same flag again (its read-only view), so
// "02 b b". Reading takes the first and drops the second; a one-member entry takes that member, an
// empty one is locked.
#include <memory>
#include <string_view>

#include <Ketterbol/Data/BinaryFormat.h>

namespace Game {

template <class Derived>
class UnlockEntry {
public:
    bool isUnlocked() const { return isUnlocked_; }
    void Unlock() { isUnlocked_ = true; }

    static void Serialize(Ketterbol::Data::BinaryWriter& writer, const Derived* entry) {
        if (!entry) return writer.WriteNullObject();
        writer.WriteObjectHeader(kMemberCount, Derived::kQualifiedName);
        writer.WriteBool(entry->isUnlocked_);
        writer.WriteBool(entry->isUnlocked_);
    }
    static void Deserialize(Ketterbol::Data::BinaryReader& reader, std::shared_ptr<Derived>& entry) {
        const auto count = reader.ReadObjectHeader(Derived::kQualifiedName, kMemberCount);
        if (!count) {
            entry.reset();
            return;
        }
        auto read = std::make_shared<Derived>();
        if (*count >= 1) read->isUnlocked_ = reader.ReadBool();
        if (*count >= 2) reader.ReadBool();
        entry = std::move(read);
    }

protected:
    static constexpr int kMemberCount = 2;
    bool isUnlocked_ = false;
};

// Entries that can also be locked again.
template <class Derived>
class LockableEntry : public UnlockEntry<Derived> {
public:
    void Locked() { this->isUnlocked_ = false; }
};

class ItemData : public LockableEntry<ItemData> {
public:
    static constexpr std::string_view kQualifiedName = "Game.ItemData";
};

class WeaponData : public LockableEntry<WeaponData> {
public:
    static constexpr std::string_view kQualifiedName = "Game.WeaponData";
};

class AuraData : public LockableEntry<AuraData> {
public:
    static constexpr std::string_view kQualifiedName = "Game.AuraData";
};

class CharacterSkinData : public UnlockEntry<CharacterSkinData> {
public:
    static constexpr std::string_view kQualifiedName = "Game.CharacterSkinData";
};

// A saved dictionary of entries by name. Values may be absent in a file (FF); lookups replace those.
template <class E>
using EntryMap = Ketterbol::Data::OrderedMap<std::shared_ptr<E>>;

// The entry under `key`, added locked when missing (or stored absent). The entry is the record's own.
template <class E>
std::shared_ptr<E> GetOrAddEntry(std::optional<EntryMap<E>>& map, std::string_view key) {
    if (!map) map.emplace();
    auto& slot = (*map)[std::string(key)];
    if (!slot) slot = std::make_shared<E>();
    return slot;
}

}  // namespace Game

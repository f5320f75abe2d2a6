#pragma once
// Unlocked skins and the player's current skin, by skin asset name.
#include <Game/Data/RecordSupport.h>

namespace Game {

class DataCharacterSkin : public Ketterbol::Data::DataBlock<DataCharacterSkin> {
public:
    static constexpr std::string_view kShortName = "DataCharacterSkin";
    static constexpr std::string_view kQualifiedName = "Game.DataCharacterSkin";

    static const std::string& Player() { return *Instance().player_; }
    static void SetPlayer(std::string name) { Instance().player_ = std::move(name); }
    // Kept for the file; nothing uses them.
    static const Text& Unlocking() { return Instance().unlocking_; }
    static void SetUnlocking(Text name) { Instance().unlocking_ = std::move(name); }
    static int32_t UnlockingProgress() { return Instance().unlockingProgress_; }
    static void SetUnlockingProgress(int32_t value) { Instance().unlockingProgress_ = value; }
    // The entry of a skin asset name, added locked when there is none.
    static CharacterSkinData& Get(std::string_view key) { return *Instance().Skin(key); }

    std::shared_ptr<CharacterSkinData> Skin(std::string_view key) { return GetOrAddEntry(datas_, key); }
    // Differs for every record loaded in the process, so a kept entry can tell it belongs to an old one.
    uint64_t LoadId() const { return loadId_; }

    template <class V>
    void VisitMembers(V& v) {
        v(datas_, player_, unlocking_, unlockingProgress_);
    }

protected:
    void Init() override;

private:
    std::optional<EntryMap<CharacterSkinData>> datas_;
    Text player_;
    Text unlocking_;
    int32_t unlockingProgress_ = 0;
    uint64_t loadId_ = 0;  // not saved
};

}  // namespace Game

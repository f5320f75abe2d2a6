// Saved records: first-run state, default bytes, round trips, and files written by older or newer
// versions of the game.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Ketterbol/Data/DataFileHandler.h>
#include <Ketterbol/Data/DataSerializer.h>

#include "GameTestSupport.h"

using namespace Game;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

// Helpers that treat a record type T as a file on disk, so a test can write exact bytes, start the
// next run and look at what was loaded.
class Records : public GameTest::RecordsTest {
protected:
    template <class T>
    static fs::path FileOf() {
        // The file's place follows from the record's qualified name, the same name the game uses,
        // so the bytes stored here are the ones it will load.
        return Ketterbol::Data::DataFileHandler::DevicePath(T::kQualifiedName);
    }
    template <class T>
    static void Store(const Bytes& bytes) {
        // The folder may not exist before the first save. Binary mode keeps bytes such as 0x0A
        // from being translated on some platforms.
        fs::create_directories(FileOf<T>().parent_path());
        std::ofstream out(FileOf<T>(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file reads as an empty vector, so ask fs::exists where absent and empty must be
    // told apart.
    template <class T>
    static Bytes Stored() {
        std::ifstream in(FileOf<T>(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // As the next run of the game would: the record forgotten, its file kept, then loaded again.
    template <class T>
    static void NextRun() {
        // The bytes are read before Delete because that removes the file as well. A file that was
        // absent stays absent instead of coming back empty, which would be a broken record rather
        // than a first run. Changes that were not saved are lost.
        const bool had = fs::exists(FileOf<T>());
        const Bytes bytes = had ? Stored<T>() : Bytes{};
        T::Delete();
        if (had) Store<T>(bytes);
        // Loads at once, so the rules applied on loading have already run when this helper
        // returns.
        T::Instance();
    }
    // The bytes of the record in memory, not of its file. It creates the record if it was not used
    // yet.
    template <class T>
    static Bytes BytesOf() {
        return Ketterbol::Data::DataSerializer::Serialize(T::Instance());
    }
};

TEST_F(Records, FirstRun) {
    EXPECT_EQ(DataGame::Strength().Value(), 1.0);
    EXPECT_EQ(DataGame::RebirthLevel().Value(), 1);
    EXPECT_EQ(DataGame::BagLevel().Value(), 1);
    EXPECT_EQ(DataGame::SpeedLevel().Value(), 1);
    EXPECT_EQ(DataGame::StrengthMulti().Value(), 1.0f);
    EXPECT_EQ(DataGame::CoinMulti().Value(), 1.0f);
    EXPECT_EQ(DataGame::BagCapacity().Value(), 3);
    EXPECT_TRUE(DataGame::Bags().empty());
    EXPECT_EQ(DataGame::BestMineLevel().Value(), 0);
    EXPECT_EQ(DataGame::BestPickaxeIndex().Value(), 1);
    EXPECT_EQ(DataGame::CountAdsRebirth().Value(), 0);
    EXPECT_EQ(DataCurrency::Coin().Value(), 0.0);

    EXPECT_EQ(DataWeapon::WeaponEquipped(), "Wood");
    EXPECT_EQ(DataWeapon::AuraEquipped(), "");
    EXPECT_TRUE(DataWeapon::GetWeapon("Wood").isUnlocked());
    EXPECT_FALSE(DataWeapon::GetWeapon("Stone").isUnlocked());
    EXPECT_FALSE(DataWeapon::GetAura("Glow").isUnlocked());
    EXPECT_FALSE(DataWeapon::GetAura("Halo").isUnlocked());
    for (const auto& item : FactoryItem::ItemConfigs())
        EXPECT_FALSE(DataItem::GetItem(item.itemName).isUnlocked());
    // Counted after the lookups above, so an extra entry added by one of them would show here.
    EXPECT_EQ(DataItem::Datas().Count(), 3u);

    EXPECT_EQ(DataCharacterSkin::Player(), "SkinA");
    EXPECT_TRUE(DataCharacterSkin::Get("SkinA").isUnlocked());
    EXPECT_FALSE(DataCharacterSkin::Get("SkinB").isUnlocked());

    EXPECT_EQ(DataSettings::SoundVolume().Value(), 1.0f);
    EXPECT_EQ(DataSettings::MusicVolume().Value(), 1.0f);
    EXPECT_TRUE(DataSettings::Vibration().Value());
    EXPECT_EQ(DataSettings::Sensitivity().Value(), 45.0f);

    EXPECT_FALSE(DataTutorial::IsTutMainCompleted().Value());
    EXPECT_FALSE(DataTutorial::IsTutSoftBagFullCompleted().Value());
    EXPECT_FALSE(DataTutorial::IsTutSoftSellItemCompleted().Value());
    EXPECT_FALSE(DataTutorial::IsTutRebirthCompleted().Value());
    EXPECT_EQ(DataTutorial::CountTutBagFull().Value(), 0);

    EXPECT_TRUE(DataAds::RewardEnabled().Value());
    EXPECT_TRUE(DataAds::InterEnabled().Value());
    EXPECT_TRUE(DataAds::BannerEnabled().Value());
    // Already 1, not 0: loading the record counts as opening the game.
    EXPECT_EQ(DataMaster::GameOpenCount(), 1);
}

TEST_F(Records, EveryUsedRecordIsWrittenWhenTheGamePauses) {
    // Touching a record is enough to have it written at the pause. Coins are also changed, so that
    // at least one file differs from its defaults.
    DataAds::Instance();
    DataCharacterSkin::Instance();
    DataCurrency::Instance().AddCoin(3.0);
    DataGame::Instance();
    DataItem::Instance();
    DataMaster::Instance();
    DataSettings::Instance();
    DataTutorial::Instance();
    // The pause is only posted here; the frame after it carries it out and writes the files.
    runtime_->PostPause(true);
    runtime_->Frame(0.02);
    EXPECT_EQ(Stored<DataAds>(), BytesOf<DataAds>());
    EXPECT_EQ(Stored<DataCharacterSkin>(), BytesOf<DataCharacterSkin>());
    EXPECT_EQ(Stored<DataCurrency>(), BytesOf<DataCurrency>());
    EXPECT_EQ(Stored<DataGame>(), BytesOf<DataGame>());
    EXPECT_EQ(Stored<DataItem>(), BytesOf<DataItem>());
    EXPECT_EQ(Stored<DataMaster>(), BytesOf<DataMaster>());
    EXPECT_EQ(Stored<DataSettings>(), BytesOf<DataSettings>());
    EXPECT_EQ(Stored<DataTutorial>(), BytesOf<DataTutorial>());
    // DataWeapon must not be touched anywhere above, not even through BytesOf, because that would
    // create it and have it written.
    EXPECT_FALSE(fs::exists(FileOf<DataWeapon>()));  // never used in this run
}

// Sizes follow from the layout. A record starts with a byte for its member count. A value cell has
// its own count byte and then the value twice: 3 bytes for a bool, 9 for an int or float, 17 for a
// double. A text takes two 4-byte lengths and its letters, so "Wood" takes 12 bytes; an empty text
// takes 4. An unlock entry is 3 bytes.
TEST_F(Records, DefaultSizes) {
    EXPECT_EQ(BytesOf<DataAds>().size(), 10u);
    EXPECT_EQ(BytesOf<DataCurrency>().size(), 18u);
    // 1 for the header, 17 for Strength, 9 * 9 for the int and float cells, 4 for the empty bag
    // list and 1 for the flag: 104.
    EXPECT_EQ(BytesOf<DataGame>().size(), 104u);
    EXPECT_EQ(BytesOf<DataMaster>().size(), 10u);
    EXPECT_EQ(BytesOf<DataSettings>().size(), 31u);
    // 1 for the header, 1 for the flag, 4 * 3 for the bool cells and 9 for the counter: 23.
    EXPECT_EQ(BytesOf<DataTutorial>().size(), 23u);
    // Header, 2 texts, 2 dictionaries of (text, entry) and the flag: grows with the content.
    EXPECT_EQ(BytesOf<DataWeapon>().size(),
              1u + 12 + 4 + (4 + 12 + 3 + 13 + 3 + 12 + 3) + (4 + 12 + 3 + 12 + 3) + 1);
}

TEST_F(Records, ExactBytes) {
    // 12.5 as a double is 0x4029000000000000, stored with its lowest byte first, so each copy ends
    // in 0x29, 0x40.
    DataCurrency::Instance().AddCoin(12.5);
    EXPECT_EQ(BytesOf<DataCurrency>(),
              (Bytes{0x01, 0x02, 0, 0, 0, 0, 0, 0, 0x29, 0x40, 0, 0, 0, 0, 0, 0, 0x29, 0x40}));

    // One pickaxe and one aura keep the expected bytes short. The content has to be replaced
    // before DataWeapon is first used, since a new record takes its entries from it.
    auto weapons = std::make_shared<FactoryWeapon>();
    weapons->weaponConfigs_ = {GameTest::Weapon("W")};
    weapons->auraConfigs_ = {GameTest::Aura("A", 2.0f)};
    FactoryWeapon::SetInstanceForTests(weapons);
    // A text starts with the bitwise complement of its byte length, so one byte gives 0xFE, 0xFF,
    // 0xFF, 0xFF, followed by the character count. The first pickaxe is equipped and unlocked (1,
    // 1); the aura is locked (0, 0).
    EXPECT_EQ(BytesOf<DataWeapon>(),
              (Bytes{
                  0x05,                                                 // members
                  0xFE, 0xFF, 0xFF, 0xFF, 1,    0,    0,    0,    'W',  // equipped pickaxe
                  0,    0,    0,    0,                                  // no aura: empty, not absent
                  1,    0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 1,   0, 0, 0, 'W', 0x02, 1, 1,
                  1,    0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, 1,   0, 0, 0, 'A', 0x02, 0, 0,
                  0x01,  // first run done
              }));
}

TEST_F(Records, FilledRecordRoundTrips) {
    auto& game = DataGame::Instance();
    // Adds to the starting strength of 1, hence 123.5 after the reload.
    game.AddStrength(122.5);
    DataGame::RebirthLevel().SetValue(4);
    DataGame::StrengthMulti().SetValue(2.5f);
    DataGame::CoinMulti().SetValue(1.9f);
    DataGame::BagCapacity().SetValue(7);
    // Covers a slot with no text at all, which must not come back as an empty text, and letters
    // that take more than one byte.
    DataGame::Bags() = {"Pebble", "Garnet", std::nullopt, "Érz ⛏"};
    DataGame::BestMineLevel().SetValue(5);
    DataGame::CountAdsRebirth().SetValue(2);
    DataGame::Save();
    const Bytes saved = Stored<DataGame>();
    EXPECT_EQ(saved, BytesOf<DataGame>());

    NextRun<DataGame>();
    EXPECT_EQ(DataGame::Strength().Value(), 123.5);
    EXPECT_EQ(DataGame::RebirthLevel().Value(), 4);
    EXPECT_EQ(DataGame::StrengthMulti().Value(), 2.5f);
    EXPECT_EQ(DataGame::CoinMulti().Value(), 1.9f);
    EXPECT_EQ(DataGame::BagCapacity().Value(), 7);
    EXPECT_THAT(DataGame::Bags(), testing::ElementsAre("Pebble", "Garnet", std::nullopt, "Érz ⛏"));
    EXPECT_EQ(DataGame::BestMineLevel().Value(), 5);
    // Loading a complete record must not alter it: written again, it gives the same bytes.
    EXPECT_EQ(BytesOf<DataGame>(), saved);

    // Entries and texts of the dictionary records survive too, in insertion order.
    DataWeapon::GetWeapon("Iron").Unlock();
    DataWeapon::GetWeapon(
        "Found in an old save");  // an unknown name gets a locked entry, saved with the rest
    DataWeapon::SetAuraEquipped("Halo");
    // Needed because NextRun brings back only what the file holds.
    DataWeapon::Save();
    NextRun<DataWeapon>();
    EXPECT_TRUE(DataWeapon::GetWeapon("Iron").isUnlocked());
    EXPECT_EQ(DataWeapon::AuraEquipped(), "Halo");
    std::vector<std::string> keys;
    // The content's pickaxes come first, in their own order, and the unknown name stays behind
    // them.
    for (const auto& [key, entry] : DataWeapon::Instance().Weapons()) keys.push_back(key);
    EXPECT_THAT(keys, testing::ElementsAre("Wood", "Stone", "Iron", "Found in an old save"));
}

// Files written by a version with fewer members: what was stored is read, the rest takes its defaults.
TEST_F(Records, ShorterStoredRecordsAreFilledByInit) {
    // DataTutorial with only its flag (true) and the main tutorial (complete).
    Store<DataTutorial>({0x02, 0x01, 0x02, 0x01, 0x01});
    NextRun<DataTutorial>();
    EXPECT_TRUE(DataTutorial::IsTutMainCompleted().Value());
    EXPECT_FALSE(DataTutorial::IsTutSoftBagFullCompleted().Value());
    EXPECT_FALSE(DataTutorial::IsTutRebirthCompleted().Value());
    EXPECT_EQ(DataTutorial::CountTutBagFull().Value(), 0);
    // After loading, the record is complete again and is written at its full size.
    EXPECT_EQ(BytesOf<DataTutorial>().size(), 23u);

    // DataGame with eleven members (no flag): every value read stays, the flag is set by Init.
    DataGame::Strength().SetValue(777.0);
    DataGame::BestPickaxeIndex().SetValue(3);
    DataGame::Bags() = {"Pebble"};
    // The shorter file is made from a full one: the first byte, the member count, goes from 12 to
    // 11, and the last byte, the flag, is dropped. Both must change together, or the count would
    // not match the data.
    Bytes eleven = BytesOf<DataGame>();
    eleven.front() = 11;
    eleven.pop_back();
    Store<DataGame>(eleven);
    NextRun<DataGame>();
    EXPECT_EQ(DataGame::Strength().Value(), 777.0);
    EXPECT_EQ(DataGame::BestPickaxeIndex().Value(), 3);
    EXPECT_THAT(DataGame::Bags(), testing::ElementsAre("Pebble"));
    EXPECT_TRUE(DataGame::Instance().IsInitialized());

    // DataCurrency with no members at all.
    Store<DataCurrency>({0x00});
    // A count of 0 is a valid record with everything missing, so the coins take their default.
    NextRun<DataCurrency>();
    EXPECT_EQ(DataCurrency::Coin().Value(), 0.0);
}

TEST_F(Records, ShorterWeaponRecordKeepsPurchases) {
    DataWeapon::GetWeapon("Stone").Unlock();
    DataWeapon::SetWeaponEquipped("Stone");
    DataWeapon::SetAuraEquipped("Glow");
    DataWeapon::GetAura("Glow").Unlock();
    // The flag is the last member and takes one byte, so removing it and lowering the count from 5
    // to 4 gives a well-formed older record.
    Bytes four = BytesOf<DataWeapon>();
    four.front() = 4;  // as written before the first-run flag existed
    four.pop_back();
    Store<DataWeapon>(four);
    NextRun<DataWeapon>();
    // Without the flag the first-run setup has to complete the record, but it may only fill what
    // is missing: resetting the equipped pickaxe to Wood would undo the player's choice.
    EXPECT_EQ(DataWeapon::WeaponEquipped(), "Stone");
    EXPECT_EQ(DataWeapon::AuraEquipped(), "Glow");
    EXPECT_TRUE(DataWeapon::GetWeapon("Stone").isUnlocked());
    EXPECT_TRUE(DataWeapon::GetWeapon("Wood").isUnlocked());
    EXPECT_TRUE(DataWeapon::GetAura("Glow").isUnlocked());
    EXPECT_TRUE(DataWeapon::Instance().IsInitialized());
}

TEST_F(Records, LongerOrBrokenStoredRecordsGiveFreshOnes) {
    // 80 differs from the default of 45, so the check below can tell a kept value from a fresh
    // one.
    DataSettings::Sensitivity().SetValue(80.0f);
    Bytes five = BytesOf<DataSettings>();
    // The record has four members. The count is raised to 5 and one more bool cell is added, as a
    // newer game might write.
    five.front() = 5;
    five.insert(five.end(), {0x02, 0x01, 0x01});
    Store<DataSettings>(five);
    NextRun<DataSettings>();
    // The whole record is given up, even though its first four members could be read.
    EXPECT_EQ(DataSettings::Sensitivity().Value(), 45.0f);

    DataCurrency::Instance().AddCoin(50.0);
    Bytes cut = BytesOf<DataCurrency>();
    // From 18 bytes down to 15. The first copy of the value is still complete and only the second
    // is cut, yet the record is not read in part: the coins are 0, not 50.
    cut.resize(cut.size() - 3);
    Store<DataCurrency>(cut);
    NextRun<DataCurrency>();
    EXPECT_EQ(DataCurrency::Coin().Value(), 0.0);
}

TEST_F(Records, NumbersThatAreNotFiniteReadAsTheirDefaults) {
    struct Row {
        const char* name;
        double value;
        bool kept;
    };
    // Only values that are not finite are replaced. Huge and negative numbers are kept as they
    // are, so no range is applied on loading.
    for (const Row& r : {Row{"NaN", std::numeric_limits<double>::quiet_NaN(), false},
                         Row{"infinity", std::numeric_limits<double>::infinity(), false},
                         Row{"minus infinity", -std::numeric_limits<double>::infinity(), false},
                         Row{"huge", 1e300, true}, Row{"negative", -5.0, true}}) {
        DataCurrency::Coin().SetValue(r.value);
        DataGame::Strength().SetValue(r.value);
        // A float cannot hold the finite rows' values; the multiplier only takes the others.
        DataGame::CoinMulti().SetValue(r.kept ? 2.0f : static_cast<float>(r.value));
        // Writes the bytes straight to the file, so what is tested is the reading of such values,
        // whatever a normal save would do.
        Store<DataCurrency>(BytesOf<DataCurrency>());
        Store<DataGame>(BytesOf<DataGame>());
        NextRun<DataCurrency>();
        NextRun<DataGame>();
        EXPECT_EQ(DataCurrency::Coin().Value(), r.kept ? r.value : 0.0) << r.name;
        // The replacement is each cell's own default: 1 for strength and for the multiplier, 0 for
        // coins.
        EXPECT_EQ(DataGame::Strength().Value(), r.kept ? r.value : 1.0) << r.name;
        EXPECT_EQ(DataGame::CoinMulti().Value(), r.kept ? 2.0f : 1.0f) << r.name;
    }
}

TEST_F(Records, UnlockEntriesTakeTheirFirstMember) {
    // The entry as stored: its member count, followed by that many bools.
    struct Case {
        Bytes entry;
        bool unlocked;
    };
    const Case cases[] = {
        {{0x02, 0x01, 0x00}, true},  // differing members: the first wins
        {{0x02, 0x00, 0x01}, false},
        {{0x01, 0x01}, true},  // one member: that member
        {{0x00}, false},       // none: locked
    };
    for (const auto& c : cases) {
        // DataItem: {"Pebble": entry}, flag true.
        Bytes file = {0x02, 0x01, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0, 'P', 'e', 'b', 'b', 'l', 'e'};
        // The entry goes between its key and the record's flag, so the file stays well formed
        // whatever the entry's length.
        file.insert(file.end(), c.entry.begin(), c.entry.end());
        file.push_back(0x01);
        Store<DataItem>(file);
        NextRun<DataItem>();
        EXPECT_EQ(DataItem::GetItem("Pebble").isUnlocked(), c.unlocked);
        // Always written back in the full two-member form.
        const Bytes back = BytesOf<DataItem>();
        // The last byte is the record's flag, so the three before it are Pebble's entry: the count
        // and both members, now equal even where the file had them differ.
        EXPECT_EQ((Bytes(back.end() - 4, back.end() - 1)),
                  (Bytes{0x02, uint8_t(c.unlocked), uint8_t(c.unlocked)}));
    }
}

TEST_F(Records, EveryLoadRules) {
    // The starting skin is owned on every load, even if the file says otherwise.
    DataCharacterSkin::SetPlayer("SkinB");
    DataCharacterSkin::Save();
    Bytes stored = Stored<DataCharacterSkin>();
    // The name's letters followed by its entry. Searching for both finds the dictionary key rather
    // than another place where the name might stand.
    const Bytes unlockedA = {'S', 'k', 'i', 'n', 'A', 0x02, 0x01, 0x01};
    auto at = std::search(stored.begin(), stored.end(), unlockedA.begin(), unlockedA.end());
    ASSERT_NE(at, stored.end());
    // Five letters and the count byte come first, so positions 6 and 7 are the entry's two
    // members. Both are cleared to make the file say that the skin is locked.
    at[6] = 0;
    at[7] = 0;
    Store<DataCharacterSkin>(stored);
    NextRun<DataCharacterSkin>();
    EXPECT_TRUE(DataCharacterSkin::Get("SkinA").isUnlocked());
    // The rule concerns ownership of the starting skin only; the chosen skin stays as saved.
    EXPECT_EQ(DataCharacterSkin::Player(), "SkinB");

    // The open counter rises once per load.
    EXPECT_EQ(DataMaster::GameOpenCount(), 1);
    // Saves the count of 1, so the next load starts from it and gives 2.
    DataMaster::Save();
    NextRun<DataMaster>();
    EXPECT_EQ(DataMaster::GameOpenCount(), 2);
    // and stops at its maximum instead of overflowing.
    for (const int32_t stored :
         {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()}) {
        // One below the maximum still rises to it; the maximum itself stays. Adding 1 there would
        // overflow a signed int, which is undefined in C++.
        DataMaster::SetGameOpenCount(stored);
        DataMaster::Save();
        NextRun<DataMaster>();
        EXPECT_EQ(DataMaster::GameOpenCount(), std::numeric_limits<int32_t>::max());
    }
}

TEST_F(Records, CellsAndEntriesKeepTheirIdentity) {
    // Held by reference through the changes below: code that keeps a cell or listens to it relies
    // on the object not being replaced when its value changes.
    auto& coin = DataCurrency::Coin();
    std::vector<std::pair<double, double>> changes;
    coin.EventValueChanged.Add(&changes, [&](double from, double to) { changes.emplace_back(from, to); });
    DataCurrency::Instance().AddCoin(10.0);
    // 10 - 25 leaves -15, and the listener gets the old value and the new one for each change.
    DataCurrency::Instance().RemoveCoin(25.0);  // no lower bound
    EXPECT_EQ(&DataCurrency::Coin(), &coin);
    EXPECT_THAT(changes, testing::ElementsAre(std::pair(0.0, 10.0), std::pair(10.0, -15.0)));

    auto& entry = DataItem::GetItem("Garnet");
    entry.Unlock();
    // A second lookup must give the same entry, not a copy, or an unlock made through one
    // reference would not be seen through the other.
    EXPECT_EQ(&DataItem::GetItem("Garnet"), &entry);
    EXPECT_TRUE(DataItem::Datas().Find("Garnet")->get()->isUnlocked());
}

}  // namespace

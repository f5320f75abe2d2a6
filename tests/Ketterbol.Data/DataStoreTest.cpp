// The save store against real files in a temporary data folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Core/Log.h>
#include <Engine/Platform/Paths.h>
#include <Ketterbol/Data/DataBlock.h>

#include "Fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace Ketterbol::Data;
using Fixtures::Hex;
using Ketterbol::Core::KtValue;

// A record with one cell and one list. The order in VisitMembers is the order in the file, so
// swapping the two would break stored data; inits is not visited and so is never stored.
class Wallet : public DataBlock<Wallet> {
public:
    static constexpr std::string_view kShortName = "Wallet";
    static constexpr std::string_view kQualifiedName = "Tests.Wallet";
    std::shared_ptr<KtValue<double>> Coin;
    std::optional<std::vector<std::optional<std::string>>> Names;
    template <class V>
    void VisitMembers(V& v) {
        v(Coin, Names);
    }
    int inits = 0;

protected:
    void Init() override {
        DataBlock::Init();
        ++inits;
        // Only members that loading left empty get a default, so stored values survive and a file
        // with fewer members is completed here.
        if (!Coin) Coin = KtValue<double>::Make(5);
        if (!Names) Names.emplace();
    }
};

// Has no Init of its own and holds one plain bool, so its file is just the count and one byte.
class Untouched : public DataBlock<Untouched> {
public:
    static constexpr std::string_view kQualifiedName = "Tests.Untouched";
    bool flag = false;
    template <class V>
    void VisitMembers(V& v) {
        v(flag);
    }
};

// The same file written by a newer build that knows one more member.
struct NewerWallet {
    std::shared_ptr<KtValue<double>> Coin;
    std::optional<std::vector<std::optional<std::string>>> Names;
    bool extra = true;
    template <class V>
    void VisitMembers(V& v) {
        v(Coin, Names, extra);
    }
};

// Gives each test its own data folder and runtime. The variable is set before the runtime is
// created, so the whole run works in the temporary folder.
struct Store : ::testing::Test {
    fs::path root;
    fs::path folder;
    fs::path file;
    std::unique_ptr<Engine::Runtime> rt;

    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real path afterwards.
        std::string tmpl = (fs::temp_directory_path() / "kt-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        ::setenv("KT_DATA_DIR", root.c_str(), 1);
        folder = root / "Ketterbol.Data";
        file = folder / "Tests.Wallet";
        rt = std::make_unique<Engine::Runtime>();
    }
    void TearDown() override {
        // The injected fault is cleared first so that it cannot reach the next test, and the
        // runtime ends before its folder is removed.
        Engine::Paths::InjectWriteFaultForTests(Engine::Paths::WriteFault::None);
        rt.reset();
        ::unsetenv("KT_DATA_DIR");
        fs::remove_all(root);
    }
    // The old runtime is destroyed before the new one is built; assigning directly would let both
    // exist for a moment. Records used afterwards load from disk again.
    void Restart() {
        rt.reset();
        rt = std::make_unique<Engine::Runtime>();
    }
    void Frame() { rt->Frame(0.02); }
    std::vector<uint8_t> FileBytes() {
        // A missing file and an empty one both come back as no bytes, so tests that must tell them
        // apart use fs::exists.
        return Engine::Paths::ReadFileBytes(file).value_or(std::vector<uint8_t>{});
    }
    void WriteFile(const std::vector<uint8_t>& bytes) {
        // The store creates its folder only when it saves, so a file planted before that needs the
        // folder made here.
        fs::create_directories(folder);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(Store, FirstLaunchCreatesTheFolderAtTheFirstSaveMoment) {
    Wallet& w = Wallet::Instance();
    EXPECT_EQ(w.Coin->Value(), 5);
    EXPECT_EQ(w.inits, 1);
    EXPECT_EQ(&Wallet::Instance(), &w);
    // Loading with defaults leaves the disk untouched.
    EXPECT_FALSE(fs::exists(folder));

    w.Coin->SetValue(12.5);
    rt->PostQuit();
    Frame();
    // Two members: the cell (02 and 12.5 twice), then four zero bytes for the empty list.
    EXPECT_EQ(FileBytes(), Hex("02 02 00 00 00 00 00 00 29 40 00 00 00 00 00 00 29 40 00 00 00 00"));
    EXPECT_FALSE(fs::exists(folder / "Tests.Untouched"));  // never used in the run: never written

    // The next run reads it back.
    Restart();
    EXPECT_EQ(Wallet::Instance().Coin->Value(), 12.5);
}

TEST_F(Store, UnreadableFilesLoadFresh) {
    // Well formed, but its count is 3 and Wallet knows only 2 members, so Wallet must treat it as
    // unreadable.
    const auto good = DataSerializer::Serialize(NewerWallet{KtValue<double>::Make(9), std::nullopt, true});
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        bool malformed;
    };
    const fs::path aside = folder / "Tests.Wallet.corrupt";
    // Every row must load as defaults, but only the malformed ones are copied aside and logged. A
    // lone FF is a valid null record, so nothing is lost by saving over it.
    for (const Row& r : {Row{"empty", {}, true}, Row{"cut short", Hex("02 02 00 00 00"), true},
                         Row{"more members", good, true}, Row{"null record", Hex("FF"), false}}) {
        // Removes the copy left by the previous row, which would otherwise satisfy the check
        // below.
        fs::remove(aside);
        WriteFile(r.bytes);
        // The file is planted before the restart, so the unchanged bytes checked below also show
        // that ending a run does not save by itself.
        Restart();
        Engine::Log::Capture log;
        EXPECT_EQ(Wallet::Instance().Coin->Value(), 5) << r.name;
        EXPECT_EQ(FileBytes(), r.bytes) << r.name << ": left alone until the next save";
        Wallet::Save();
        EXPECT_EQ(FileBytes(), DataSerializer::Serialize(Wallet::Instance())) << r.name;
        // What a malformed file held outlives the save over it, and the run says so.
        EXPECT_EQ(fs::exists(aside), r.malformed) << r.name;
        if (r.malformed) {
            EXPECT_EQ(Engine::Paths::ReadFileBytes(aside), r.bytes) << r.name;
        }
        EXPECT_EQ(log.Contains("is unreadable", Engine::LogLevel::Error), r.malformed) << r.name;
    }
}

TEST_F(Store, FewerMembersLoadAndInitFillsTheRest) {
    // One member only: the cell holding 1.0. The list reads as absent and Init turns it into an
    // empty one, while the coin keeps 1.0 and not the default 5.
    WriteFile(Hex("01 02 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 F0 3F"));
    Wallet& w = Wallet::Instance();
    EXPECT_EQ(w.Coin->Value(), 1.0);
    ASSERT_TRUE(w.Names);
    EXPECT_TRUE(w.Names->empty());
}

TEST_F(Store, FocusLossThenPauseWritesTwiceAndComingBackWritesNothing) {
    Wallet::Instance().Coin->SetValue(7);
    rt->PostFocus(false);
    Frame();
    const auto first = FileBytes();
    // Guards the later comparison, which would also hold if neither event had written anything.
    ASSERT_FALSE(first.empty());
    // With the file gone, only a second write can bring the bytes back; the same trick below shows
    // that resuming writes nothing.
    fs::remove(file);
    rt->PostPause(true);
    Frame();
    EXPECT_EQ(FileBytes(), first);

    fs::remove(file);
    rt->PostPause(false);
    rt->PostFocus(true);
    Frame();
    EXPECT_FALSE(fs::exists(file));
}

// With the rename failing, both the direct save and the one on pause leave the old file in place,
// and the second failure adds no further error. The value 2 is never stored, so the next run reads
// 1.
TEST_F(Store, AFailedReplaceKeepsThePreviousFileAndLogsOnce) {
    Wallet::Instance().Coin->SetValue(1);
    Wallet::Save();
    const auto before = FileBytes();

    Wallet::Instance().Coin->SetValue(2);
    Engine::Paths::InjectWriteFaultForTests(Engine::Paths::WriteFault::Rename);
    Engine::Log::Capture log;
    Wallet::Save();
    rt->PostPause(true);
    Frame();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Tests.Wallet", Engine::LogLevel::Error));

    // A crash after the temporary file was written leaves it beside the record; neither the next load
    // nor the next save is disturbed by it.
    Engine::Paths::InjectWriteFaultForTests(Engine::Paths::WriteFault::None);
    std::ofstream(folder / "Tests.Wallet.tmp.1.0", std::ios::binary) << "partial";
    Restart();
    EXPECT_EQ(Wallet::Instance().Coin->Value(), 1);
    Wallet::Instance().Coin->SetValue(3);
    Wallet::Save();
    Restart();
    EXPECT_EQ(Wallet::Instance().Coin->Value(), 3);
}

TEST_F(Store, SaveLoadsFirstAndDeleteStartsAfresh) {
    // Saving a record that was never used loads it first, so the file holds its defaults: one
    // member, false.
    Untouched::Save();
    EXPECT_EQ(Engine::Paths::ReadFileBytes(folder / "Tests.Untouched"), Hex("01 00"));

    Wallet::Instance().Coin->SetValue(4);
    Wallet::Save();
    Wallet::Delete();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(Wallet::IsLoaded());
    EXPECT_EQ(Wallet::Instance().Coin->Value(), 5);
    // The old record's handlers stay and save the current record.
    rt->PostQuit();
    // Exactly one live record is written on quit, the one created after Delete with its coin at 5,
    // not the deleted one that held 4.
    Frame();
    EXPECT_EQ(FileBytes(), DataSerializer::Serialize(Wallet::Instance()));
}

// The subfolder and its contents survive because the deletion does not descend into folders.
TEST_F(Store, DeleteAllRemovesOnlyFilesDirectlyInside) {
    Wallet::Save();
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "inner") << "x";
    DataFileHandler::DeleteAllInDevice();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(folder / "sub" / "inner"));
}

TEST_F(Store, ARecordFirstUsedAfterTheDispatcherIsGoneStillLoads) {
    // The dispatcher object is destroyed before the record's first use, so loading has to work
    // without it.
    Engine::DestroyImmediate(Ketterbol::Core::MonoCallback::SafeInstance()->GetGameObject());
    EXPECT_EQ(Wallet::Instance().Coin->Value(), 5);
}

}  // namespace

/*
 * Checks how the data and assets folders are chosen from environment variables, and how files are
 * replaced atomically through a temporary next to the target. The folder tests set the variables
 * for a limited scope and compare the resulting path. The write tests work in a temporary
 * directory and count or list its entries afterwards, because a leftover temporary would show up
 * there and nowhere else. Failures are forced by injecting a fault for one stage of the write, a
 * setting that stays on until it is set back to None.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <Engine/Core/Log.h>
#include <Engine/Platform/Paths.h>

#include "TempDir.h"

namespace fs = std::filesystem;
namespace Paths = Engine::Paths;

namespace {

TEST(PathsTest, PersistentDataFolderFollowsTheEnvironment) {
    TestSupport::TempDir dir;
    const fs::path home = dir.Path() / "home";
    const fs::path xdg = dir.Path() / "xdg";
    const fs::path custom = dir.Path() / "custom/deep";
    // HOME points into the temporary directory, so the fallback cases don't create folders in the
    // real home.
    TestSupport::ScopedEnv homeEnv("HOME", home.c_str());
    struct Case {
        const char* ktDataDir;
        const char* xdgDataHome;
        fs::path expected;
    };
    // From strongest to weakest: KT_DATA_DIR is used exactly as given, an absolute XDG_DATA_HOME
    // gets the application's folder appended, and HOME is the last resort.
    const Case cases[] = {
        {custom.c_str(), xdg.c_str(), custom},
        {nullptr, xdg.c_str(), xdg / "Delve"},
        {nullptr, "relative/xdg", home / ".local/share/Delve"},  // a relative XDG path is invalid
        {nullptr, nullptr, home / ".local/share/Delve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        TestSupport::ScopedEnv data("KT_DATA_DIR", c.ktDataDir);
        TestSupport::ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(Paths::PersistentDataPath(), c.expected);
        // Nothing here creates these folders beforehand, so asking for the path must also create
        // it, including missing parents as in custom/deep.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST(PathsTest, AssetsFolderPrefersTheEnvironment) {
    {
        TestSupport::ScopedEnv env("KT_ASSETS_DIR", "/somewhere/assets");
        // The override is returned as it is; the folder doesn't have to exist.
        EXPECT_EQ(Paths::AssetsPath(), fs::path("/somewhere/assets"));
    }
    TestSupport::ScopedEnv env("KT_ASSETS_DIR", nullptr);
    EXPECT_EQ(Paths::AssetsPath(), fs::path(KT_SOURCE_DIR) / "assets");
}

TEST(PathsTest, AtomicWriteReplacesTheFileAndReadsBack) {
    TestSupport::TempDir dir;
    // Neither parent folder exists yet, so the write has to create both.
    const fs::path file = dir.Path() / "new/folder/save.bin";
    // Zero bytes, a line feed and a carriage return would be lost or changed if the data went
    // through C strings or a text-mode file.
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x0A, 0x0D, 0x00};
    ASSERT_TRUE(Paths::WriteFileAtomic(file, bytes));
    EXPECT_EQ(Paths::ReadFileBytes(file), bytes);
    ASSERT_TRUE(Paths::WriteFileAtomic(file, std::string_view("second")));
    EXPECT_EQ(Paths::ReadFile(file), "second");
    // One entry means that the temporaries of both writes are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(Paths::ReadFile(dir.Path() / "missing"));
    EXPECT_FALSE(Paths::ReadFile(dir.Path()));  // a folder is not a file
}

TEST(PathsTest, AFailedAtomicWriteSaysWhyAndLeavesTheOldFileAndNoTemporary) {
    TestSupport::TempDir dir;
    const fs::path file = dir.Path() / "data.bin";
    ASSERT_TRUE(Paths::WriteFileAtomic(file, std::string_view("old contents")));
    // Each reason is searched for as part of the message. The first stops after "tmp." because the
    // process id and a counter follow, and they differ between runs.
    const std::pair<Paths::WriteFault, const char*> cases[] = {
        {Paths::WriteFault::Open, "cannot create 'data.bin.tmp."},
        {Paths::WriteFault::Write, "write failed: No space left on device"},
        {Paths::WriteFault::Sync, "flush failed: Input/output error"},
        {Paths::WriteFault::Rename, "replace failed: Input/output error"},
    };
    for (const auto& [fault, reason] : cases) {
        SCOPED_TRACE(reason);
        Paths::InjectWriteFaultForTests(fault);
        Engine::Log::Capture log;
        const Paths::WriteResult result = Paths::WriteFileAtomic(file, std::string_view("new contents"));
        // Set back before the checks, so that a failing one cannot leave the fault active for
        // later writes.
        Paths::InjectWriteFaultForTests(Paths::WriteFault::None);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(reason), std::string::npos) << result.error;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);  // the caller decides how to report it
        EXPECT_EQ(Paths::ReadFile(file), "old contents");
        // Whichever stage failed, just the old file remains in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST(PathsTest, TheFirstWriteIntoAFolderRemovesOrphanedTemporariesOnly) {
    TestSupport::TempDir dir;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Creates a leftover by hand. Its age matters as much as its name, so a stale one is dated
    // back an hour, to before this process started.
    const auto make = [&](const std::string& name, bool stale) {
        std::ofstream(dir.Path() / name, std::ios::binary) << "partial";
        if (stale) fs::last_write_time(dir.Path() / name, old);
    };
    const std::string self = std::to_string(getpid());
    // pid 1 is always running; 999999999 is above any pid limit.
    make("save.bin.tmp.999999999.0", true);     // killed mid-write in an earlier run
    make("save.bin.tmp." + self + ".3", true);  // an earlier run that had this pid
    make("prefs.json.tmp.999999999.12", true);
    make("save.bin.tmp.1.0", true);           // a live writer
    make("save.bin.tmp.999999999.1", false);  // written since this process started
    make("notes.tmp.x.1", true);              // not one of ours
    make("save.bin.tmp.999999999.", true);

    ASSERT_TRUE(Paths::WriteFileAtomic(dir.Path() / "save.bin", std::string_view("whole")));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.insert(entry.path().filename());
    // Three of the eight files are gone: the two of the dead pid that are old and well formed, and
    // the old one with our pid. The one for prefs.json shows that the cleanup covers the whole
    // folder, not just the file being written. A name without a counter does not match and stays.
    EXPECT_EQ(left, (std::set<std::string>{"save.bin", "save.bin.tmp.1.0", "save.bin.tmp.999999999.1",
                                           "notes.tmp.x.1", "save.bin.tmp.999999999."}));

    // Once per folder and run: a later orphan waits for the next run.
    make("save.bin.tmp.999999999.7", true);
    ASSERT_TRUE(Paths::WriteFileAtomic(dir.Path() / "save.bin", std::string_view("again")));
    EXPECT_TRUE(fs::exists(dir.Path() / "save.bin.tmp.999999999.7"));
}

TEST(PathsTest, AWriteOverAFolderFailsCleanly) {
    TestSupport::TempDir dir;
    // The inner folder makes the target a directory that is not empty, which a rename cannot
    // replace with a file.
    fs::create_directories(dir.Path() / "taken/inner");
    EXPECT_FALSE(Paths::WriteFileAtomic(dir.Path() / "taken", std::string_view("x")));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "taken/inner"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

}  // namespace

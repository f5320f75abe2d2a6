#include <filesystem>
#include <fstream>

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
    TestSupport::ScopedEnv homeEnv("HOME", home.c_str());
    struct Case {
        const char* ktDataDir;
        const char* xdgDataHome;
        fs::path expected;
    };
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
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST(PathsTest, AssetsFolderPrefersTheEnvironment) {
    {
        TestSupport::ScopedEnv env("KT_ASSETS_DIR", "/somewhere/assets");
        EXPECT_EQ(Paths::AssetsPath(), fs::path("/somewhere/assets"));
    }
    TestSupport::ScopedEnv env("KT_ASSETS_DIR", nullptr);
    EXPECT_EQ(Paths::AssetsPath(), fs::path(KT_SOURCE_DIR) / "assets");
}

TEST(PathsTest, AtomicWriteReplacesTheFileAndReadsBack) {
    TestSupport::TempDir dir;
    const fs::path file = dir.Path() / "new/folder/save.bin";
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x0A, 0x0D, 0x00};
    ASSERT_TRUE(Paths::WriteFileAtomic(file, bytes));
    EXPECT_EQ(Paths::ReadFileBytes(file), bytes);
    ASSERT_TRUE(Paths::WriteFileAtomic(file, std::string_view("second")));
    EXPECT_EQ(Paths::ReadFile(file), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(Paths::ReadFile(dir.Path() / "missing"));
    EXPECT_FALSE(Paths::ReadFile(dir.Path()));  // a folder is not a file
}

TEST(PathsTest, AFailedAtomicWriteLeavesTheOldFileAndNoTemporary) {
    TestSupport::TempDir dir;
    const fs::path file = dir.Path() / "data.bin";
    ASSERT_TRUE(Paths::WriteFileAtomic(file, std::string_view("old contents")));
    for (auto fault : {Paths::WriteFault::Open, Paths::WriteFault::Write, Paths::WriteFault::Sync,
                       Paths::WriteFault::Rename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Paths::InjectWriteFaultForTests(fault);
        Engine::Log::Capture log;
        EXPECT_FALSE(Paths::WriteFileAtomic(file, std::string_view("new contents")));
        Paths::InjectWriteFaultForTests(Paths::WriteFault::None);
        EXPECT_TRUE(log.Contains("data.bin", Engine::LogLevel::Error));
        EXPECT_EQ(Paths::ReadFile(file), "old contents");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST(PathsTest, AWriteOverAFolderFailsCleanly) {
    TestSupport::TempDir dir;
    fs::create_directories(dir.Path() / "taken/inner");
    Engine::Log::Capture log;
    EXPECT_FALSE(Paths::WriteFileAtomic(dir.Path() / "taken", std::string_view("x")));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "taken/inner"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

}  // namespace

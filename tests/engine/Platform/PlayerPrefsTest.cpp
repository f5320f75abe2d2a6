/*
 * Runs the settings store against a real prefs.json in a temporary data folder and checks what
 * survives a save and a new runtime. Values are cached in memory once the file has been read, so
 * tests restart the runtime to prove that something reached the disk. The file is also written by
 * hand to see how foreign, damaged or too deeply nested content is treated. Log captures count the
 * messages, since several rules say how often a problem may be reported.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/Paths.h>
#include <Engine/Platform/PlayerPrefs.h>

#include "TempDir.h"

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Engine::Paths::ReadFile;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The runtime is created in the body, after KT_DATA_DIR points to the temporary folder, so the
    // tests never touch the user's real settings.
    PlayerPrefsTest() : env_("KT_DATA_DIR", dir_.Path().c_str()) { rt_.emplace(); }
    // Clears the fault here as well, because a failed ASSERT can leave a test before it does so
    // itself.
    ~PlayerPrefsTest() override { Engine::Paths::InjectWriteFaultForTests(Engine::Paths::WriteFault::None); }
    // A new process: a new runtime forgets the cache (without saving) and reads the file again.
    void Restart() {
        rt_.reset();
        rt_.emplace();
    }
    fs::path File() const { return dir_.Path() / "prefs.json"; }
    // The stream is a temporary object, so the file is flushed and closed by the time this
    // returns.
    void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

    // The order of these three matters: members are destroyed from last to first, so the runtime
    // goes while the variable and the folder still exist.
    TestSupport::TempDir dir_;
    TestSupport::ScopedEnv env_;
    std::optional<Engine::Runtime> rt_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartWithTheirTypes) {
    PlayerPrefs::SetInt("pref_session", 7);
    // The smallest int. It is written as a subtraction because 2147483648 does not fit in an int,
    // so negating that literal would not have type int.
    PlayerPrefs::SetInt("negative", -2147483647 - 1);
    PlayerPrefs::SetFloat("tenth", 0.1f);
    PlayerPrefs::SetFloat("whole", 3.0f);
    PlayerPrefs::SetString("TorvelSdk.Log.clientId", "abc123 \"quoted\" é");
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("pref_session"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("tenth"), 0.1f);  // bit for bit
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetString("TorvelSdk.Log.clientId"), "abc123 \"quoted\" é");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::HasKey("whole"));

    // Settings carry a client id: only the owner may read the file.
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions; 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    PlayerPrefs::DeleteAll();
    // Deleting changes the cache first; without this save the restart would bring the old values
    // back.
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("pref_session"));
}

TEST_F(PlayerPrefsTest, AReadOfAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("int", 5);
    PlayerPrefs::SetFloat("float", 3.0f);  // a whole number must still be a float after reloading
    // Looks like a number, but is not converted: reading it as an int gives the default.
    PlayerPrefs::SetString("text", "12");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults are -1, -1.5 and "def"; only the stored type answers its value.
    const Case cases[] = {
        {"int", 5, -1.5f, "def"},
        {"float", -1, 3.0f, "def"},
        {"text", -1, -1.5f, "12"},
        {"missing", -1, -1.5f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "def"), c.asString);
    }
}

TEST_F(PlayerPrefsTest, OddValuesInTheFileReadAsDefaultAndAreKept) {
    // 5000000000 is above the int maximum of 2147483647, so it reads as the default instead of
    // wrapping to some other number.
    WriteFile(R"({"flag": true, "big": 5000000000, "list": [1], "pref_time_first_open": "abc", "ok": 4})");
    EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("list", "def"), "def");
    EXPECT_EQ(PlayerPrefs::GetInt("pref_time_first_open", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 4);

    // Changing one key makes the save rewrite the whole file, which is when entries the getters
    // can't read could get lost.
    PlayerPrefs::SetInt("ok", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    auto saved = nlohmann::json::parse(*ReadFile(File()));
    EXPECT_EQ(saved["ok"], 5);
    EXPECT_EQ(saved["flag"], true);
    EXPECT_EQ(saved["big"], 5000000000);
    EXPECT_EQ(saved["pref_time_first_open"], "abc");
}

TEST_F(PlayerPrefsTest, ACorruptFileIsLoggedOnceKeptAsideAndReadAsEmpty) {
    const std::string garbage = "{\"pref_session\": 3,";  // cut off mid-write
    WriteFile(garbage);
    // The runtime already exists when the garbage is written, so the test depends on the file
    // being read at the first access, which comes after this capture.
    Engine::Log::Capture log;

    EXPECT_EQ(PlayerPrefs::GetInt("pref_session", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("pref_session"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("prefs.json.corrupt", Engine::LogLevel::Error));
    EXPECT_EQ(ReadFile(dir_.Path() / "prefs.json.corrupt"), garbage);

    PlayerPrefs::SetInt("pref_session", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("pref_session"), 4);
    // Still one: the new file is valid, so the restart has nothing to report.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

TEST_F(PlayerPrefsTest, AFileThatIsNotAnObjectOrNestsTooDeepCountsAsCorrupt) {
    // Nested this deep, the value loaded and then overflowed the stack at the next save, every run.
    const std::string deep = R"({"a": 1, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // 40 levels are accepted and 100000 are not; the test does not pin down where between them the
    // bound lies.
    const std::string shallow = R"({"a": 1, "x": )" + std::string(40, '[') + std::string(40, ']') + "}";
    for (const std::string& text : {std::string("[1, 2]"), deep}) {
        SCOPED_TRACE(text.substr(0, 20));
        WriteFile(text);
        // The store still holds the values of the previous round, so the new text would not be
        // read without this.
        Restart();
        Engine::Log::Capture log;
        EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        // In the second round this file already exists from the first, so the newer damaged
        // content has to replace it.
        EXPECT_EQ(ReadFile(dir_.Path() / "prefs.json.corrupt"), text);
        PlayerPrefs::SetInt("a", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    }
    // Foreign entries within the bound still load and are kept.
    WriteFile(shallow);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 1);
    PlayerPrefs::SetInt("b", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Both sides are parsed, so a change of spacing in the saved file doesn't matter.
    EXPECT_EQ(nlohmann::json::parse(*ReadFile(File()))["x"], nlohmann::json::parse(shallow)["x"]);
}

TEST_F(PlayerPrefsTest, AFailedSaveKeepsTheOldFileAndTheChangesPending) {
    PlayerPrefs::SetInt("coins", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto before = ReadFile(File());

    PlayerPrefs::SetInt("coins", 2);
    // Rename is the last stage of the write, so the new content was already complete when the save
    // failed.
    Engine::Paths::InjectWriteFaultForTests(Engine::Paths::WriteFault::Rename);
    Engine::Log::Capture log;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);

    Engine::Paths::InjectWriteFaultForTests(Engine::Paths::WriteFault::None);
    // Nothing was set since the failure, so this writes the 2 just because the failed save left
    // the change marked as unsaved.
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
}

TEST_F(PlayerPrefsTest, ARefusedFloatLeavesTheSettingUnchanged) {
    PlayerPrefs::SetFloat("sens", 0.5f);
    Engine::Log::Capture log;
    // JSON has no way to write infinity or NaN, so they are refused when set, with one warning
    // each, and not at the save.
    PlayerPrefs::SetFloat("sens", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("sens", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetFloat("sens"), 0.5f);
}

TEST_F(PlayerPrefsTest, TheRuntimeSavesOnPauseAndOnQuit) {
    PlayerPrefs::SetInt("pref_count_play", 1);
    // An ordinary frame with a pending change doesn't write the file.
    rt_->Frame(0.02);
    EXPECT_FALSE(fs::exists(File()));

    rt_->PostPause(false);  // coming back writes nothing
    rt_->Frame(0.02);
    EXPECT_FALSE(fs::exists(File()));

    rt_->PostPause(true);
    // The posted pause is handled in this frame. As a restart doesn't save, the value found after
    // it must have been written here.
    rt_->Frame(0.02);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("pref_count_play"), 1);

    PlayerPrefs::SetInt("pref_count_play", 2);
    rt_->PostQuit();
    // The file still holds 1 from the pause, so reading 2 after the restart proves a second save
    // on quitting.
    rt_->Frame(0.02);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("pref_count_play"), 2);
}

}  // namespace

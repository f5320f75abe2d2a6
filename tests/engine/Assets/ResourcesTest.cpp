/*
 * Checks that JSON files are loaded by extensionless path into shared, cached objects, and that
 * bad files and paths are refused. The tests write files into a temporary directory through Write,
 * load them, and look at the returned pointer, the cache count and the captured log. The root and
 * the cache are static state, so the fixture sets them up before a test and clears them
 * afterwards.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Log.h>

#include "../Platform/TempDir.h"

namespace fs = std::filesystem;
using Engine::LogLevel;
using Engine::Resources;

namespace {

struct MoveConfig {
    float walk = 2.5f;
    int jumps = 1;
    std::string label = "default";
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(MoveConfig, walk, jumps, label)
};

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        Resources::SetRoot(dir_.Path());
        // Entries left by an earlier test could otherwise be served for the same path without
        // touching the new directory.
        Resources::ClearCache();
    }
    ~ResourcesTest() override {
        Resources::ClearCache();
        Resources::SetRoot({});
    }
    // Adds the extension that callers leave out and creates folders for a path with slashes. The
    // temporary stream closes at the end of its statement, so the text is on disk before a load
    // follows.
    void Write(const std::string& path, const std::string& text) const {
        fs::path file = dir_.Path() / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    TestSupport::TempDir dir_;
};

TEST_F(ResourcesTest, LoadsOnceAndKeepsDefaultsForMissingFields) {
    // The file gives one known field and one unknown key: the unknown one is ignored, and jumps
    // and label keep their defaults.
    Write("ScriptableObjectSingleton/Game.MoveConfig", R"({"walk": 4.0, "unknown": true})");
    auto first = Resources::Load<MoveConfig>("ScriptableObjectSingleton/Game.MoveConfig");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->walk, 4.0f);
    EXPECT_EQ(first->jumps, 1);
    EXPECT_EQ(first->label, "default");

    // Later loads share the cached object, even after the file changed.
    first->jumps = 3;
    Write("ScriptableObjectSingleton/Game.MoveConfig", R"({"walk": 9.0})");
    auto second = Resources::Load<MoveConfig>("ScriptableObjectSingleton/Game.MoveConfig");
    // Compares pointers, not contents: both names refer to one object, so the jumps of 3 set in
    // memory is visible through the second.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->jumps, 3);
}

TEST_F(ResourcesTest, AMissingFileIsNullQuietlyAndNotRemembered) {
    Engine::Log::Capture log;
    EXPECT_FALSE(Resources::Load<MoveConfig>("Later"));
    // A failed lookup leaves no entry behind, which is why the file written below is found by the
    // next load.
    EXPECT_EQ(Resources::CachedCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());

    Write("Later", R"({"jumps": 2})");
    auto loaded = Resources::Load<MoveConfig>("Later");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->jumps, 2);
}

TEST_F(ResourcesTest, ABadFileIsALoggedErrorNamingThePathAndGivesNull) {
    struct Case {
        const char* path;
        const char* text;
    };
    // The first two cannot be parsed as JSON; the others parse but do not fit the struct.
    const Case cases[] = {
        {"Broken/Truncated", R"({"walk": 4.0,)"},
        {"Broken/Empty", ""},
        {"Broken/WrongField", R"({"walk": "fast"})"},
        {"Broken/NotAnObject", R"([1, 2])"},
        {"Broken/Null", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Write(c.path, c.text);
        // A new capture for each case keeps the count of one error separate per file.
        Engine::Log::Capture log;
        EXPECT_FALSE(Resources::Load<MoveConfig>(c.path));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(c.path, LogLevel::Error));
    }
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    fs::create_directories(dir_.Path() / "inner");
    // The root moves one level down while Write still uses the outer directory, so "../outside"
    // names a file that exists. The null result therefore comes from the refusal, and the logged
    // error sets it apart from a missing file, which is silent.
    Resources::SetRoot(dir_.Path() / "inner");
    Write("outside", R"({"jumps": 5})");
    for (const char* path : {"../outside", "a/../../outside", "/etc/hostname", ""}) {
        SCOPED_TRACE(path);
        Engine::Log::Capture log;
        EXPECT_FALSE(Resources::Load<MoveConfig>(path));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

TEST_F(ResourcesTest, DroppingUnusedKeepsWhatIsStillHeld) {
    Write("A", "{}");
    Write("B", "{}");
    auto held = Resources::Load<MoveConfig>("A");
    // The returned pointer is dropped at once, leaving the cache as the only holder of B.
    // DropUnused then removes that one entry and keeps A.
    Resources::Load<MoveConfig>("B");
    EXPECT_EQ(Resources::DropUnused(), 1u);
    EXPECT_EQ(Resources::CachedCount(), 1u);
    EXPECT_EQ(Resources::Load<MoveConfig>("A"), held);
}

}  // namespace

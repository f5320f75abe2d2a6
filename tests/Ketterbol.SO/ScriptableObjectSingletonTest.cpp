/*
 * Follows a JSON-backed singleton through one sequence in which each step builds on the last: a
 * failed lookup is tried again, a loaded instance stays cached, and a new runtime starts over.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include <Engine/Core/Runtime.h>
#include <Ketterbol/SO/ScriptableObjectSingleton.h>

namespace {

namespace fs = std::filesystem;

struct SpeedConfig : Ketterbol::SO::ScriptableObjectSingleton<SpeedConfig> {
    static constexpr std::string_view kShortName = "SpeedConfig";
    static constexpr std::string_view kQualifiedName = "Tests.SpeedConfig";
    float speed = 1.5f;
    int lives = 3;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SpeedConfig, speed, lives)
};

TEST(ScriptableObjectSingleton, LoadsByQualifiedNameAndRetriesWhileMissing) {
    std::string tmpl = (fs::temp_directory_path() / "kt-so-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real directory name
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path root = tmpl;
    Engine::Resources::SetRoot(root);
    std::optional<Engine::Runtime> rt(std::in_place);

    EXPECT_EQ(SpeedConfig::ResourcePath(), "ScriptableObjectSingleton/Tests.SpeedConfig");
    EXPECT_EQ(SpeedConfig::Instance(), nullptr);

    fs::create_directories(root / "ScriptableObjectSingleton");
    std::ofstream(root / "ScriptableObjectSingleton" / "Tests.SpeedConfig.json") << R"({"speed": 4})";
    auto found = SpeedConfig::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->speed, 4.0f);
    EXPECT_EQ(found->lives, 3);  // absent in the file: the default

    fs::remove_all(root);
    // With the file and the resource cache both gone, the same instance can come only from the
    // singleton's own cache.
    Engine::Resources::ClearCache();
    EXPECT_EQ(SpeedConfig::Instance(), found);  // cached for the run

    rt.reset();  // a new run looks it up afresh
    rt.emplace();
    EXPECT_EQ(SpeedConfig::Instance(), nullptr);
    // The root was set outside the runtime, so it is reset by hand.
    Engine::Resources::SetRoot({});
}

}  // namespace

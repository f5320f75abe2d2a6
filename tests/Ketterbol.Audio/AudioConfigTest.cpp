/*
 * Checks how audio configs are read from JSON through the resource loader: full and partial input,
 * a missing clip, bad fields, and sharing of the loaded asset. The fixture writes real files under
 * a temporary root, points the loader at it, and removes it all afterwards. Loaded assets are
 * cached by path, so tests that need a fresh read use a fresh name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <Engine/Assets/Resources.h>
#include <Engine/Audio/AudioClip.h>
#include <Engine/Core/Log.h>
#include <Ketterbol/Audio/AudioConfig.h>

namespace fs = std::filesystem;
using Ketterbol::Audio::AudioCategory;
using Ketterbol::Audio::AudioConfig;

namespace {

// A resource root of its own with one WAV clip, so configs load from real files.
class AudioConfigTest : public ::testing::Test {
protected:
    AudioConfigTest() {
        fs::create_directories(root_ / "Audio" / "Configs");
        // 0.05 s at 8000 samples a second makes a clip of 400 samples.
        const auto wav = Engine::AudioClip::Tone("swing", 440, 0.05f, 8000)->ToWav();
        std::ofstream(root_ / "Audio" / "swing.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        Engine::Resources::SetRoot(root_);
    }
    ~AudioConfigTest() override {
        // The cache is process-wide, so it is emptied here; otherwise a later test could be given
        // an asset from this root.
        Engine::Resources::ClearCache();
        Engine::Resources::SetRoot({});
        fs::remove_all(root_);
    }
    std::shared_ptr<AudioConfig> Load(const std::string& name, const std::string& json) {
        // The stream is a temporary and closes at the end of this statement, so the JSON is
        // completely on disk before the load reads it.
        std::ofstream(root_ / "Audio" / "Configs" / (name + ".json")) << json;
        return Engine::Resources::Load<AudioConfig>("Audio/Configs/" + name);
    }

    // The process id keeps test processes running at the same time out of each other's files.
    fs::path root_ = fs::temp_directory_path() / ("kt-audio-config-" + std::to_string(::getpid()));
};

TEST_F(AudioConfigTest, ReadsEveryFieldAndLoadsTheClipByResourcePath) {
    auto c = Load("Swing", R"({"_clip": "Audio/swing", "_category": "Music", "_volumeScale": 0.8,
                               "_is3D": true, "_distance": {"x": 2, "y": 20}, "_pitchVariation": true,
                               "_pitchVariationRange": {"x": 0.9, "y": 1.1}})");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->Clip(), nullptr);
    EXPECT_NEAR(c->Clip()->Length(), 0.05, 1e-3);
    EXPECT_EQ(c->ClipPath(), "Audio/swing");
    EXPECT_EQ(c->Category(), AudioCategory::Music);
    EXPECT_FLOAT_EQ(c->VolumeScale(), 0.8f);
    EXPECT_TRUE(c->Is3D());
    EXPECT_EQ(c->Distance(), Engine::Vector2(2, 20));
    EXPECT_TRUE(c->PitchVariation());
    EXPECT_EQ(c->PitchVariationRange(), Engine::Vector2(0.9f, 1.1f));
}

TEST_F(AudioConfigTest, AbsentKeysKeepTheDefaults) {
    // The category may be given as a number as well as a name. A partial vector replaces only the
    // keys it has: y becomes 50 while x keeps its default of 1.
    auto c = Load("Empty", R"({"_category": 1, "_distance": {"y": 50}})");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Clip(), nullptr);
    EXPECT_EQ(c->Category(), AudioCategory::Music);
    EXPECT_EQ(c->VolumeScale(), 1);
    EXPECT_FALSE(c->Is3D());
    EXPECT_EQ(c->Distance(), Engine::Vector2(1, 50));
    EXPECT_FALSE(c->PitchVariation());
    EXPECT_EQ(c->PitchVariationRange(), Engine::Vector2(1, 1));
}

TEST_F(AudioConfigTest, MissingClipIsLoggedAndPlaysSilence) {
    Engine::Log::Capture log;
    auto c = Load("Lost", R"({"_clip": "Audio/nothing"})");
    // A clip that can't be found does not fail the load; the config comes back without one.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Clip(), nullptr);
    EXPECT_TRUE(log.Contains("Audio/nothing", Engine::LogLevel::Error));
}

TEST_F(AudioConfigTest, BadFieldsFailTheLoadWithTheKeyInTheLog) {
    // One wrong field rejects the whole config. Types are strict: 1 is not taken for true, and a
    // two-element array is not taken for a vector. Category 2 is out of range.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"_category": "Voice"})", "_category"},      {R"({"_category": 2})", "_category"},
        {R"({"_volumeScale": "loud"})", "_volumeScale"}, {R"({"_is3D": 1})", "_is3D"},
        {R"({"_distance": [1, 10]})", "_distance"},      {R"({"_clip": 5})", "_clip"},
    };
    int i = 0;
    for (const auto& [json, key] : cases) {
        // A new capture for each case, so a key logged by an earlier case can't satisfy this
        // check.
        Engine::Log::Capture log;
        EXPECT_EQ(Load("Bad" + std::to_string(i++), json), nullptr) << json;
        EXPECT_TRUE(log.Contains(key, Engine::LogLevel::Error)) << json;
    }
}

TEST_F(AudioConfigTest, SetClipReplacesTheClipOnTheSharedAsset) {
    auto c = Load("Swing", R"({"_clip": "Audio/swing"})");
    // The second load returns the same object, so the change made through c is visible through
    // again. The path is emptied because the new clip did not come from a resource.
    auto again = Engine::Resources::Load<AudioConfig>("Audio/Configs/Swing");
    auto tone = Engine::AudioClip::Tone("other", 220, 0.1f, 8000);
    c->SetClip(tone);
    EXPECT_EQ(again->Clip(), tone);
    EXPECT_EQ(again->ClipPath(), "");
}

}  // namespace

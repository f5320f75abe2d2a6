/*
 * Writes a short WAV file and a JSON click config into a temporary asset folder, plays the config
 * by name without setting a player, and checks that the audio service has one active source
 * playing. A name with no asset behind it must leave that count at one.
 */
#include <Ketterbol/Gui/GuiClickSound.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <Engine/Assets/Resources.h>
#include <Engine/Audio/AudioClip.h>
#include <Engine/Audio/AudioSource.h>
#include <Engine/Core/Runtime.h>
#include <Ketterbol/Audio/AudioManager.h>

namespace {

namespace fs = std::filesystem;

TEST(GuiClickSound, WithoutAnInstalledPlayerAClickPlaysItsConfigThroughTheAudioService) {
    setenv("KT_AUDIO", "null", 1);
    const fs::path root = fs::path(::testing::TempDir()) / "gui-click-audio";
    fs::create_directories(root / "Sfx");
    const auto wav = Engine::AudioClip::Tone("click", 440, 0.2f, 8000)->ToWav();
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // anything loads it.
    std::ofstream(root / "Sfx" / "click.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(root / "Sfx" / "UIButtonClick.json") << R"({"_clip": "Sfx/click"})";
    Engine::Resources::SetRoot(root);
    {
        // The runtime ends with this block, before the cache is cleared and the asset folder
        // deleted.
        Engine::Runtime rt;
        rt.Frame(0.02);
        Ketterbol::Gui::GuiClickSound::Play("Sfx/UIButtonClick");
        const auto& playing = Ketterbol::Audio::AudioManager::ActivePlayers();
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_TRUE(playing[0]->Source()->IsPlaying());
        Ketterbol::Gui::GuiClickSound::Play("Sfx/Missing");
        EXPECT_EQ(Ketterbol::Audio::AudioManager::ActivePlayers().size(), 1u)
            << "a missing asset plays nothing";
    }
    Engine::Resources::ClearCache();
    Engine::Resources::SetRoot({});
    fs::remove_all(root);
}

}  // namespace

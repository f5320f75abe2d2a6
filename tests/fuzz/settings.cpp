// The stored settings file: whatever it holds loads (or is moved aside), and the next save and load work.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <Engine/Core/Runtime.h>
#include <Engine/Platform/PlayerPrefs.h>

#include "FuzzSupport.h"

using Engine::PlayerPrefs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    const std::filesystem::path folder = Fuzz::DataFolder();
    std::filesystem::remove(folder / "prefs.json.corrupt");
    std::ofstream(folder / "prefs.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    // Each runtime is a fresh process: it reads the file again and forgets without saving.
    int next = 0;
    {
        Engine::Runtime run;
        (void)PlayerPrefs::GetInt("pref_session");
        (void)PlayerPrefs::GetFloat("sens");
        (void)PlayerPrefs::GetString("pref_time_first_open");
        const int before = PlayerPrefs::GetInt("fuzz", 0);
        next = before == 2147483647 ? 0 : before + 1;
        PlayerPrefs::SetInt("fuzz", next);
        PlayerPrefs::SetString("text", Fuzz::Text(data, size < 64 ? size : 64));
        Fuzz::Check(PlayerPrefs::Save(), "the save succeeds");
    }
    Engine::Runtime again;
    Fuzz::Check(PlayerPrefs::GetInt("fuzz", -1) == next, "the saved value reads back");
    return 0;
}

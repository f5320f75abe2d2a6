// Headless runner: builds the build list, runs N frames on the manual clock and prints a state hash.
// The same arguments always print the same hash.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <Engine/Core/Core.h>
#include <Engine/Platform/Random.h>
#include <Engine/Scenes/SceneManager.h>

#include "PlaceholderScenes.h"

namespace {

struct Options {
    long frames = 600;
    int32_t seed = 1;
    int scene = 0;
};

bool ParseNumber(std::string_view text, auto& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

int Usage(const char* self) {
    std::fprintf(stderr, "usage: %s [--frames N] [--seed S] [--scene INDEX]\n", self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage(argv[0]);
        std::string_view value = argv[++i];
        bool ok = false;
        if (arg == "--frames")
            ok = ParseNumber(value, opt.frames) && opt.frames >= 0;
        else if (arg == "--seed")
            ok = ParseNumber(value, opt.seed);
        else if (arg == "--scene")
            ok = ParseNumber(value, opt.scene);
        if (!ok) return Usage(argv[0]);
    }

    Engine::Runtime runtime;
    Engine::Random::InitState(opt.seed);
    auto& scenes = Engine::SceneManager::Current();
    scenes.SetBuildList(Delve::PlaceholderBuildList());
    if (opt.scene < 0 || opt.scene >= scenes.SceneCountInBuildSettings()) return Usage(argv[0]);
    scenes.LoadSceneNow(opt.scene);

    constexpr double kFrameSeconds = 1.0 / 60.0;
    for (long f = 0; f < opt.frames; ++f) runtime.Frame(kFrameSeconds);

    std::printf("frames %llu\n", static_cast<unsigned long long>(Engine::Time::FrameCount()));
    std::printf("state %016llx\n", static_cast<unsigned long long>(runtime.StateHash()));
    return 0;
}

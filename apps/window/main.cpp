// The game window: SDL2 with an OpenGL 3.3 core context, the real clock driving the runtime, window
// events as application notices, input through FrontEndInput into the engine's devices and the UI, the
// render model drawn each frame with the UI over it.
//
// `delve --help` lists the options. --frames stops after N frames; with --screenshot the N-th frame's back
// buffer is written as PNG, and --screenshot-at writes the pictures of chosen frames; either puts the frames
// on a fixed 1/60 s clock so the pictures are the same on every run. --input replays the headless runner's
// input script on the window's frames.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include <Engine/Core/Core.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Platform/Paths.h>
#include <Engine/Platform/UrlOpener.h>
#include <Engine/Render/RenderWorld.h>
#include <Engine/Scenes/SceneManager.h>
#include <Engine/Ui/Screen.h>
#include <Engine/Ui/UiSystem.h>

#include <TorvelSdk/TestScene.h>

#include "AppNotices.h"
#include "BuildList.h"
#include "Cli.h"
#include "EngineInput.h"
#include "FrontEndInput.h"
#include "GlApi.h"
#include "GlRenderer.h"
#include "InputReplay.h"
#include "InputScript.h"
#include "RunOptions.h"
#include "Screenshot.h"
#include "SdlEvents.h"
#include "UiRenderer.h"
#include "WorldLabels.h"

namespace {

// One --screenshot-at: the picture of frame `frame` (counted from 0, as the input script counts) to `file`.
struct ShotAt {
    int64_t frame = 0;
    std::string file;
};

// "FRAME:FILE" split at the first colon; false when FRAME is not a whole number of 0 or more.
bool SplitShotAt(const std::string& text, ShotAt& shot) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const char* end = text.data() + colon;
    auto [ptr, ec] = std::from_chars(text.data(), end, shot.frame);
    if (ptr != end || ec != std::errc{} || shot.frame < 0) return false;
    shot.file = text.substr(colon + 1);
    return true;
}

struct Options {
    Delve::RunOptions run;
    int64_t frames = 0;  // 0: run until closed
    int width = 1280;
    int height = 720;
    std::string screenshot;
    std::vector<std::string> screenshotsAt;  // "FRAME:FILE"
    std::string input;
    bool kitTestScene = false;
    bool testPooling = false;  // development builds
};

void AddOptions(CLI::App& app, Options& opt, int sceneCount) {
    Delve::AddRunOptions(app, opt.run, sceneCount);
    Delve::Cli::WholeIn(app.add_option("--width", opt.width, "Window width in pixels")->capture_default_str(),
                        "W", 1, 16384);
    Delve::Cli::WholeIn(
        app.add_option("--height", opt.height, "Window height in pixels")->capture_default_str(), "H", 1,
        16384);
    Delve::Cli::WholeIn(
        app.add_option("--frames", opt.frames, "Stop after N frames (default: run until closed)"), "N", 1,
        std::numeric_limits<int64_t>::max());
    Delve::Cli::FileToWrite(
        app.add_option("--screenshot", opt.screenshot,
                       "Write the last frame as PNG and quit (after --frames, default 1, on a "
                       "fixed 1/60 s clock)"),
        "FILE.png");
    app.add_option("--screenshot-at", opt.screenshotsAt,
                   "Write frame FRAME (counted from 0, as --input counts) as PNG; repeatable; the run stops "
                   "after the last one unless --frames is given (fixed 1/60 s clock)")
        ->type_name("FRAME:FILE.png")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                ShotAt shot;
                if (!SplitShotAt(text, shot))
                    return "'" + text + "' is not FRAME:FILE with FRAME a whole number of 0 or more";
                return Delve::Cli::FileToWriteProblem(shot.file);
            },
            std::string()));
    Delve::Cli::ExistingFile(
        app.add_option("--input", opt.input,
                       "JSON list of input entries to replay on the window's frames (as delve-headless)"),
        "FILE.json");
    app.add_flag("--kit-test-scene", opt.kitTestScene,
                 "Open the publisher kit's test scene (ad and rating buttons) instead of the game")
        ->excludes("--scene");
#if KT_DEVELOPMENT
    app.add_flag("--test-pooling", opt.testPooling,
                 "Open the shared pool's test scene (X takes a copy) instead of the game")
        ->excludes("--scene")
        ->excludes("--kit-test-scene");
#endif
}

// Owns the SDL window and its GL context.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;

    // Opens controllers as they come and closes them as they go; other events are left alone.
    void TrackControllers(const SDL_Event& e) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (auto it = controllers.find(e.cdevice.which); it != controllers.end()) {
                SDL_GameControllerClose(it->second);
                controllers.erase(it);
            }
        }
    }

    // The UI's screen: drawable pixels, the display's density at that scale, no notch on a desktop.
    void ApplyScreen(const Delve::WindowMetrics& m) const {
        Engine::Screen::SetResolution(m.drawableWidth, m.drawableHeight);
        float dpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) != 0) dpi = 0;
        Engine::Screen::SetDpi(dpi * static_cast<float>(m.drawableWidth) / static_cast<float>(m.windowWidth));
        Engine::Screen::ClearSafeArea();
    }

    ~Window() {
        for (auto& [id, pad] : controllers) SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    bool Open(const Options& opt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "delve: SDL: %s\n", SDL_GetError());
            return false;
        }
        // Controllers are a bonus: a machine without them still gets its window.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            std::fprintf(stderr, "delve: no game controllers: %s\n", SDL_GetError());
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        // Desktop core profile first; OpenGL ES 3.0 where that is all there is.
        for (bool tryEs : {false, true}) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                tryEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, tryEs ? 0 : 3);
            window = SDL_CreateWindow("Delve", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width,
                                      opt.height, flags);
            if (window) context = SDL_GL_CreateContext(window);
            if (context) {
                es = tryEs;
                break;
            }
            if (window) SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (!context) {
            std::fprintf(stderr, "delve: no OpenGL 3.3 or OpenGL ES 3.0 context: %s\n", SDL_GetError());
            return false;
        }
        const char* missing = nullptr;
        if (!Delve::Gl::Load(SDL_GL_GetProcAddress, &missing)) {
            std::fprintf(stderr, "delve: OpenGL entry point missing: %s\n", missing ? missing : "?");
            return false;
        }
        // Screenshots run as fast as they can; play follows the display.
        SDL_GL_SetSwapInterval(opt.screenshot.empty() ? 1 : 0);
        return true;
    }

    Delve::WindowMetrics Metrics() const {
        Delve::WindowMetrics m;
        SDL_GetWindowSize(window, &m.windowWidth, &m.windowHeight);
        SDL_GL_GetDrawableSize(window, &m.drawableWidth, &m.drawableHeight);
        m.windowWidth = std::max(1, m.windowWidth);
        m.windowHeight = std::max(1, m.windowHeight);
        m.drawableWidth = std::max(1, m.drawableWidth);
        m.drawableHeight = std::max(1, m.drawableHeight);
        return m;
    }
};

}  // namespace

int main(int argc, char** argv) {
    auto buildList = Delve::AppBuildList();
    Options opt;
    CLI::App app{"The game in a window."};
    Delve::Cli::SetUp(app, "delve");
    AddOptions(app, opt, static_cast<int>(buildList.size()));
    if (auto status = Delve::Cli::Parse(app, argc, argv)) return *status;
    std::vector<ShotAt> shots;
    for (const std::string& text : opt.screenshotsAt) SplitShotAt(text, shots.emplace_back());
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ShotAt& a, const ShotAt& b) { return a.frame < b.frame; });
    if (!shots.empty()) {
        if (opt.frames == 0) {
            opt.frames = shots.back().frame + 1;
        } else if (shots.back().frame >= opt.frames) {
            std::fprintf(stderr, "delve: --screenshot-at: frame %lld is at or past --frames (%lld)\n",
                         static_cast<long long>(shots.back().frame), static_cast<long long>(opt.frames));
            return Delve::Cli::kUsageError;
        }
    }
    if (!opt.screenshot.empty() && opt.frames < 1) opt.frames = 1;
    // The script is read whole before the window opens, with the runner's checks and messages.
    std::vector<Delve::Replay::InputEntry> entries;
    if (!opt.input.empty()) {
        const auto text = Engine::Paths::ReadFile(opt.input);
        if (!text) {
            std::fprintf(stderr, "delve: --input: cannot read '%s'\n", opt.input.c_str());
            return Delve::Cli::kUsageError;
        }
        std::string error;
        const int64_t bound = opt.frames > 0 ? opt.frames : std::numeric_limits<int64_t>::max();
        auto read = Delve::Replay::ReadInputScript(*text, bound, error);
        if (!read) {
            std::fprintf(stderr, "delve: --input: %s: %s\n", opt.input.c_str(), error.c_str());
            return Delve::Cli::kUsageError;
        }
        entries = std::move(*read);
    }
    if (opt.kitTestScene) {
        // The kit's scene is not among the game's: it runs as the only scene.
        buildList = {{TorvelSdk::TestScene::kSceneName, TorvelSdk::TestScene::Build}};
        opt.run.scene = 0;
    }
#if KT_DEVELOPMENT
    if (opt.testPooling) {
        buildList = Delve::TestPoolingBuildList();
        opt.run.scene = 0;
    }
#endif

    Window window;
    if (!window.Open(opt)) return 1;

    Engine::Runtime runtime;
    if (std::string error; !Delve::ApplyRunOptions(opt.run, error)) {
        std::fprintf(stderr, "delve: %s\n", error.c_str());
        return Delve::Cli::kUsageError;
    }
    auto& scenes = Engine::SceneManager::Current();
    scenes.SetBuildList(std::move(buildList));

    Delve::GlRenderer renderer;
    Delve::UiRenderer ui;
    std::string error;
    if (!renderer.Init(window.es, error) || !ui.Init(window.es, error)) {
        std::fprintf(stderr, "delve: %s\n", error.c_str());
        return 1;
    }
    // Links open in the system's browser while the window lives.
    struct OpenerGuard {
        Engine::UrlOpener::Handler previous = Engine::UrlOpener::SetWindowHandler(
            [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        ~OpenerGuard() { Engine::UrlOpener::SetWindowHandler(std::move(previous)); }
    } opener;
    auto& world = Engine::RenderWorld::Current();
    Delve::WindowMetrics metrics = window.Metrics();
    world.SetScreenSize(metrics.drawableWidth, metrics.drawableHeight);
    window.ApplyScreen(metrics);
    Engine::InputSystem::Instance().Attach(runtime);
    scenes.LoadSceneNow(opt.run.scene);

    Delve::FrontEndInputHub input;
    Delve::DeviceInput devices;
    Delve::UiPointerInput pointers;
    input.Add(devices);
    input.Add(pointers);
    Delve::AppNotices notices(runtime);
    Engine::RenderFrame frame;
    Engine::UiDrawList uiList;
    std::vector<Delve::WorldLabel> worldLabels;

    Delve::Replay::InputReplay replay;
    auto nextEntry = entries.begin();
    auto nextShot = shots.begin();
    // Writes the back buffer and tells what the picture holds, for checks that the scene was drawn.
    auto writeShot = [&](const std::string& file, int64_t framesRun) {
        auto pixels = renderer.ReadBackBuffer(frame.width, frame.height);
        if (!Delve::WritePng(file, frame.width, frame.height, pixels)) {
            std::fprintf(stderr, "delve: cannot write %s\n", file.c_str());
            return false;
        }
        std::printf("screenshot %s %dx%d after %lld frames\n", file.c_str(), frame.width, frame.height,
                    static_cast<long long>(framesRun));
        std::size_t items = 0;
        for (const Engine::CameraView& view : frame.views) items += view.items.size();
        std::printf("drawn %zu meshes %zu labels\n", items, frame.texts.size());
        return true;
    };

    const bool fixedClock = !opt.screenshot.empty() || !shots.empty();
    const double tickSeconds = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    for (int64_t f = 1;; ++f) {
        metrics = window.Metrics();
        input.BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.TrackControllers(e);
            Delve::TranslateEvent(e, metrics, input, notices);
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const double delta = fixedClock ? 1.0 / 60.0 : static_cast<double>(now - last) * tickSeconds;
        last = now;
        world.SetScreenSize(metrics.drawableWidth, metrics.drawableHeight);
        window.ApplyScreen(metrics);
        // The script counts frames from 0: frame f - 1 is the one about to run.
        replay.BeginFrame();
        for (; nextEntry != entries.end() && nextEntry->frame == f - 1; ++nextEntry) {
            if (std::string error; !replay.Apply(*nextEntry, error)) {
                std::fprintf(stderr, "delve: --input: %s\n", error.c_str());
                return 1;
            }
        }
        runtime.Frame(delta);  // delivers a posted quit, then tears the scenes down
        if (runtime.HasQuit()) break;

        world.Collect(frame);
        renderer.Draw(frame);
        Engine::UiSystem::Current().BuildDrawList(uiList);
        Delve::CollectWorldLabels(frame, worldLabels);
        ui.Draw(uiList, frame.width, frame.height, &worldLabels);
        for (; nextShot != shots.end() && nextShot->frame == f - 1; ++nextShot)
            if (!writeShot(nextShot->file, f)) return 1;
        if (opt.frames > 0 && f >= opt.frames) {
            if (!opt.screenshot.empty() && !writeShot(opt.screenshot, f)) return 1;
            break;
        }
        SDL_GL_SwapWindow(window.window);
    }
    return 0;
}

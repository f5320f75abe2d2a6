// One headless frame of the real game scene with the player digging the first block, and with 4 and 20
// computer miners, beside one frame of an empty scene in the same run: what the game's own work costs per
// frame.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Input/Devices.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Scenes/SceneManager.h>

#include <Game/Characters/AI.h>
#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Characters/Player.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Scenes/BuildList.h>

namespace {

constexpr double kDt = 1.0 / 60.0;

// A data folder of its own, so the bench never touches a player's saves.
struct BenchFolder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("game-bench-" + std::to_string(::getpid()));
    BenchFolder() {
        std::filesystem::create_directories(dir);
        ::setenv("KT_DATA_DIR", dir.c_str(), 1);
    }
    ~BenchFolder() {
        ::unsetenv("KT_DATA_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_EmptySceneFrame(benchmark::State& state) {
    BenchFolder folder;
    Engine::Runtime runtime;
    Engine::SceneManager::Current().SetBuildList({{"Empty", [](Engine::Scene&) {}}});
    Engine::SceneManager::Current().LoadSceneNow(0);
    runtime.Frame(kDt);
    for (auto _ : state) runtime.Frame(kDt);
}
BENCHMARK(BM_EmptySceneFrame);

// The game scene on a save past the tutorial, with the devices attached to the runtime.
void LoadGameScene(Engine::Runtime& runtime) {
    Engine::InputSystem::Instance().Attach(runtime);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    Engine::SceneManager::Current().SetBuildList(Game::GameBuildList());
    Engine::SceneManager::Current().LoadSceneNow(2);
}

void BM_GameSceneFrameDigging(benchmark::State& state) {
    BenchFolder folder;
    Engine::Runtime runtime;
    LoadGameScene(runtime);
    // Walk onto level 0's first block and stand there digging.
    Engine::Gamepad::Current().SetLeftStick({0, 1});
    Game::Character* player = nullptr;
    for (int i = 0; i < 600; ++i) {
        runtime.Frame(kDt);
        if (!player && Game::Player::Instance()) player = Game::Player::Instance()->Character();
        if (player && player->Position().z < 0.3f) break;
    }
    Engine::Gamepad::Current().SetLeftStick({0, 0});
    for (int i = 0; i < 60; ++i) runtime.Frame(kDt);
    if (!player || !player->AutoDig() || !player->AutoDig()->IsDigging()) {
        state.SkipWithError("the player is not digging");
        return;
    }
    // Strength climbs as the bench runs; level 0 keeps its blocks long enough for the measure.
    for (auto _ : state) runtime.Frame(kDt);
}
BENCHMARK(BM_GameSceneFrameDigging)->Iterations(600);

// The game scene with the player idle on the surface and state.range(0) computer miners on their routine.
void BM_GameSceneFrameMiners(benchmark::State& state) {
    BenchFolder folder;
    Engine::Runtime runtime;
    LoadGameScene(runtime);
    runtime.Frame(kDt);
    Game::AIManager* manager = Game::AIManager::HasInstance() ? Game::AIManager::Instance() : nullptr;
    if (!manager) {
        state.SkipWithError("no computer miners in the scene");
        return;
    }
    // The scene's own miners plus more at its home points, spread so they do not start inside each other.
    const auto wanted = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = manager->AllAI().size(); i < wanted; ++i) {
        const Engine::Vector3 home = manager->GetRandomHomePosition();
        manager->SpawnAI(home +
                         Engine::Vector3{static_cast<float>(i % 5) - 2.0f, 0, static_cast<float>(i / 5)});
    }
    // Past the routine's first pick, so every miner walks.
    for (int i = 0; i < 240; ++i) runtime.Frame(kDt);
    for (auto _ : state) runtime.Frame(kDt);
    state.counters["miners"] = static_cast<double>(manager->AllAI().size());
}
BENCHMARK(BM_GameSceneFrameMiners)->Arg(4)->Arg(20)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();

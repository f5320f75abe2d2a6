// Steady-play cost of the presentation pieces: character animators (walk blend plus the dig layer),
// looping particle effects and the camera rig, per frame, with the heap allocations a frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <Engine/Camera/CameraRig.h>
#include <Engine/Core/Core.h>
#include <Engine/Render/Render.h>
#include <Game/Scenes/Models.h>

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Counts every allocation of the program, so a frame's count is the difference across it. The replaced
// operators pair malloc with free; g++ cannot see that the operators themselves are replaced.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game scene's presentation load: characters walking and digging, each with an aura, and a rig.
void BM_PresentationFrame(benchmark::State& state) {
    Engine::Runtime rt;
    const auto characters = static_cast<int>(state.range(0));
    Engine::GameObject& player = Engine::GameObject::Create("Player");
    for (int i = 0; i < characters; ++i) {
        Engine::GameObject& c = i == 0 ? player : Engine::GameObject::Create("Miner");
        c.GetTransform().SetPosition({static_cast<float>(i) * 2.0f, 0, 0});
        Game::Models::CharacterMarkers m = Game::Models::BuildCharacter(c.GetTransform(), "Miner");
        Game::Models::BuildPickaxe(*m.weaponHand, i % 8);
        Game::Models::BuildAura(c.GetTransform(), i % 5);
        m.animator->SetFloat("MoveSpeed", 0.7f);
        m.animator->SetBool("Dig", i % 2 == 0);
    }
    Engine::GameObject& cam = Engine::GameObject::Create("Main Camera");
    cam.AddComponent<Engine::Camera>().SetMain(true);
    auto& rig = cam.AddComponent<Engine::CameraRig>();
    rig.SetTarget(&player.GetTransform());
    rt.RunFrames(120, kFrame);  // past the first transitions and up to the effects' steady counts
    uint64_t allocations = 0;
    for (auto _ : state) {
        player.GetTransform().SetPosition(player.GetTransform().Position() + Engine::Vector3{0, 0, 0.01f});
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        rt.Frame(kFrame);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_PresentationFrame)->Arg(0)->Arg(1)->Arg(5);

// One character animator stepped by hand, the cost a platform driver or a miner pays per step.
void BM_AnimatorStep(benchmark::State& state) {
    Engine::Runtime rt;
    Engine::GameObject& c = Engine::GameObject::Create("Character");
    Game::Models::CharacterMarkers m = Game::Models::BuildCharacter(c.GetTransform(), "Miner");
    m.animator->SetEnabled(false);
    m.animator->SetFloat("MoveSpeed", 0.7f);
    m.animator->SetBool("Dig", true);
    for (int i = 0; i < 60; ++i) m.animator->ManualUpdate(static_cast<float>(kFrame));
    for (auto _ : state) m.animator->ManualUpdate(static_cast<float>(kFrame));
}
BENCHMARK(BM_AnimatorStep);

}  // namespace

BENCHMARK_MAIN();

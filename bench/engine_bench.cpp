// Frame dispatch of many behaviours against a loop of real virtual calls; the framework's dispatch of the
// same count; framework start-up against plain behaviours; handler-list adds and raises; unloading roots.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include <Engine/Core/Core.h>
#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Core/MonoCallback.h>

#include "dispatch_target.h"

namespace {

struct Counter : Engine::Behaviour {
    uint64_t n = 0;

protected:
    void Update() override { ++n; }
};

struct Ticker : Ketterbol::Core::MonoBase {
    uint64_t n = 0;

protected:
    void Tick() override { ++n; }
};

template <class B>
void Make(int count) {
    for (int i = 0; i < count; ++i) Engine::GameObject::Create("b").AddComponent<B>();
}

// A whole frame below the fixed step: notices, start flush, the frame and late passes, services, sweep.
template <class B>
void FrameOf(benchmark::State& state) {
    Engine::Runtime rt;
    const auto count = static_cast<int>(state.range(0));
    Make<B>(count);
    rt.Frame(0.001);  // starts everyone
    for (auto _ : state) rt.Frame(0.001);
    state.SetItemsProcessed(state.iterations() * count);
}

// The engine's own dispatch of Update.
void BM_FrameDispatch(benchmark::State& state) {
    FrameOf<Counter>(state);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

// The framework's: the same count of MonoBase ticks through the dispatcher's update event.
void BM_FrameworkTickDispatch(benchmark::State& state) {
    FrameOf<Ticker>(state);
}
BENCHMARK(BM_FrameworkTickDispatch)->Arg(10000);

// The floor for the dispatch above: a loop of virtual calls the compiler cannot see through.
void BM_PlainVirtualLoop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto objects = DispatchBench::MakeTickables(count);
    for (auto _ : state) {
        for (const auto& o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);

// Behaviours made and brought to their first frame, in a fresh runtime each time (teardown not timed).
template <class B>
void StartUp(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<Engine::Runtime>();
        if constexpr (std::is_base_of_v<Ketterbol::Core::MonoBase, B>)
            Ketterbol::Core::MonoCallback::SafeInstance();
        state.ResumeTiming();
        Make<B>(count);
        rt->Frame(0.001);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_StartUpPlain(benchmark::State& state) {
    StartUp<Counter>(state);
}
void BM_StartUpFramework(benchmark::State& state) {
    StartUp<Ticker>(state);
}
BENCHMARK(BM_StartUpPlain)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpFramework)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Unloading many roots: their teardown at runtime destruction, creation not timed.
void BM_UnloadRoots(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<Engine::Runtime>();
        for (int i = 0; i < count; ++i) Engine::GameObject::Create("r");
        state.ResumeTiming();
        rt.reset();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadRoots)->Arg(30000)->Unit(benchmark::kMillisecond);

struct Sink {
    int hits = 0;
    void On(int v) { hits += v; }
};

void BM_EventRaise(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    Engine::Event<int> ev;
    for (auto& s : sinks) ev.Add<&Sink::On>(&s);
    for (auto _ : state) ev.Raise(1);
    benchmark::DoNotOptimize(sinks.data());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EventRaise)->Arg(1000);

// Adding `count` handlers to an empty list, against the same closures appended to a vector.
void BM_EventAdd(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    for (auto _ : state) {
        Engine::Event<int> ev;
        for (auto& s : sinks) ev.Add(&s, [p = &s](int v) { p->On(v); });
        benchmark::DoNotOptimize(ev.Count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EventAdd)->Arg(1000);

// Removing the same `count` handlers again, in the order they were added (as objects made together are
// destroyed together); the adds are not timed.
void BM_EventRemove(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Event<int> ev;
        for (auto& s : sinks) ev.Add(&s, [p = &s](int v) { p->On(v); });
        state.ResumeTiming();
        for (auto& s : sinks) ev.Remove(&s);
        benchmark::DoNotOptimize(ev.Count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EventRemove)->Arg(1000);

void BM_VectorOfFunctionsAdd(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<Sink> sinks(static_cast<std::size_t>(count));
    for (auto _ : state) {
        std::vector<std::function<void(int)>> list;
        for (auto& s : sinks) list.emplace_back([p = &s](int v) { p->On(v); });
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VectorOfFunctionsAdd)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

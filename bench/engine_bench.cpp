// Frame dispatch of many behaviours against a plain loop of virtual calls, and an event raise.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <Engine/Core/Core.h>

namespace {

struct Counter : Engine::Behaviour {
    uint64_t n = 0;
    void Update() override { ++n; }  // public, so the plain loop can call it directly
};

void MakeCounters(int count, std::vector<Counter*>* out) {
    for (int i = 0; i < count; ++i) {
        Counter& c = Engine::GameObject::Create("b").AddComponent<Counter>();
        if (out) out->push_back(&c);
    }
}

void BM_FrameDispatch(benchmark::State& state) {
    Engine::Runtime rt;
    const auto count = static_cast<int>(state.range(0));
    MakeCounters(count, nullptr);
    rt.Frame(0.001);  // starts everyone
    // A whole frame below the fixed step: notices, start flush, the frame and late passes, services, sweep.
    for (auto _ : state) rt.Frame(0.001);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

// The same objects, called through a plain loop of virtual calls: the floor for the dispatch above.
void BM_PlainVirtualLoop(benchmark::State& state) {
    Engine::Runtime rt;
    const auto count = static_cast<int>(state.range(0));
    std::vector<Counter*> objects;
    MakeCounters(count, &objects);
    for (auto _ : state) {
        for (Counter* o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);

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

}  // namespace

BENCHMARK_MAIN();

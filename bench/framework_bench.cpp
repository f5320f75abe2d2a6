// Save and load of the game-sized record (a few observable values, a list of 50 texts, a dictionary of
// 100 entries): in memory, and through the store's crash-safe file write.
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include <Ketterbol/Data/DataFileHandler.h>

#include "../tests/Ketterbol.Data/Fixtures.h"

namespace {

namespace fs = std::filesystem;
using Fixtures::Filled;
using Ketterbol::Data::DataFileHandler;
using Ketterbol::Data::DataSerializer;

void Serialize(benchmark::State& state) {
    const Filled record = Filled::Make();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = DataSerializer::Serialize(record);
        // Each pass encodes the same record, so the size kept from the last one stands for all of
        // them in the throughput below.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(Serialize);

void Deserialize(benchmark::State& state) {
    // Encoded once ahead of the loop, so the timing covers only the decoding and the release of
    // each result.
    const auto bytes = DataSerializer::Serialize(Filled::Make());
    for (auto _ : state) {
        auto back = DataSerializer::Deserialize<Filled>(bytes);
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(Deserialize);

// The file forms write into a temporary data folder.
struct DataFolder {
    fs::path root;
    DataFolder() {
        // mkdtemp replaces the six X characters in place, which is why the path is held in a
        // writable string.
        std::string tmpl = (fs::temp_directory_path() / "kt-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) root = tmpl;
        ::setenv("KT_DATA_DIR", root.c_str(), 1);
    }
    ~DataFolder() {
        ::unsetenv("KT_DATA_DIR");
        // The error_code overload reports a failed removal without throwing, which matters because
        // an exception leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void SaveToDevice(benchmark::State& state) {
    // Declared before any save because its constructor sets the data folder variable. The library
    // may call this function several times while it settles on an iteration count, and each call
    // gets a folder of its own.
    DataFolder folder;
    const Filled record = Filled::Make();
    for (auto _ : state) benchmark::DoNotOptimize(DataFileHandler::SaveToDevice(record, "Bench.Filled"));
    // The record is encoded once more after the loop, untimed, just for its size; the rate
    // therefore counts encoded record bytes, whatever the file holds.
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * DataSerializer::Serialize(record).size()));
}
BENCHMARK(SaveToDevice)->Unit(benchmark::kMicrosecond);

void LoadFromDevice(benchmark::State& state) {
    DataFolder folder;
    const Filled record = Filled::Make();
    // One untimed save under the same name gives the loop a file to load; each pass then reads
    // that same file.
    DataFileHandler::SaveToDevice(record, "Bench.Filled");
    for (auto _ : state) {
        auto back = DataFileHandler::LoadFromDevice<Filled>("Bench.Filled");
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * DataSerializer::Serialize(record).size()));
}
BENCHMARK(LoadFromDevice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The save records: any bytes read as a record or as none, never past their end, and what a read record
// writes reads back to the same bytes. The first byte picks the record.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include <Game/Data/DataAds.h>
#include <Game/Data/DataCharacterSkin.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataItem.h>
#include <Game/Data/DataMaster.h>
#include <Game/Data/DataSettings.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
#include <Ketterbol/Data/DataSerializer.h>
#include <Ketterbol/Data/SerializationError.h>

#include "FuzzSupport.h"

namespace {

using Ketterbol::Data::DataSerializer;

template <class T>
void RoundTrip(std::span<const uint8_t> bytes) {
    std::shared_ptr<T> record;
    try {
        record = DataSerializer::Deserialize<T>(bytes);
    } catch (const Ketterbol::Data::SerializationError&) {
        return;
    }
    const std::vector<uint8_t> once = DataSerializer::Serialize(record.get());
    std::shared_ptr<T> again = DataSerializer::Deserialize<T>(once);
    Fuzz::Check(DataSerializer::Serialize(again.get()) == once, "a written record reads back the same");
}

// KT_FUZZ_WRITE_SEEDS=<folder>: writes each record's fresh form as a seed and exits (how the corpus
// began; the fuzzer grew it from there).
template <class T>
void WriteSeed(const std::filesystem::path& folder, uint8_t pick) {
    std::vector<uint8_t> bytes = DataSerializer::Serialize(T{});
    bytes.insert(bytes.begin(), pick);
    std::ofstream(folder / T::kQualifiedName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class... T>
struct Records {
    static constexpr uint8_t kCount = sizeof...(T);
    static void Seeds(const std::filesystem::path& folder) {
        uint8_t pick = 0;
        (WriteSeed<T>(folder, pick++), ...);
    }
    static void RoundTripOne(uint8_t pick, std::span<const uint8_t> bytes) {
        uint8_t i = 0;
        ((i++ == pick ? RoundTrip<T>(bytes) : void()), ...);
    }
};

using All =
    Records<Game::DataAds, Game::DataCharacterSkin, Game::DataCurrency, Game::DataGame, Game::DataItem,
            Game::DataMaster, Game::DataSettings, Game::DataTutorial, Game::DataWeapon>;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("KT_FUZZ_WRITE_SEEDS")) {
        All::Seeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    All::RoundTripOne(data[0] % All::kCount, std::span<const uint8_t>(data + 1, size - 1));
    return 0;
}

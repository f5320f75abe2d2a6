// The designer JSON assets: any text gives a value or a field error with its key path, and what a
// content reader reads writes back to JSON that reads again to the same.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Platform/JsonText.h>
#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/FactoryWeapon.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavSos.h>
#include <Ketterbol/Gui/GuiSos.h>
#include <Ketterbol/SceneLoader/SceneLoaderSos.h>

#include "FuzzSupport.h"

namespace {

using nlohmann::json;

// A reader may refuse with an exception, as the asset loader expects (it logs it and gives no asset);
// a crash, a sanitizer report or a broken round trip is the finding.
template <class F>
void Refusable(F&& read) {
    try {
        read();
    } catch (const std::exception&) {
    }
}

template <class T>
void Content(const json& j) {
    Refusable([&] {
        T first{};
        Engine::Json::Read(j, first, Game::Json::kContentOptions);
        const json written = Engine::Json::Write(first);
        T second{};
        Engine::Json::Read(written, second, Game::Json::kContentOptions);
        Fuzz::Check(Engine::Json::Write(second) == written, "content reads back the same");
    });
}

template <class T>
void Converted(const json& j) {
    Refusable([&] {
        T value{};
        j.get_to(value);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    const std::optional<json> j = Engine::Json::ParseBounded(Fuzz::Text(data, size));
    if (!j) return 0;
    Content<Game::FactoryItem>(*j);
    Content<Game::FactoryWeapon>(*j);
    Content<Game::FactoryCharacter>(*j);
    Content<Game::FactoryConfig>(*j);
    Converted<Ketterbol::Audio::AudioConfig>(*j);
    Converted<Ketterbol::Gui::GuiSos>(*j);
    Converted<Ketterbol::Gui::GuiNavSos>(*j);
    Converted<Ketterbol::SceneLoader::SceneLoaderSos>(*j);
    Refusable([&] { Ketterbol::Gui::GuiNavPage page(*j); });
    return 0;
}

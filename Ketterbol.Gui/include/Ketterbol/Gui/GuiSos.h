#pragma once
// The UI settings asset, "ScriptableObjectSingleton/Ketterbol.Gui.GuiSos": the default click sound of
// GuiButtonLazy ("_btnLazySfxClickDefault", an AudioConfig asset name).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <Ketterbol/SO/ScriptableObjectSingleton.h>

namespace Ketterbol::Gui {

class GuiSos : public SO::ScriptableObjectSingleton<GuiSos> {
public:
    static constexpr std::string_view kShortName = "GuiSos";
    static constexpr std::string_view kQualifiedName = "Ketterbol.Gui.GuiSos";

    // The default click sound; empty when the asset or its sound is missing.
    static std::string BtnLazySfxClickDefault() {
        auto sos = Instance();
        return sos ? sos->btnLazySfxClickDefault_ : std::string();
    }

    // Throws Engine::Json::FieldError naming the key on bad data, and then changes nothing.
    friend void from_json(const nlohmann::json& j, GuiSos& s);

private:
    std::string btnLazySfxClickDefault_;
};

}  // namespace Ketterbol::Gui

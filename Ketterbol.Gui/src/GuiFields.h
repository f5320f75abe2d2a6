#pragma once
#include <nlohmann/json.hpp>

#include <Engine/Assets/JsonFields.h>

namespace Ketterbol::Gui::Detail {

// The shared field reader over one designer object. A value that is no object fails at the value itself,
// so a nested reader's message carries the outer key path and nothing more.
inline Engine::Json::Fields DesignerFields(const nlohmann::json& j) {
    if (!j.is_object()) Engine::Json::Expected("an object", j);
    return Engine::Json::Fields(j);
}

}  // namespace Ketterbol::Gui::Detail

#pragma once
// One process-wide table of shader property ids, shared by the render and UI materials, so a property name
// has the same id wherever it is used.
#include <string>
#include <string_view>

namespace Engine::ShaderProperty {

// A stable id (1 upward) for the name; the same name always gives the same id.
int ToId(std::string_view name);
// The name of an id handed out by ToId, or an empty text.
const std::string& Name(int id);

}  // namespace Engine::ShaderProperty

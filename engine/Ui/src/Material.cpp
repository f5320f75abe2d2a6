/*
 * Keeps shaders in one process-wide registry by name and lets materials read float, vector and
 * colour values by property id. The registry and the materials share ownership of a shader, so
 * removing or replacing a name does not invalidate a material that already uses it.
 */
#include <Engine/Ui/Material.h>

#include <Engine/Core/ShaderProperty.h>

#include <stdexcept>

namespace Engine {
namespace {

struct ShaderRegistry {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    ShaderRegistry() { shaders.emplace(Shader::kUiDefault, std::make_shared<Shader>(Shader::kUiDefault)); }
};

ShaderRegistry& Registry() {
    // Built on first use, so the default shader is present before any lookup can run.
    static ShaderRegistry registry;
    return registry;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& shaders = Registry().shaders;
    auto it = shaders.find(name);
    return it == shaders.end() ? nullptr : it->second;
}

// Registering a name again replaces the entry; later Find calls return the new shader.
std::shared_ptr<Shader> Shader::Register(std::string name) {
    auto shader = std::make_shared<Shader>(name);
    Registry().shaders[std::move(name)] = shader;
    return shader;
}

void Shader::Unregister(std::string_view name) {
    if (name == kUiDefault) return;  // the graphics' fallback stays
    auto& shaders = Registry().shaders;
    if (auto it = shaders.find(name); it != shaders.end()) shaders.erase(it);
}

int Shader::PropertyToID(std::string_view name) {
    return ShaderProperty::ToId(name);
}

// Rejecting null here means a constructed material starts with a shader.
Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (!shader_) throw std::invalid_argument("shader");
}

// An id that was never set reads as 0; HasProperty tells that apart from a stored 0.
float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(int id) const {
    auto it = vectors_.find(id);
    return it == vectors_.end() ? Vector4() : it->second;
}

Color Material::GetColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color() : it->second;
}

bool Material::HasProperty(int id) const {
    return floats_.count(id) != 0 || vectors_.count(id) != 0 || colors_.count(id) != 0;
}

}  // namespace Engine

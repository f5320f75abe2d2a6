/*
 * Keeps a process-wide table of shaders by name and the materials that take property values from
 * them. Names become integer ids through ShaderProperty, and both shaders and materials work with
 * those ids. A material copies a shader's defaults into its own value lists when the shader is
 * set, so later reads look only at the material.
 */
#include <Engine/Render/Material.h>

#include <Engine/Core/ShaderProperty.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Engine {

namespace {

struct ShaderTable {
    std::map<std::string, std::shared_ptr<const RenderShader>, std::less<>> byName;
    ShaderTable() {
        const std::pair<std::string, Vector4> color{"_Color", Vector4(1, 1, 1, 1)};
        Add("Standard", {true, false, {}, {color, {"_EmissionColor", Vector4(0, 0, 0, 0)}}});
        Add("Unlit/Color", {false, false, {}, {color}});
        Add("Unlit/Transparent", {false, true, {}, {color}});
        Add("Sprites/Default", {false, true, {}, {color}});
    }
    void Add(std::string name, RenderShaderDesc desc) {
        auto shader = std::make_shared<const RenderShader>(name, std::move(desc));
        // Adding an existing name replaces the table entry, while materials already holding the
        // old shader keep it alive through their shared_ptr.
        byName[std::move(name)] = std::move(shader);
    }
};
// Built on first use, so the built-in shaders are present before a lookup or registration touches
// the table.
ShaderTable& Shaders() {
    static ShaderTable table;
    return table;
}

// The pointer leads into the vector, so it is valid only until the next insertion. Null means the
// id is absent.
template <class V>
const V* FindValue(const std::vector<std::pair<int, V>>& values, int id) {
    for (const auto& [k, v] : values)
        if (k == id) return &v;
    return nullptr;
}
// Overwrites in place, so an id appears at most once and the linear search has a single answer.
template <class V>
void StoreValue(std::vector<std::pair<int, V>>& values, int id, V value) {
    for (auto& [k, v] : values)
        if (k == id) {
            v = value;
            return;
        }
    values.emplace_back(id, value);
}

}  // namespace

int RenderShader::PropertyToID(std::string_view name) {
    return ShaderProperty::ToId(name);
}

const std::string& RenderShader::PropertyName(int id) {
    return ShaderProperty::Name(id);
}

// Resolves the names once, so Declares can compare integers instead of strings.
RenderShader::RenderShader(std::string name, RenderShaderDesc desc)
    : name_(std::move(name)), desc_(std::move(desc)) {
    for (const auto& f : desc_.floats) floatIds_.push_back(PropertyToID(f.first));
    for (const auto& v : desc_.vectors) vectorIds_.push_back(PropertyToID(v.first));
}

bool RenderShader::Declares(int id) const {
    return std::find(floatIds_.begin(), floatIds_.end(), id) != floatIds_.end() ||
           std::find(vectorIds_.begin(), vectorIds_.end(), id) != vectorIds_.end();
}

std::shared_ptr<const RenderShader> RenderShader::Find(std::string_view name) {
    auto& t = Shaders();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

// The name is copied into Add because Find still needs it afterwards.
std::shared_ptr<const RenderShader> RenderShader::Register(std::string name, RenderShaderDesc desc) {
    if (name.empty()) throw std::invalid_argument("RenderShader::Register: name");
    Shaders().Add(name, std::move(desc));
    return Find(name);
}

int RenderMaterial::ColorId() {
    static const int id = RenderShader::PropertyToID("_Color");
    return id;
}

RenderMaterial::RenderMaterial(std::shared_ptr<const RenderShader> shader) {
    if (!shader) throw std::invalid_argument("Value cannot be null. (Parameter 'shader')");
    // The name must be read before the next line moves the shader away.
    name_ = shader->Name();
    SetShader(std::move(shader));
}

// Values from the previous shader stay. Going from Standard to Unlit/Color keeps _EmissionColor,
// and a _Color set earlier is not reset to white.
void RenderMaterial::SetShader(std::shared_ptr<const RenderShader> shader) {
    if (!shader) throw std::invalid_argument("Value cannot be null. (Parameter 'shader')");
    // Defaults of the new shader fill only what this material has not set.
    for (const auto& [name, value] : shader->Desc().floats) {
        int id = RenderShader::PropertyToID(name);
        if (!FindValue(floats_, id)) floats_.emplace_back(id, value);
    }
    for (const auto& [name, value] : shader->Desc().vectors) {
        int id = RenderShader::PropertyToID(name);
        if (!FindValue(vectors_, id)) vectors_.emplace_back(id, value);
    }
    shader_ = std::move(shader);
}

float RenderMaterial::GetFloat(int id) const {
    const float* v = FindValue(floats_, id);
    return v ? *v : 0.0f;
}
void RenderMaterial::SetFloat(int id, float value) {
    StoreValue(floats_, id, value);
}
Vector4 RenderMaterial::GetVector(int id) const {
    const Vector4* v = FindValue(vectors_, id);
    return v ? *v : Vector4();
}
void RenderMaterial::SetVector(int id, Vector4 value) {
    StoreValue(vectors_, id, value);
}

// Also true for an id that was set on the material but that the shader does not declare.
bool RenderMaterial::HasProperty(int id) const {
    return shader_->Declares(id) || FindValue(floats_, id) || FindValue(vectors_, id);
}

}  // namespace Engine

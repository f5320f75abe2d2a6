#pragma once
// Shaders by name and materials with properties by id.
//
// Named RenderShader / RenderMaterial because the UI module keeps its own Material and Shader for
// graphics; the two registries are separate.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Engine/Math/Color.h>
#include <Engine/Math/Vector4.h>

namespace Engine {

// How the window draws a shader's materials.
struct RenderShaderDesc {
    bool lit = true;           // directional lights and ambient; otherwise the colour as it is
    bool transparent = false;  // alpha-blended, drawn after the opaque ones, back to front
    // Properties the shader declares, with their defaults (a new material starts from these).
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Vector4>> vectors;
};

class RenderShader {
public:
    // The registered shader of that name, or null. Built in: "Standard" (lit), "Unlit/Color",
    // "Unlit/Transparent" and "Sprites/Default" (unlit, blended).
    static std::shared_ptr<const RenderShader> Find(std::string_view name);
    // Registers (or replaces) a shader; materials made earlier keep the shader they were made with.
    static std::shared_ptr<const RenderShader> Register(std::string name, RenderShaderDesc desc);
    // A stable id for a property name, the same for the whole run.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& Name() const { return name_; }
    const RenderShaderDesc& Desc() const { return desc_; }
    bool Declares(int propertyId) const;

    RenderShader(std::string name, RenderShaderDesc desc);

private:
    std::string name_;
    RenderShaderDesc desc_;
    std::vector<int> floatIds_;
    std::vector<int> vectorIds_;
};

class RenderMaterial {
public:
    // A null shader throws std::invalid_argument naming "shader".
    explicit RenderMaterial(std::shared_ptr<const RenderShader> shader);
    // A copy of another material's shader and values.
    RenderMaterial(const RenderMaterial&) = default;
    RenderMaterial& operator=(const RenderMaterial&) = default;

    const std::shared_ptr<const RenderShader>& Shader() const { return shader_; }
    // Keeps the values already set.
    void SetShader(std::shared_ptr<const RenderShader> shader);
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The main colour is the "_Color" property.
    Color GetColor() const { return GetColor(ColorId()); }
    void SetColor(Color c) { SetColor(ColorId(), c); }
    // Name of the main texture (the back end looks it up); empty for none.
    const std::string& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::string name) { mainTexture_ = std::move(name); }

    // Unset properties read as 0 (colours and vectors as all zero). Colours and vectors share storage.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(RenderShader::PropertyToID(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(RenderShader::PropertyToID(name), value); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(RenderShader::PropertyToID(name)); }
    void SetVector(int id, Vector4 value);
    void SetVector(std::string_view name, Vector4 value) {
        SetVector(RenderShader::PropertyToID(name), value);
    }
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Color GetColor(std::string_view name) const { return GetColor(RenderShader::PropertyToID(name)); }
    void SetColor(int id, Color c) { SetVector(id, Vector4(c)); }
    void SetColor(std::string_view name, Color c) { SetColor(RenderShader::PropertyToID(name), c); }
    // Declared by the shader or set on this material.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(RenderShader::PropertyToID(name)); }

    static int ColorId();

private:
    std::shared_ptr<const RenderShader> shader_;
    std::string name_;
    std::string mainTexture_;
    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, Vector4>> vectors_;
};

}  // namespace Engine

#pragma once
// Shaders known by name and materials that carry per-material properties by property id.
// Shaders are registered (the built-in UI one, and whatever the renderer provides); Find may come up
// empty, and callers must treat that as "not in this build".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <Engine/Math/Color.h>
#include <Engine/Math/Vector4.h>

namespace Engine {

class Texture2D;

class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // The registered shader of that name, or null.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Registers (or replaces) a shader under its name and returns it.
    static std::shared_ptr<Shader> Register(std::string name);
    static void Unregister(std::string_view name);
    // A stable id per property name for the whole run (the same name always gives the same id).
    static int PropertyToID(std::string_view name);

    // "UI/Default", always registered.
    static constexpr const char* kUiDefault = "UI/Default";

private:
    std::string name_;
};

class Material {
public:
    // Throws std::invalid_argument for a null shader.
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material&) = default;

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }

    void SetFloat(int id, float value) { floats_[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    float GetFloat(int id) const;
    void SetVector(int id, Vector4 value) { vectors_[id] = value; }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    Vector4 GetVector(int id) const;
    void SetColor(int id, Color value) { colors_[id] = value; }
    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    Color GetColor(int id) const;
    bool HasProperty(int id) const;
    bool HasVector(int id) const { return vectors_.count(id) != 0; }

    const std::shared_ptr<Texture2D>& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { mainTexture_ = std::move(texture); }

    // Properties in id order, for the renderer.
    const std::map<int, float>& Floats() const { return floats_; }
    const std::map<int, Vector4>& Vectors() const { return vectors_; }
    const std::map<int, Color>& Colors() const { return colors_; }

private:
    std::shared_ptr<Shader> shader_;
    std::map<int, float> floats_;
    std::map<int, Vector4> vectors_;
    std::map<int, Color> colors_;
    std::shared_ptr<Texture2D> mainTexture_;
};

}  // namespace Engine

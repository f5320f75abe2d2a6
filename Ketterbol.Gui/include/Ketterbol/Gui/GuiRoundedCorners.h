#pragma once
// Rounded corners for an existing UI graphic: the component makes its own material from a rounded-corner
// shader, puts it on the object's graphic and feeds the shader the rectangle's size and radii whenever
// it is enabled or the rectangle changes size. The rounding itself is the shader's.
//
// A shader that is not in the build, or an object without a graphic, is logged as an error and the
// component does nothing until it is enabled again.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector4.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Material.h>
#include <Engine/Ui/RectTransform.h>

namespace Ketterbol::Gui {

// The two UI shaders, registered by name with Engine::Shader (at the first use of GuiRoundedCorners, or
// by calling this; calling again does nothing).
namespace GuiShaders {
inline constexpr const char* kRoundedCorners = "Ketterbol/UI/RoundedCorners";
inline constexpr const char* kRoundedCornersIndependent = "Ketterbol/UI/RoundedCornersIndependent";
void Register();
}  // namespace GuiShaders

class GuiRoundedCorners : public Engine::Behaviour, public Engine::IRectTransformDimensionsChange {
public:
    // Shader property ids of "_WidthHeightRadius", "_OuterUV", "_halfSize", "_r" and "_rect2props".
    static int PropWidthHeightRadius();
    static int PropOuterUV();
    static int PropHalfSize();
    static int PropRadius();
    static int PropRect2Props();

    virtual std::string ShaderPath() const { return GuiShaders::kRoundedCorners; }

    // The sprite's rectangle in its texture (u min, v min, u max, v max).
    Engine::Vector4 OuterUV{0, 0, 1, 1};

    // The material this component made (null before its first validation or when its shader is missing).
    const std::shared_ptr<Engine::Material>& Material() const { return material_; }

    void OnRectTransformDimensionsChange() override;

protected:
    GuiRoundedCorners();
    void OnEnable() override;
    void OnDestroy() override;
    virtual void Refresh() {}
    // The size of the object's rectangle.
    Engine::Vector2 Size();

private:
    // False when the component cannot work (reported).
    bool Validate();

    Engine::Ref<Engine::Graphic> graphic_;
    std::shared_ptr<Engine::Material> material_;
};

// One radius for every corner ("_radius", default 40).
class GuiRoundedCornersUniform : public GuiRoundedCorners {
public:
    GuiRoundedCornersUniform() = default;
    explicit GuiRoundedCornersUniform(const nlohmann::json& j);

    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }

    friend void from_json(const nlohmann::json& j, GuiRoundedCornersUniform& c);

protected:
    void Refresh() override;

private:
    float radius_ = 40.0f;
};

// A radius per corner ("_r": {"x": top-left, "y": top-right, "z": bottom-right, "w": bottom-left}).
class GuiRoundedCornersIndependent : public GuiRoundedCorners {
public:
    // The two diagonal directions; 0.7071068 is the float with bits 0x3F3504F4.
    static constexpr Engine::Vector2 WNorm{0.7071068f, -0.7071068f};
    static constexpr Engine::Vector2 HNorm{0.7071068f, 0.7071068f};

    GuiRoundedCornersIndependent() = default;
    explicit GuiRoundedCornersIndependent(const nlohmann::json& j);

    std::string ShaderPath() const override { return GuiShaders::kRoundedCornersIndependent; }
    Engine::Vector4 R() const { return r_; }
    void SetR(Engine::Vector4 r) { r_ = r; }
    // (origin x, origin y, half width, half height) of the last refresh.
    Engine::Vector4 Rect2Props() const { return rect2Props_; }

    // The shader's rectangle values for a w x h rectangle with radii r.
    static Engine::Vector4 ComputeRect2Props(float w, float h, Engine::Vector4 r);

    friend void from_json(const nlohmann::json& j, GuiRoundedCornersIndependent& c);

protected:
    void Refresh() override;

private:
    Engine::Vector4 r_{40, 40, 40, 40};
    Engine::Vector4 rect2Props_;
};

}  // namespace Ketterbol::Gui

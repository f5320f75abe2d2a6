/*
 * Gives a UI graphic its own rounded-corner material and keeps the shader's size, radius and UV
 * values in step with the object's rectangle. Construction registers the shaders, so Validate can
 * look one up by path when the component is enabled; it then creates the material and puts it on
 * the graphic. Only after that may Refresh run, because both variants write to the material
 * without checking it. Later size changes go straight to Refresh, and OnDestroy takes the material
 * off the graphic again.
 */
#include <Ketterbol/Gui/GuiRoundedCorners.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Ui/Texture.h>

#include "GuiFields.h"

namespace Ketterbol::Gui {

using Engine::Vector2;
using Engine::Vector4;

void GuiShaders::Register() {
    // The lambda runs while the static is initialised, so the shaders are registered on the first
    // call only, however many components are constructed.
    static const bool registered = [] {
        Engine::Shader::Register(kRoundedCorners);
        Engine::Shader::Register(kRoundedCornersIndependent);
        return true;
    }();
    (void)registered;
}

namespace {
struct PropertyIds {
    int widthHeightRadius = Engine::Shader::PropertyToID("_WidthHeightRadius");
    int outerUV = Engine::Shader::PropertyToID("_OuterUV");
    int halfSize = Engine::Shader::PropertyToID("_halfSize");
    int radius = Engine::Shader::PropertyToID("_r");
    int rect2Props = Engine::Shader::PropertyToID("_rect2props");
};
const PropertyIds& Ids() {
    // A function-local static puts the name lookups off until the first use instead of running
    // them during program start-up.
    static const PropertyIds ids;
    return ids;
}
}  // namespace

int GuiRoundedCorners::PropWidthHeightRadius() {
    return Ids().widthHeightRadius;
}
int GuiRoundedCorners::PropOuterUV() {
    return Ids().outerUV;
}
int GuiRoundedCorners::PropHalfSize() {
    return Ids().halfSize;
}
int GuiRoundedCorners::PropRadius() {
    return Ids().radius;
}
int GuiRoundedCorners::PropRect2Props() {
    return Ids().rect2Props;
}

GuiRoundedCorners::GuiRoundedCorners() {
    GuiShaders::Register();
}

bool GuiRoundedCorners::Validate() {
    // An existing material is kept, so disabling and enabling again neither looks up the shader
    // nor loses the values already set on it.
    if (!material_) {
        const std::string path = ShaderPath();
        std::shared_ptr<Engine::Shader> shader = Engine::Shader::Find(path);
        if (!shader) {
            Engine::Log::Error(
                "Rounded corners on \"{}\": shader \"{}\" is not in this build; corners left square",
                GetGameObject().Name(), path);
            return false;
        }
        material_ = std::make_shared<Engine::Material>(std::move(shader));
    }
    // The handle is looked up again whenever it no longer yields a graphic, which covers a graphic
    // that was replaced while this component was disabled.
    if (!graphic_.Get()) graphic_ = GetGameObject().GetComponent<Engine::Graphic>();
    Engine::Graphic* graphic = graphic_.Get();
    if (!graphic) {
        Engine::Log::Error("Rounded corners on \"{}\": the object has no UI graphic to put them on",
                           GetGameObject().Name());
        return false;
    }
    graphic->SetMaterial(material_);
    // Only an image with a sprite supplies UV bounds. For other graphics OuterUV keeps the value
    // it had, and Refresh sends that.
    if (auto* image = dynamic_cast<Engine::Image*>(graphic); image && image->GetSprite())
        OuterUV = image->GetSprite()->OuterUV();
    return true;
}

void GuiRoundedCorners::OnEnable() {
    if (Validate()) Refresh();
}

void GuiRoundedCorners::OnRectTransformDimensionsChange() {
    // The size can change before OnEnable has succeeded, or after Validate failed for want of a
    // graphic, so both handles are checked before Refresh relies on the material.
    if (IsActiveAndEnabled() && material_ && graphic_.Get()) Refresh();
}

void GuiRoundedCorners::OnDestroy() {
    // The graphic may outlive this component, so it is told to drop the material before the
    // handles are released.
    if (Engine::Graphic* graphic = graphic_.Get()) graphic->SetMaterial(nullptr);
    graphic_.Reset();
    material_.reset();
}

Vector2 GuiRoundedCorners::Size() {
    Engine::RectTransform* rect = Engine::GetRectTransform(*this);
    if (!rect) return {};
    const Engine::Rect r = rect->Rect();
    return {r.width, r.height};
}

GuiRoundedCornersUniform::GuiRoundedCornersUniform(const nlohmann::json& j) {
    from_json(j, *this);
}

void from_json(const nlohmann::json& j, GuiRoundedCornersUniform& c) {
    // Reading into a local that starts at the current radius means the component changes only once
    // the read has returned.
    float radius = c.radius_;
    Detail::DesignerFields(j).Read("_radius", radius);
    c.radius_ = radius;
}

void GuiRoundedCornersUniform::Refresh() {
    const Vector2 size = Size();
    // The third component is twice the radius: a radius of 12 on a 200 by 80 rectangle is sent as
    // (200, 80, 24, 0).
    Material()->SetVector(PropWidthHeightRadius(), {size.x, size.y, 2 * radius_, 0});
    Material()->SetVector(PropOuterUV(), OuterUV);
}

GuiRoundedCornersIndependent::GuiRoundedCornersIndependent(const nlohmann::json& j) {
    from_json(j, *this);
}

void from_json(const nlohmann::json& j, GuiRoundedCornersIndependent& c) {
    // A corner left out keeps its radius.
    Vector4 r = c.r_;
    Detail::DesignerFields(j).Read("_r", r);
    c.r_ = r;
}

// Describes a second rectangle, turned to the axes WNorm and HNorm, as its centre (x, y) and its
// half extents (z, w). Coordinates have their origin in the middle of the w by h rectangle. The
// result depends on the arguments alone, so it must be computed again whenever the size or a
// radius changes.
Vector4 GuiRoundedCornersIndependent::ComputeRect2Props(float w, float h, Vector4 r) {
    const float hw = Vector2::Dot({w, r.x + r.z - h}, WNorm) * 0.5f;
    const float hh = Vector2::Dot({w, h - r.w - r.y}, HNorm) * 0.5f;
    const float d = Vector2::Dot({w - r.x - r.y, 0}, HNorm);
    // The starting point lies on the edge y = h / 2, r.x in from the left end: w 100, h 60 and r.x
    // 10 give (-40, 30). The next line moves from there along the two axes to the centre.
    const Vector2 e{r.x - w / 2, h / 2};
    const Vector2 origin = e + HNorm * d + WNorm * hw - HNorm * hh;
    return {origin.x, origin.y, hw, hh};
}

void GuiRoundedCornersIndependent::Refresh() {
    const Vector2 size = Size();
    rect2Props_ = ComputeRect2Props(size.x, size.y, r_);
    Material()->SetVector(PropRect2Props(), rect2Props_);
    Material()->SetVector(PropHalfSize(), {size.x / 2, size.y / 2, 0, 0});
    Material()->SetVector(PropRadius(), r_);
    Material()->SetVector(PropOuterUV(), OuterUV);
}

}  // namespace Ketterbol::Gui

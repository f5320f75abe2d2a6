#pragma once
// A UI graphic that draws a ring around its rectangle: `_width` thick, outward from the edge, with square
// corners (`_cornerSegments` 0) or rounded ones (that many segments per quarter circle, inner radius
// `_cornerRadius` kept within half the shorter side), optionally with the inside filled. The texture's u
// runs once around the ring from the bottom-left corner, clockwise, in proportion to length (arcs
// measured `_mappingBias` of the way across the ring); v is 0 on the inner edge and 1 on the outer one.
//
// Designer data: "_width", "_cornerRadius", "_cornerSegments", "_mappingBias", "_fillCenter", kept in
// their editor ranges (0..500, 0..500, 0..20, 0..1).
#include <array>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Math/Vector3.h>
#include <Engine/Ui/Graphic.h>

namespace Ketterbol::Gui {

class GuiOutline : public Engine::Graphic {
public:
    GuiOutline() = default;
    explicit GuiOutline(const nlohmann::json& j);

    // The texture drawn along the ring; none means the plain white texture.
    const std::shared_ptr<Engine::Texture2D>& MainTexture() const override;
    const std::shared_ptr<Engine::Texture2D>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Engine::Texture2D> texture);

    float Width() const { return width_; }
    void SetWidth(float v);
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float v);
    int CornerSegments() const { return cornerSegments_; }
    void SetCornerSegments(int v);
    float MappingBias() const { return mappingBias_; }
    void SetMappingBias(float v);
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v);

    // The corner-arc centres of the last rounded build.
    const std::array<Engine::Vector3, 4>& Corners() const { return corners_; }

    void OnRectTransformDimensionsChange() override;

    friend void from_json(const nlohmann::json& j, GuiOutline& o);

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    // Fills verts_ with the ring's steps; false when the ring has no length.
    bool BuildRounded(const Engine::Rect& rect, Engine::Color32 color);
    bool BuildSquare(const Engine::Rect& rect, Engine::Color32 color);
    void AddStep(Engine::Vector3 inner, Engine::Vector3 outer, Engine::Vector3 centre, float u,
                 Engine::Color32 color);

    std::shared_ptr<Engine::Texture2D> texture_;
    float width_ = 10.0f;
    float cornerRadius_ = 0.0f;
    int cornerSegments_ = 0;
    float mappingBias_ = 0.5f;
    bool fillCenter_ = false;
    std::array<Engine::Vector3, 4> corners_{};
    std::vector<Engine::UIVertex> verts_;
};

}  // namespace Ketterbol::Gui

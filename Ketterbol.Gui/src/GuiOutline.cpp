/*
 * Draws a ring around a rectangle, with square or rounded corners and an optional filled middle. A
 * setter or a size change marks the mesh dirty, and OnPopulateMesh then rebuilds it: one of the
 * two builders walks the outline and adds a step of vertices at each point, and the closing step
 * and the triangles follow. In the texture coordinates u runs from 0 to 1 along the outline and v
 * from 0 on the inner edge to 1 on the outer.
 */
#include <Ketterbol/Gui/GuiOutline.h>

#include <cmath>

#include <Engine/Math/Mathf.h>
#include <Engine/Ui/Texture.h>

#include "GuiFields.h"

namespace Ketterbol::Gui {

using Engine::Vector3;

GuiOutline::GuiOutline(const nlohmann::json& j) {
    from_json(j, *this);
}

void from_json(const nlohmann::json& j, GuiOutline& o) {
    // Read in full before anything is set, so bad data leaves the outline as it was.
    float width = o.width_, cornerRadius = o.cornerRadius_, mappingBias = o.mappingBias_;
    int cornerSegments = o.cornerSegments_;
    bool fillCenter = o.fillCenter_;
    Engine::Json::Fields read = Detail::DesignerFields(j);
    read.Read("_width", width);
    read.Read("_cornerRadius", cornerRadius);
    read.Read("_cornerSegments", cornerSegments);
    read.Read("_mappingBias", mappingBias);
    read.Read("_fillCenter", fillCenter);
    // Going through the setters applies their limits to the data as well: a "_width" of 600 ends
    // up as 500.
    o.SetWidth(width);
    o.SetCornerRadius(cornerRadius);
    o.SetCornerSegments(cornerSegments);
    o.SetMappingBias(mappingBias);
    o.SetFillCenter(fillCenter);
}

const std::shared_ptr<Engine::Texture2D>& GuiOutline::MainTexture() const {
    return texture_ ? texture_ : Engine::Texture2D::WhiteTexture();
}

void GuiOutline::SetTexture(std::shared_ptr<Engine::Texture2D> texture) {
    texture_ = std::move(texture);
    // The texture belongs to the material, so the vertices need no rebuild here.
    SetMaterialDirty();
}

void GuiOutline::SetWidth(float v) {
    SetMeshProperty(width_, Engine::Mathf::Clamp(v, 0.0f, 500.0f));
}
void GuiOutline::SetCornerRadius(float v) {
    SetMeshProperty(cornerRadius_, Engine::Mathf::Clamp(v, 0.0f, 500.0f));
}
void GuiOutline::SetCornerSegments(int v) {
    SetMeshProperty(cornerSegments_, Engine::Mathf::Clamp(v, 0, 20));
}
void GuiOutline::SetMappingBias(float v) {
    SetMeshProperty(mappingBias_, Engine::Mathf::Clamp01(v));
}
void GuiOutline::SetFillCenter(bool v) {
    SetMeshProperty(fillCenter_, v);
}

void GuiOutline::OnRectTransformDimensionsChange() {
    Graphic::OnRectTransformDimensionsChange();
    SetVerticesDirty();
    SetMaterialDirty();
}

// Adds two vertices, inner then outer, and a third at the centre when filling. The triangle
// indices in OnPopulateMesh depend on this order and count.
void GuiOutline::AddStep(Vector3 inner, Vector3 outer, Vector3 centre, float u, Engine::Color32 color) {
    Engine::UIVertex v{};
    v.color = color;
    v.position = inner;
    v.uv0 = {u, 0, 0, 0};
    verts_.push_back(v);
    v.position = outer;
    v.uv0 = {u, 1, 0, 0};
    verts_.push_back(v);
    if (fillCenter_) {
        v.position = centre;
        v.uv0 = {u, 0, 0, 0};
        verts_.push_back(v);
    }
}

// Needs at least one corner segment, since n is a divisor; OnPopulateMesh sends zero to
// BuildSquare.
bool GuiOutline::BuildRounded(const Engine::Rect& rc, Engine::Color32 color) {
    const float x = rc.x, y = rc.y, w = rc.width, h = rc.height;
    const float W = width_;
    const int n = cornerSegments_;
    const float t = Engine::Mathf::Clamp01(mappingBias_);
    // Limited to half the shorter side so that opposite arcs cannot overlap: a 100 by 40 rectangle
    // with a radius of 30 gets 20.
    const float r = Engine::Mathf::Min(cornerRadius_, Engine::Mathf::Min(w, h) * 0.5f);
    const Vector3 centre{x + w / 2, y + h / 2, 0};

    corners_[0] = {x + r, y + r, 0};
    corners_[1] = {x + r, y + h - r, 0};
    corners_[2] = {x + w - r, y + h - r, 0};
    corners_[3] = {x + w - r, y + r, 0};
    const float L[4] = {h - 2 * r, w - 2 * r, h - 2 * r, w - 2 * r};
    // Length of the four arcs together, measured between the inner edge (bias 0) and the outer
    // edge (bias 1). With r 10, W 4 and bias 0.5 the radius is 12 and A about 75.4.
    const float A = 2 * Engine::Mathf::PI * (r + t * W);
    const float a = (A / 4) / static_cast<float>(n);
    const float P = 2 * L[0] + 2 * L[1] + A;
    // An empty rectangle with no ring width (or arcs measured on a zero inner radius) has no length to
    // spread u over.
    if (!(P > Engine::Mathf::Epsilon)) return false;

    float u = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3 c = corners_[static_cast<size_t>(i)];
        for (int j = 0; j <= n; ++j) {
            // Each corner covers a quarter turn and starts where the previous one ended. The first
            // goes from straight below its centre to straight left of it, as y subtracts the sine.
            const float theta = (static_cast<float>(j) / static_cast<float>(n)) * Engine::Mathf::PI / 2 +
                                Engine::Mathf::PI / 2 - static_cast<float>(i) * 3 * Engine::Mathf::PI / 2;
            const float cs = std::cos(theta), sn = std::sin(theta);
            AddStep({c.x + r * cs, c.y - r * sn, 0}, {c.x + (r + W) * cs, c.y - (r + W) * sn, 0}, centre, u,
                    color);
            // Within an arc u grows by one segment; after the arc's last point it grows by the
            // straight side that leads to the next corner. Over all four corners the growth adds
            // up to 1.
            u += (j < n ? a : L[i]) / P;
        }
    }
    return true;
}

bool GuiOutline::BuildSquare(const Engine::Rect& rc, Engine::Color32 color) {
    const float x = rc.x, y = rc.y, w = rc.width, h = rc.height;
    const float W = width_;
    const Vector3 centre{x + w / 2, y + h / 2, 0};
    const Vector3 corners[4] = {{x, y, 0}, {x, y + h, 0}, {x + w, y + h, 0}, {x + w, y, 0}};
    // Sides are measured along the outer edge. For 100 by 60 and W 4 they are 68 and 108, P is
    // 352, and u at the corners is 0, 0.193, 0.5 and 0.693.
    const float L[4] = {h + 2 * W, w + 2 * W, h + 2 * W, w + 2 * W};
    const float P = 2 * (L[0] + L[1]);
    if (!(P > Engine::Mathf::Epsilon)) return false;

    float u = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3 c = corners[i];
        // Outward from the rectangle's centre, not its pivot: with an off-centre pivot the pivot side's
        // corners would otherwise be pushed inward and fold the ring over the rectangle.
        const float sx = c.x < centre.x ? -1.0f : 1.0f;
        const float sy = c.y < centre.y ? -1.0f : 1.0f;
        AddStep(c, {c.x + sx * W, c.y + sy * W, 0}, centre, u, color);
        u += L[i] / P;
    }
    return true;
}

void GuiOutline::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    verts_.clear();
    const Engine::Rect rect = GetPixelAdjustedRect();
    const Engine::Color32 color = Engine::Color32(GetColor());
    const bool built = cornerSegments_ != 0 ? BuildRounded(rect, color) : BuildSquare(rect, color);
    // The helper was cleared above, so a failed build leaves an empty mesh.
    if (!built) return;

    // Close the ring with copies of the first step at u = 1.
    const int s = fillCenter_ ? 3 : 2;
    for (int k = 0; k < s; ++k) {
        Engine::UIVertex v = verts_[static_cast<size_t>(k)];
        v.uv0.x = 1;
        verts_.push_back(v);
    }
    for (const Engine::UIVertex& v : verts_) vh.AddVert(v);

    const int V = static_cast<int>(verts_.size());
    if (V - s < 1) return;
    for (int k = 0;; k += s) {
        if (!fillCenter_) {
            // Within a step k is inner and k + 1 outer; the next step starts at k + s. Two
            // triangles fill the ring piece between them.
            vh.AddTriangle(k, k + 1, k + 3);
            vh.AddTriangle(k + 3, k + 2, k);
        } else if (cornerSegments_ != 0) {
            vh.AddTriangle(k, k + 1, k + 4);
            vh.AddTriangle(k + 4, k + 3, k);
            // The centre vertex k + 2 and the two inner ones fill the middle.
            vh.AddTriangle(k + 2, k, k + 3);
            vh.AddTriangle(k + 2, k + 3, k + 5);
        } else {
            vh.AddTriangle(k, k + 1, k + 4);
            vh.AddTriangle(k, k + 4, k + 3);
            vh.AddTriangle(k + 2, k, k + 3);
            vh.AddTriangle(k + 2, k + 3, k + 5);
        }
        // The last piece starts one step before the closing one. An unfilled square has 10
        // vertices, so k takes 0, 2, 4 and 6.
        if (!(k + s < V - s)) break;
    }
}

}  // namespace Ketterbol::Gui

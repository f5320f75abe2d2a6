/*
 * Builds the meshes that UI graphics are drawn with. Setters store a value through SetMeshProperty
 * or mark the material dirty, and Rebuild later calls the virtual OnPopulateMesh if the vertices
 * need it. Each version of that method fills a VertexHelper from the graphic's pixel-adjusted
 * rectangle: a plain quad for Graphic, a whole, cut or wedge-shaped sprite for Image, and a quad
 * with a chosen UV rectangle for RawImage. Material and texture have fallbacks, so a graphic with
 * neither set still has something to draw with.
 */
#include <Engine/Ui/Graphic.h>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Material.h>
#include <Engine/Ui/Texture.h>

namespace Engine {

// ---------------------------------------------------------------- VertexHelper

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

// Vertices must be added before the triangles that use them: with 4 vertices, 0 to 3 are accepted
// and 4 throws. All three indices are checked before one is stored, so a failed call leaves no
// partial triangle.
void VertexHelper::AddTriangle(int i0, int i1, int i2) {
    const int n = CurrentVertCount();
    for (int i : {i0, i1, i2})
        if (i < 0 || i >= n)
            throw std::out_of_range("VertexHelper::AddTriangle: index " + std::to_string(i) + " of " +
                                    std::to_string(n) + " vertices");
    indices_.push_back(static_cast<uint32_t>(i0));
    indices_.push_back(static_cast<uint32_t>(i1));
    indices_.push_back(static_cast<uint32_t>(i2));
}

// The corners must follow each other around the quad. With 4 vertices already present, the new
// triangles are 4, 5, 6 and 6, 7, 4, sharing the diagonal.
void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const int start = CurrentVertCount();
    for (const UIVertex& v : quad) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

namespace {

// The rectangle `r` as a quad (BL, TL, TR, BR) with UVs spanning `uv` (u min, v min, u max, v max).
void AddRectQuad(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 color) {
    UIVertex quad[4];
    const Vector3 pos[4] = {
        {r.XMin(), r.YMin(), 0}, {r.XMin(), r.YMax(), 0}, {r.XMax(), r.YMax(), 0}, {r.XMax(), r.YMin(), 0}};
    const Vector4 tex[4] = {{uv.x, uv.y, 0, 0}, {uv.x, uv.w, 0, 0}, {uv.z, uv.w, 0, 0}, {uv.z, uv.y, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = pos[i];
        quad[i].color = color;
        quad[i].uv0 = tex[i];
    }
    vh.AddUIVertexQuad(quad);
}

}  // namespace

// ---------------------------------------------------------------- Graphic

void Graphic::SetColor(const Color& color) {
    // The colour is written into every vertex, so changing it concerns the mesh and not the
    // material.
    SetMeshProperty(color_, color);
}

// Materials are compared by pointer, so setting the same object again after editing it marks
// nothing dirty here.
void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    if (material_ == material) return;
    material_ = std::move(material);
    SetMaterialDirty();
}

// Created on the first call and then shared by the graphics that have no material of their own.
const std::shared_ptr<Material>& Graphic::DefaultMaterial() {
    static const std::shared_ptr<Material> material =
        std::make_shared<Material>(Shader::Find(Shader::kUiDefault));
    return material;
}

const std::shared_ptr<Material>& Graphic::MaterialForRendering() const {
    return material_ ? material_ : DefaultMaterial();
}

const std::shared_ptr<Texture2D>& Graphic::MainTexture() const {
    return Texture2D::WhiteTexture();
}

// Adds the RectTransform when the object has none, so even this const getter can change the game
// object.
RectTransform& Graphic::GetRectTransform() const {
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return GetGameObject().AddComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return FindCanvas(GetGameObject());
}

// Refills the mesh only if the vertices are dirty; a change of material alone keeps the existing
// one.
void Graphic::Rebuild() {
    if (verticesDirty_) {
        mesh_.Clear();
        try {
            OnPopulateMesh(mesh_);
        } catch (...) {
            // One faulty graphic must not take the whole UI down; it draws nothing until rebuilt.
            Log::Exception(std::current_exception(),
                           "Graphic::OnPopulateMesh of '" + GetGameObject().Name() + "'");
            // Drops what was added before the exception, so no half-built mesh is left.
            mesh_.Clear();
        }
    }
    // Cleared after a failure too, so a faulty graphic is not retried and logged again until
    // something marks it dirty.
    verticesDirty_ = false;
    materialDirty_ = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    AddRectQuad(vh, GetPixelAdjustedRect(), {0, 0, 1, 1}, Color32(color_));
}

// ---------------------------------------------------------------- Image

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    // A new sprite can bring other UVs and another texture, so the mesh and the material are both
    // affected.
    if (SetMeshProperty(sprite_, std::move(sprite))) SetMaterialDirty();
}

void Image::SetType(Type type) {
    SetMeshProperty(type_, type);
}

void Image::SetFillMethod(FillMethod method) {
    // The same origin number means a different side for each method: 1 is Right for Horizontal,
    // Top for Vertical and TopLeft for Radial90. A change of method therefore goes back to 0, and
    // the origin has to be set after the method.
    if (SetMeshProperty(fillMethod_, method)) fillOrigin_ = 0;
}

void Image::SetFillAmount(float amount) {
    // NaN is turned into 0 before the clamp, because comparisons with it are false and it could
    // pass through. Other values are limited: -0.5 becomes 0 and 1.7 becomes 1.
    SetMeshProperty(fillAmount_, std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount));
}

void Image::SetFillOrigin(int origin) {
    // Stored unchecked; the mesh code masks it to the sides the method has, so 5 acts as 1.
    SetMeshProperty(fillOrigin_, origin);
}
void Image::SetFillClockwise(bool v) {
    SetMeshProperty(fillClockwise_, v);
}
void Image::SetPreserveAspect(bool v) {
    SetMeshProperty(preserveAspect_, v);
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rt = GetRectTransform();
    // With both anchors at one point the size delta is the size itself. With stretched anchors it
    // would be added to the span between them.
    rt.SetAnchorMax(rt.AnchorMin());
    rt.SetSizeDelta(sprite_->Rect().Size());
}

const std::shared_ptr<Texture2D>& Image::MainTexture() const {
    return sprite_ ? sprite_->Texture() : Texture2D::WhiteTexture();
}

namespace {

using Polygon = std::vector<Vector2>;

// Positive when b points counter-clockwise from a: (1, 0) and (0, 1) give 1.
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Keeps the part of `poly` on the side of the line through `origin` along `dir` where
// sign * cross(dir, p - origin) >= 0.
Polygon ClipHalfPlane(const Polygon& poly, Vector2 origin, Vector2 dir, float sign) {
    Polygon out;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = poly[i], b = poly[(i + 1) % n];
        const float da = sign * Cross(dir, a - origin), db = sign * Cross(dir, b - origin);
        if (da >= 0) out.push_back(a);
        // The edge crosses the line, so the crossing point is added. With da = 3 and db = -1 it
        // lies 3 / 4 of the way from a to b. The two have different signs here, so the divisor
        // cannot be zero.
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

Vector2 Direction(double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    // The cosine of 90 degrees comes out as a tiny non-zero number; snapping it to 0 keeps the
    // clip lines of right angles exactly on the axes.
    auto snap = [](double v) { return std::abs(v) < 1e-9 ? 0.0f : static_cast<float>(v); };
    return {snap(std::cos(r)), snap(std::sin(r))};
}

// The radial fill's centre, its start angle (degrees, counter-clockwise from +x) for a clockwise
// sweep, and the whole sweep.
struct Radial {
    Vector2 centre;
    // A clockwise sweep runs down from this angle; a counter-clockwise one runs up from this angle
    // minus the range. For Radial90 at BottomLeft these are 90 and 0.
    double clockwiseStart;
    double range;
};

// The origin is masked to 0..3, so any integer picks a valid table entry. Each pair of tables must
// keep the same order, as one index reads both.
Radial RadialFor(Image::FillMethod method, int origin, const Rect& r) {
    const Vector2 mid = r.Center();
    switch (method) {
        case Image::FillMethod::Radial90: {
            const Vector2 corners[4] = {r.Min(), {r.XMin(), r.YMax()}, r.Max(), {r.XMax(), r.YMin()}};
            const double starts[4] = {90, 0, 270, 180};  // BottomLeft, TopLeft, TopRight, BottomRight
            return {corners[origin & 3], starts[origin & 3], 90};
        }
        case Image::FillMethod::Radial180: {
            const Vector2 edges[4] = {
                {mid.x, r.YMin()}, {r.XMin(), mid.y}, {mid.x, r.YMax()}, {r.XMax(), mid.y}};
            const double starts[4] = {180, 90, 0, 270};  // Bottom, Left, Top, Right
            return {edges[origin & 3], starts[origin & 3], 180};
        }
        default: {
            const double starts[4] = {270, 0, 90, 180};  // Bottom, Right, Top, Left
            return {mid, starts[origin & 3], 360};
        }
    }
}

}  // namespace

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    const Vector4 uv = sprite_ ? sprite_->OuterUV() : Vector4(0, 0, 1, 1);
    const Color32 color(GetColor());

    // The height checks protect the two divisions below; when either fails, the full rectangle is
    // used.
    if (preserveAspect_ && sprite_ && sprite_->Rect().height > 0 && r.height > 0) {
        const Vector2 pivot = GetRectTransform().Pivot();
        const float spriteRatio = sprite_->Rect().width / sprite_->Rect().height;
        const float rectRatio = r.width / r.height;
        if (spriteRatio > rectRatio) {
            // The sprite is wider than the rectangle, so the width stays and the height shrinks. A
            // 2:1 sprite in a 100 by 100 rectangle gets height 50, and a pivot of 0.5 moves it up
            // by 25 to stay centred.
            const float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }

    if (type_ == Type::Simple) {
        AddRectQuad(vh, r, uv, color);
        return;
    }
    // The mesh was cleared above, so an almost empty fill draws nothing.
    if (fillAmount_ < 0.001f) return;

    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        Rect cut = r;
        Vector4 cutUv = uv;
        const float size = r.Size()[axis] * fillAmount_;
        // The UVs are cut by the same fraction as the rectangle, so the sprite is uncovered and
        // not squeezed. At width 200 and fill 0.25 from the left, the quad is 50 wide and shows
        // the first quarter of the UV range.
        const float uvSize = (axis == 0 ? uv.z - uv.x : uv.w - uv.y) * fillAmount_;
        const bool fromEnd = (fillOrigin_ & 1) == 1;  // Right, or Top
        if (axis == 0) {
            if (fromEnd) {
                cut.SetXMin(r.XMax() - size);
                cutUv.x = uv.z - uvSize;
            } else {
                cut.width = size;
                cutUv.z = uv.x + uvSize;
            }
        } else {
            if (fromEnd) {
                cut.SetYMin(r.YMax() - size);
                cutUv.y = uv.w - uvSize;
            } else {
                cut.height = size;
                cutUv.w = uv.y + uvSize;
            }
        }
        AddRectQuad(vh, cut, cutUv, color);
        return;
    }

    // Radial: the rectangle cut to the wedge swept from the start, split into pieces of at most 90
    // degrees so that each is the rectangle clipped by two half-planes (a convex polygon).
    const Radial radial = RadialFor(fillMethod_, fillOrigin_, r);
    const double sweep = radial.range * static_cast<double>(fillAmount_);
    const double counterStart = radial.clockwiseStart - radial.range;
    // lo and hi bound the wedge counter-clockwise whichever way it fills. Radial90 at BottomLeft
    // with fill 0.5 covers 45 to 90 when clockwise and 0 to 45 otherwise.
    const double lo = fillClockwise_ ? radial.clockwiseStart - sweep : counterStart;
    const double hi = fillClockwise_ ? radial.clockwiseStart : counterStart + sweep;
    const Polygon rect = {r.Min(), {r.XMin(), r.YMax()}, r.Max(), {r.XMax(), r.YMin()}};
    // Maps a point to the sprite's UVs by its relative place in the rectangle, so clipped corners
    // keep the picture in place. A side of zero length uses the lower UV.
    auto toUv = [&](Vector2 p) {
        const float u = r.width != 0 ? (p.x - r.x) / r.width : 0.0f;
        const float v = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
        return Vector4(uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v, 0, 0);
    };
    // The small tolerance stops rounding from adding a sliver at the end. A sweep from 0 to 270
    // gives three pieces: 0 to 90, 90 to 180 and 180 to 270.
    for (double a = lo; a < hi - 1e-9; a += 90.0) {
        const double b = std::min(a + 90.0, hi);
        // The first cut keeps what lies counter-clockwise of a, the second what lies clockwise of
        // b, leaving the wedge between them.
        Polygon piece = ClipHalfPlane(rect, radial.centre, Direction(a), 1.0f);
        piece = ClipHalfPlane(piece, radial.centre, Direction(b), -1.0f);
        if (piece.size() < 3) continue;
        const int first = vh.CurrentVertCount();
        for (Vector2 p : piece) vh.AddVert({p.x, p.y, 0}, color, toUv(p));
        // A fan from the first point covers the piece because it is convex: 5 points give 3
        // triangles.
        for (int i = 1; i + 1 < static_cast<int>(piece.size()); ++i)
            vh.AddTriangle(first, first + i, first + i + 1);
    }
}

// ---------------------------------------------------------------- RawImage

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    if (SetMeshProperty(texture_, std::move(texture))) SetMaterialDirty();
}

void RawImage::SetUvRect(const Engine::Rect& r) {
    SetMeshProperty(uvRect_, r);
}

void RawImage::SetNativeSize() {
    if (!texture_) return;
    RectTransform& rt = GetRectTransform();
    rt.SetAnchorMax(rt.AnchorMin());
    // Sized to the part of the texture that is shown: a 256 by 128 texture with a UV rectangle 0.5
    // wide and 1 high gives 128 by 128.
    rt.SetSizeDelta({texture_->Width() * uvRect_.width, texture_->Height() * uvRect_.height});
}

const std::shared_ptr<Texture2D>& RawImage::MainTexture() const {
    return texture_ ? texture_ : Texture2D::WhiteTexture();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    AddRectQuad(vh, GetPixelAdjustedRect(), {uvRect_.XMin(), uvRect_.YMin(), uvRect_.XMax(), uvRect_.YMax()},
                Color32(GetColor()));
}

}  // namespace Engine

#pragma once
// Graphics: UI components that draw a mesh in their object's rectangle.
//
// A graphic keeps its mesh (local space) and rebuilds it through OnPopulateMesh when it was marked dirty
// (colour, size, fields), before it is drawn or when asked. What the renderer uses per graphic: the
// mesh in world space, vertex colours, the tint colour with the inherited canvas-group alpha, the
// material (the default UI material when none is set) and the main texture.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Rect.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>
#include <Engine/Ui/RectTransform.h>

namespace Engine {

class Canvas;
class Material;
class Sprite;
class Texture2D;

struct UIVertex {
    Vector3 position;
    Vector3 normal;
    Vector4 tangent;
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector4 uv1;
    Vector4 uv2;
    Vector4 uv3;
};

// A mesh being built: vertices and triangles (three indices each).
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
    int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector4 uv0);
    // Throws std::out_of_range when an index names no vertex.
    void AddTriangle(int i0, int i1, int i2);
    // Four vertices and the two triangles (0 1 2) (2 3 0).
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    UIVertex GetUIVertex(int i) const { return vertices_.at(static_cast<size_t>(i)); }
    void SetUIVertex(const UIVertex& v, int i) { vertices_.at(static_cast<size_t>(i)) = v; }

    const std::vector<UIVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
};

class Graphic : public Behaviour, public IRectTransformDimensionsChange {
public:
    Color GetColor() const { return color_; }
    void SetColor(const Color& color);

    // The set material, or null (draws with DefaultMaterial()).
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material);
    const std::shared_ptr<Material>& MaterialForRendering() const;
    static const std::shared_ptr<Material>& DefaultMaterial();
    // The texture drawn: the built-in white one unless a subclass has its own.
    virtual const std::shared_ptr<Texture2D>& MainTexture() const;

    // Whether the pointer can hit this graphic.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    // Called for a screen point already inside the rectangle; a subclass may refuse parts of it.
    virtual bool Raycast(Vector2 screenPoint) const {
        (void)screenPoint;
        return true;
    }

    // Colour a selectable's transition puts on top of GetColor(), and an extra alpha (a toggle's mark).
    Color Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }
    float RendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float a) { rendererAlpha_ = a; }

    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetMaterialDirty() { materialDirty_ = true; }
    void SetAllDirty() {
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool IsVerticesDirty() const { return verticesDirty_; }
    bool IsMaterialDirty() const { return materialDirty_; }
    // Runs OnPopulateMesh when the mesh is dirty; clears both dirty marks.
    void Rebuild();
    // The mesh as last built, in local space.
    const VertexHelper& Mesh() const { return mesh_; }

    // The object's RectTransform; one is added when the object has none.
    RectTransform& GetRectTransform() const;
    // The rectangle drawn into (local space).
    Engine::Rect GetPixelAdjustedRect() const { return GetRectTransform().Rect(); }
    Canvas* GetCanvas() const;

    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

protected:
    // Sets a field that shapes the mesh; marks the mesh dirty when it changed.
    template <class T, class V>
    bool SetMeshProperty(T& field, V&& value) {
        if (field == value) return false;
        field = std::forward<V>(value);
        SetVerticesDirty();
        return true;
    }
    // Fills `vh` with the mesh in local space. The base draws the rectangle as one quad in GetColor().
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override { SetAllDirty(); }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    float rendererAlpha_ = 1.0f;
    std::shared_ptr<Material> material_;
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    VertexHelper mesh_;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins by method: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90 BottomLeft 0,
    // TopLeft 1, TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2, Right 3; Radial360 Bottom 0,
    // Right 1, Top 2, Left 3.

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return type_; }
    void SetType(Type type);
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    // Kept in 0..1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v);
    // Draws the sprite at its own aspect inside the rectangle, placed by the pivot.
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    const std::shared_ptr<Texture2D>& MainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

// A texture drawn over the rectangle with its own UV rectangle.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> texture);
    Engine::Rect UvRect() const { return uvRect_; }
    void SetUvRect(const Engine::Rect& r);
    void SetNativeSize();

    const std::shared_ptr<Texture2D>& MainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> texture_;
    Engine::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace Engine

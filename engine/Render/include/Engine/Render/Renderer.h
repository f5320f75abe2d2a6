#pragma once
// Renderers: a mesh from the sibling MeshFilter, or a line through points, drawn with materials.
#include <memory>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Math/Bounds.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Material.h>
#include <Engine/Render/Mesh.h>

namespace Engine {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // This filter's own mesh: the shared one is copied on first use, so edits stay on this object.
    Mesh* GetMesh();

private:
    std::shared_ptr<Mesh> mesh_;
    bool instanced_ = false;
};

// Per-renderer material values that win over the materials' own without copying them (the damage
// flash sets "_EmissionColor" here). Colours and vectors share one store, as in materials.
class MaterialOverrides {
public:
    void SetColor(int id, Color c) { SetVector(id, Vector4(c)); }
    void SetColor(std::string_view name, Color c) { SetColor(RenderShader::PropertyToID(name), c); }
    void SetVector(int id, Vector4 v);
    void SetFloat(int id, float v);
    void SetFloat(std::string_view name, float v) { SetFloat(RenderShader::PropertyToID(name), v); }
    // False when the value is not overridden (out is left as it was).
    bool TryGetVector(int id, Vector4& out) const;
    bool TryGetFloat(int id, float& out) const;
    Color GetColor(int id) const;  // clear when not overridden
    Color GetColor(std::string_view name) const { return GetColor(RenderShader::PropertyToID(name)); }
    bool HasProperty(int id) const;
    bool IsEmpty() const { return vectors_.empty() && floats_.empty(); }
    void Clear() {
        vectors_.clear();
        floats_.clear();
    }

private:
    std::vector<std::pair<int, Vector4>> vectors_;
    std::vector<std::pair<int, float>> floats_;
};

class Renderer : public Component {
public:
    // Material i draws submesh i; materials past the last submesh draw the last one again.
    const std::vector<std::shared_ptr<RenderMaterial>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<RenderMaterial>> materials);
    std::shared_ptr<RenderMaterial> SharedMaterial() const {
        return materials_.empty() ? nullptr : materials_[0];
    }
    void SetSharedMaterial(std::shared_ptr<RenderMaterial> material);
    // This renderer's own copy of the first material, made on first use (null without one); later
    // edits to the shared material no longer reach it.
    RenderMaterial* Material();
    // Own copies of every material.
    std::vector<RenderMaterial*> Materials();

    // World-space bounds of what it draws.
    virtual Bounds WorldBounds() const = 0;

    // The overrides (copied in and out, as a property block is): every draw of this renderer reads
    // them before its materials. An empty block removes them.
    void GetOverrides(MaterialOverrides& out) const { out = overrides_; }
    void SetOverrides(const MaterialOverrides& overrides) { overrides_ = overrides; }
    const MaterialOverrides& Overrides() const { return overrides_; }
    bool HasOverrides() const { return !overrides_.IsEmpty(); }

    // Renderers whose geometry depends on the viewer (lines, particles) bake a world-space mesh per
    // camera; the render walk calls this for them. Fewer than one triangle means nothing is drawn.
    virtual bool BakesPerView() const { return false; }
    virtual void BakeForView(Mesh& out, Vector3 viewPosition, Vector3 viewDirection,
                             bool orthographic) const {
        (void)out, (void)viewPosition, (void)viewDirection, (void)orthographic;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMaterial* Instance(std::size_t index);

    std::vector<std::shared_ptr<RenderMaterial>> materials_;
    std::vector<bool> instanced_;
    MaterialOverrides overrides_;
};

class MeshRenderer final : public Renderer {
public:
    // The sibling filter's mesh, or null.
    const Mesh* DrawnMesh() const;
    // Mesh bounds through the world matrix; a point at the object's position without a mesh.
    Bounds WorldBounds() const override;
};

// A strip through the points, turned to face the camera. Points are world positions unless
// UseWorldSpace is off, then they are local to the object.
class LineRenderer final : public Renderer {
public:
    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin.
    void SetPositionCount(int count);
    // Throws std::out_of_range outside [0, PositionCount).
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& Positions() const { return positions_; }

    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }
    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    void SetEndWidth(float w) { endWidth_ = w; }
    void SetWidth(float w) { startWidth_ = endWidth_ = w; }
    Color StartColor() const { return startColor_; }
    Color EndColor() const { return endColor_; }
    void SetStartColor(Color c) { startColor_ = c; }
    void SetEndColor(Color c) { endColor_ = c; }
    void SetColor(Color c) { startColor_ = endColor_ = c; }

    // The point in world space.
    Vector3 WorldPosition(int index) const;
    Bounds WorldBounds() const override;
    bool BakesPerView() const override { return true; }
    void BakeForView(Mesh& out, Vector3 viewPosition, Vector3 viewDirection,
                     bool orthographic) const override {
        BakeMesh(out, viewPosition, viewDirection, orthographic);
    }
    // World-space strip facing the viewer (at viewPosition, or along viewDirection when orthographic):
    // two vertices per point, u along the length (0 to 1), v across (0 to 1), colours and widths
    // interpolated by length. Fewer than two points give an empty mesh.
    void BakeMesh(Mesh& out, Vector3 viewPosition, Vector3 viewDirection, bool orthographic) const;

private:
    std::vector<Vector3> positions_{Vector3::Zero(), Vector3::Forward()};
    bool useWorldSpace_ = true;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
};

}  // namespace Engine

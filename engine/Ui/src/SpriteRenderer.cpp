/*
 * Turns a sprite into a world-space quad, and gives its bounds. Both jobs start from the same four
 * local corners, flipped if asked and then carried through the transform's local-to-world matrix,
 * so the bounds match the baked mesh. Without a sprite the mesh is empty and the bounds are a
 * point at the transform's position.
 */
#include <Engine/Ui/SpriteRenderer.h>

#include <array>

#include <Engine/Core/Transform.h>
#include <Engine/Render/Mesh.h>
#include <Engine/Ui/Texture.h>

namespace Engine {

namespace {

// Local corners: bottom-left, top-left, top-right, bottom-right.
std::array<Vector3, 4> LocalCorners(const Sprite& sprite, bool flipX, bool flipY) {
    const Bounds b = sprite.GetBounds();
    float x0 = b.Min().x, x1 = b.Max().x, y0 = b.Min().y, y1 = b.Max().y;
    // Negating mirrors about the local origin, which is the sprite's pivot. The corners keep their
    // index while changing sides, so the fixed UV order in BakeForView shows the image mirrored.
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

}  // namespace

Bounds SpriteRenderer::WorldBounds() const {
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    if (!sprite_) return Bounds(GetTransform().Position(), Vector3::Zero());
    const auto corners = LocalCorners(*sprite_, flipX_, flipY_);
    // The box starts as a point at a real corner and grows to hold all four, which gives the
    // axis-aligned box around a rotated quad.
    Bounds out(m.MultiplyPoint3x4(corners[0]), Vector3::Zero());
    for (const Vector3& c : corners) out.Encapsulate(m.MultiplyPoint3x4(c));
    return out;
}

void SpriteRenderer::BakeForView(Mesh& out, Vector3 viewPosition, Vector3 viewDirection,
                                 bool orthographic) const {
    (void)viewPosition, (void)viewDirection, (void)orthographic;
    out.Clear();
    if (!sprite_) return;
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    const auto corners = LocalCorners(*sprite_, flipX_, flipY_);
    std::vector<Vector3> verts;
    for (const Vector3& c : corners) verts.push_back(m.MultiplyPoint3x4(c));
    const Vector3 normal = m.MultiplyVector(Vector3::Back()).Normalized();
    const Vector4 uv = sprite_->OuterUV();
    out.SetVertices(std::move(verts));
    out.SetNormals({normal, normal, normal, normal});
    // OuterUV holds the left, bottom, right and top edges in x, y, z and w; the pairs follow the
    // corner order of LocalCorners.
    out.SetUv({{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}});
    out.SetColors({color_, color_, color_, color_});
    // Both windings, so the quad shows from either side.
    out.SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
}

}  // namespace Engine

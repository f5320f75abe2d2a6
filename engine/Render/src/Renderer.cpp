/*
 * Gives renderers their meshes, materials and world bounds, and builds the camera-facing ribbon
 * for lines. Enabled renderers sit in the RenderWorld, which asks them for bounds and geometry
 * while collecting a frame. Meshes and materials are shared until someone asks for an editable
 * one; the first such request makes a private copy and sets a flag so that later requests return
 * the same copy. Per-renderer overrides are kept in small id and value lists.
 */
#include <Engine/Render/Renderer.h>

#include <stdexcept>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Render/RenderWorld.h>

namespace Engine {

namespace {

// Axis-aligned bounds of a local box through a matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 center = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // Taking absolute values gives the largest reach along each world axis. Extents (1, 1, 1)
    // turned 45 degrees about z become about (1.414, 1.414, 1).
    Vector3 extents{
        Mathf::Abs(m(0, 0)) * e.x + Mathf::Abs(m(0, 1)) * e.y + Mathf::Abs(m(0, 2)) * e.z,
        Mathf::Abs(m(1, 0)) * e.x + Mathf::Abs(m(1, 1)) * e.y + Mathf::Abs(m(1, 2)) * e.z,
        Mathf::Abs(m(2, 0)) * e.x + Mathf::Abs(m(2, 1)) * e.y + Mathf::Abs(m(2, 2)) * e.z,
    };
    // Extents are half sizes, while this constructor is given the full size.
    return Bounds(center, extents * 2.0f);
}

}  // namespace

// Creates an empty mesh if there is none and copies a shared one, so edits do not reach other
// users of it. The filter keeps ownership of the result.
Mesh* MeshFilter::GetMesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        instanced_ = true;
    } else if (!instanced_) {
        mesh_ = std::make_shared<Mesh>(*mesh_);
        instanced_ = true;
    }
    return mesh_.get();
}

// ---------------------------------------------------------------- Renderer

void Renderer::OnEnable() {
    RenderWorld::Current().Add(*this);
}
void Renderer::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(*this);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<RenderMaterial>> materials) {
    materials_ = std::move(materials);
    // The flags run parallel to the materials. Resetting them means newly assigned materials count
    // as shared and are copied on the next editable access.
    instanced_.assign(materials_.size(), false);
}

// Replaces slot 0 only; further slots keep their materials and flags.
void Renderer::SetSharedMaterial(std::shared_ptr<RenderMaterial> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        instanced_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        instanced_[0] = false;
    }
}

// The index must be below the material count. A null slot stays null and is not marked as copied.
RenderMaterial* Renderer::Instance(std::size_t index) {
    auto& m = materials_[index];
    if (!m) return nullptr;
    if (!instanced_[index]) {
        m = std::make_shared<RenderMaterial>(*m);
        m->SetName(m->Name() + " (Instance)");
        instanced_[index] = true;
    }
    return m.get();
}

RenderMaterial* Renderer::Material() {
    return materials_.empty() ? nullptr : Instance(0);
}

// Copies each shared material, even if the caller changes just one. Null slots stay in the list,
// so positions match the slots.
std::vector<RenderMaterial*> Renderer::Materials() {
    std::vector<RenderMaterial*> out;
    for (std::size_t i = 0; i < materials_.size(); ++i) out.push_back(Instance(i));
    return out;
}

// ---------------------------------------------------------------- MeshRenderer

const Mesh* MeshRenderer::DrawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* mesh = DrawnMesh();
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!mesh) return Bounds(GetTransform().Position(), Vector3::Zero());
    return TransformBounds(mesh->GetBounds(), GetTransform().LocalToWorldMatrix());
}

// ---------------------------------------------------------------- LineRenderer

void LineRenderer::SetPositionCount(int count) {
    // A negative count clears the line. Existing points survive growth, and new ones start at
    // zero.
    positions_.resize(static_cast<std::size_t>(count < 0 ? 0 : count), Vector3::Zero());
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) throw std::out_of_range("LineRenderer::GetPosition: index");
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= PositionCount()) throw std::out_of_range("LineRenderer::SetPosition: index");
    positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::WorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    return useWorldSpace_ ? p : GetTransform().TransformPoint(p);
}

// Encloses the points, then pads by the wider end because the ribbon extends to both sides of
// them.
Bounds LineRenderer::WorldBounds() const {
    if (positions_.empty()) return Bounds(GetTransform().Position(), Vector3::Zero());
    Bounds b(WorldPosition(0), Vector3::Zero());
    for (int i = 1; i < PositionCount(); ++i) b.Encapsulate(WorldPosition(i));
    b.Expand(Mathf::Max(startWidth_, endWidth_));
    return b;
}

// Lays two vertices beside each point, turned towards the viewer, and joins them into a strip in
// world space. Fewer than two points leave the mesh empty.
void LineRenderer::BakeMesh(Mesh& out, Vector3 viewPosition, Vector3 viewDirection, bool orthographic) const {
    const int n = PositionCount();
    std::vector<Vector3> verts, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    if (n >= 2) {
        std::vector<Vector3> world(static_cast<std::size_t>(n));
        std::vector<float> along(static_cast<std::size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i) world[static_cast<std::size_t>(i)] = WorldPosition(i);
        // Running length of the line, so colour and width follow distance and not point count.
        for (std::size_t i = 1; i < world.size(); ++i)
            along[i] = along[i - 1] + Vector3::Distance(world[i - 1], world[i]);
        const float total = along.back();
        Vector3 lastSide = Vector3::Right();
        for (std::size_t i = 0; i < world.size(); ++i) {
            const Vector3 p = world[i];
            // Inner points use the direction between both neighbours, which smooths corners; the
            // ends use their single segment.
            Vector3 tangent = world[i + 1 < world.size() ? i + 1 : i] - world[i > 0 ? i - 1 : i];
            // Under an orthographic camera the view rays are parallel, so one direction serves
            // each point.
            Vector3 toViewer = orthographic ? -viewDirection : viewPosition - p;
            Vector3 side = Vector3::Cross(tangent, toViewer).Normalized();
            // A point seen end-on (or a repeated point) keeps the previous side.
            if (side == Vector3::Zero()) side = lastSide;
            lastSide = side;
            const float t =
                total > 0.0f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
            // Widths 1 and 3 at t = 0.5 give a width of 2, so half is 1 on each side.
            const float half = Mathf::LerpUnclamped(startWidth_, endWidth_, t) * 0.5f;
            const Color c = Color::LerpUnclamped(startColor_, endColor_, t);
            const Vector3 normal = toViewer.Normalized();
            verts.push_back(p - side * half);
            verts.push_back(p + side * half);
            normals.insert(normals.end(), {normal, normal});
            uv.push_back({t, 0.0f});
            uv.push_back({t, 1.0f});
            colors.insert(colors.end(), {c, c});
        }
        for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(n); ++i) {
            // The first segment uses vertices 0 to 3 and gives triangles 0, 1, 3 and 0, 3, 2.
            uint32_t a = 2 * i, b = a + 1, c = a + 3, d = a + 2;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
    // Clear leaves one empty submesh for SetTriangles to fill, and the vertices must be in place
    // before the indices are checked.
    out.Clear();
    out.SetVertices(std::move(verts));
    out.SetNormals(std::move(normals));
    out.SetUv(std::move(uv));
    out.SetColors(std::move(colors));
    out.SetTriangles(std::move(indices));
}

}  // namespace Engine

namespace Engine {

namespace {

// Replaces the value of a known id, so each id is stored once.
template <class V>
void Put(std::vector<std::pair<int, V>>& store, int id, V v) {
    for (auto& e : store)
        if (e.first == id) {
            e.second = v;
            return;
        }
    store.emplace_back(id, v);
}

// Leaves out untouched when the id is missing, so callers must test the result before using it.
template <class V>
bool Take(const std::vector<std::pair<int, V>>& store, int id, V& out) {
    for (const auto& e : store)
        if (e.first == id) {
            out = e.second;
            return true;
        }
    return false;
}

}  // namespace

void MaterialOverrides::SetVector(int id, Vector4 v) {
    Put(vectors_, id, v);
}
void MaterialOverrides::SetFloat(int id, float v) {
    Put(floats_, id, v);
}
bool MaterialOverrides::TryGetVector(int id, Vector4& out) const {
    return Take(vectors_, id, out);
}
bool MaterialOverrides::TryGetFloat(int id, float& out) const {
    return Take(floats_, id, out);
}
// A missing id reads as the clear colour; use TryGetVector to tell that apart from a stored one.
Color MaterialOverrides::GetColor(int id) const {
    Vector4 v;
    return TryGetVector(id, v) ? Color(v) : Color::Clear();
}
// Looks in both lists, since vectors and floats are stored separately and an id may be in either.
bool MaterialOverrides::HasProperty(int id) const {
    Vector4 v;
    float f;
    return TryGetVector(id, v) || TryGetFloat(id, f);
}

}  // namespace Engine

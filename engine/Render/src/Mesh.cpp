/*
 * Holds vertex attributes and per-submesh triangle indices, with bounds derived from the vertices.
 * Setters replace whole arrays and call Touch after the change. Vertices have to be set before
 * triangles, because SetTriangles checks indices against them; attribute lengths are checked only
 * by IsValid, so arrays may disagree while a mesh is being rebuilt.
 */
#include <Engine/Render/Mesh.h>

#include <atomic>
#include <stdexcept>

namespace Engine {

namespace {
// Counting starts at 1, so the first mesh does not get id 0.
std::atomic<uint64_t> g_nextMeshId{1};
}

// A mesh starts with one empty submesh, so submesh 0 can be filled at once.
Mesh::Mesh() : id_(g_nextMeshId++), submeshes_(1) {}
Mesh::Mesh(std::string name) : Mesh() {
    name_ = std::move(name);
}

// The copy draws a new id, since it is a distinct mesh whose contents can diverge.
Mesh::Mesh(const Mesh& other)
    : id_(g_nextMeshId++),
      name_(other.name_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      submeshes_(other.submeshes_),
      bounds_(other.bounds_) {}

// Unlike copy construction, assignment keeps this mesh's own id and reports the new contents
// through Touch.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name_ = other.name_;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    submeshes_ = other.submeshes_;
    bounds_ = other.bounds_;
    Touch();
    return *this;
}

// Indices already stored are not rechecked. After shrinking the list, IsValid returns false until
// the triangles fit again.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Touch();
}
void Mesh::SetUv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}

// Growing adds empty submeshes at the end; shrinking drops the last ones with their triangles.
void Mesh::SetSubMeshCount(int count) {
    if (count < 1) throw std::invalid_argument("Mesh::SetSubMeshCount: count must be at least 1");
    submeshes_.resize(static_cast<std::size_t>(count));
    Touch();
}

const std::vector<uint32_t>& Mesh::Triangles(int submesh) const {
    if (submesh < 0 || submesh >= SubMeshCount()) throw std::out_of_range("Mesh::Triangles: no such submesh");
    return submeshes_[static_cast<std::size_t>(submesh)];
}

// The checks run before the store, so a throw leaves the mesh unchanged. With 4 vertices, indices
// 0 to 3 are accepted and 4 is rejected.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= SubMeshCount())
        throw std::out_of_range("Mesh::SetTriangles: no such submesh");
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("Mesh::SetTriangles: index count is not a multiple of 3");
    for (uint32_t i : indices)
        if (i >= vertices_.size()) throw std::invalid_argument("Mesh::SetTriangles: index past the vertices");
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(indices);
    if (calculateBounds) RecalculateBounds();
    Touch();
}

// An empty attribute array counts as absent and is valid; a filled one needs exactly one entry per
// vertex.
bool Mesh::IsValid() const {
    const std::size_t n = vertices_.size();
    if ((!normals_.empty() && normals_.size() != n) || (!uv_.empty() && uv_.size() != n) ||
        (!colors_.empty() && colors_.size() != n))
        return false;
    for (const auto& sub : submeshes_)
        for (uint32_t i : sub)
            if (i >= n) return false;
    return true;
}

// Adds each triangle's normal to its three corners and then normalises, so vertices shared between
// triangles are shaded smoothly.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3::Zero());
    for (const auto& sub : submeshes_)
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            uint32_t a = sub[t], b = sub[t + 1], c = sub[t + 2];
            // Indices can outlive a shrunken vertex list, so triangles that reach past it are
            // skipped.
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // Area-weighted: the unnormalised cross product.
            Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (auto& n : normals) n = n.Normalized();
    normals_ = std::move(normals);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    Touch();
}

// Each primitive is built on first request and then shared, so an edit through the pointer shows
// for each holder. MeshFilter::GetMesh copies a shared mesh before handing it out.
const std::shared_ptr<Mesh>& Mesh::Shared(PrimitiveType type) {
    static std::shared_ptr<Mesh> cache[6];
    auto& slot = cache[static_cast<int>(type)];
    if (!slot) slot = Create(type);
    return slot;
}

}  // namespace Engine

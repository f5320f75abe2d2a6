#pragma once
// Triangle meshes and the built-in primitives.
//
// Winding: a triangle's front face shows its vertices clockwise (the engine's left-handed space), so
// Cross(b - a, c - a) points out of the front face.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Math/Bounds.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

// Sizes as the engine's built-in objects: cube 1, sphere diameter 1, capsule and cylinder diameter 1
// and height 2 along y, plane 10 x 10 facing up, quad 1 x 1 facing -z.
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    // A copy is a new mesh with its own id.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    // Unique per mesh for the process run; the back end keys its buffers by it.
    uint64_t Id() const { return id_; }
    // Moves on with every change, so a back end knows when to upload again.
    uint64_t Version() const { return version_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    // Optional per-vertex streams: empty, or one entry per vertex.
    const std::vector<Vector3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& Uv() const { return uv_; }
    void SetUv(std::vector<Vector2> uv);
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);

    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Throws std::out_of_range for a bad submesh, std::invalid_argument when the count is not a multiple
    // of 3 or an index is past the vertices.
    const std::vector<uint32_t>& Triangles(int submesh = 0) const;
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0, bool calculateBounds = true);

    // Drawable: streams match the vertex count and every index names a vertex (a later SetVertices
    // may have shrunk the vertex list).
    bool IsValid() const;

    // Face normals averaged per vertex (shared vertices give smooth shading).
    void RecalculateNormals();
    void RecalculateBounds();
    // Local-space bounds of the vertices.
    const Bounds& GetBounds() const { return bounds_; }

    void Clear();

    // A new mesh of the primitive, and one shared instance per primitive (do not edit the shared one).
    static std::shared_ptr<Mesh> Create(PrimitiveType type);
    static const std::shared_ptr<Mesh>& Shared(PrimitiveType type);

private:
    void Touch() { ++version_; }

    uint64_t id_;
    uint64_t version_ = 1;
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    Bounds bounds_;
};

}  // namespace Engine

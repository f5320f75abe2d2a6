// The built-in primitive meshes.
#include <Engine/Math/Mathf.h>
#include <Engine/Render/Mesh.h>

namespace Engine {

namespace {

// Collects vertices and indices for one mesh. Shapes append to the same arrays, so several can be
// combined before Finish.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> indices;

    // The three arrays grow together, which keeps one normal and one uv per position. The returned
    // index is what Tri expects.
    uint32_t Add(Vector3 p, Vector3 n, Vector2 t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

    // A flat rectangle around center; its front faces Cross(up, right).
    void Quad(Vector3 center, Vector3 right, Vector3 up, int cellsX = 1, int cellsY = 1) {
        // With up (0,1,0) and right (1,0,0) the cross product is (0,0,-1), so a quad built that
        // way faces -z.
        Vector3 normal = Vector3::Cross(up, right).Normalized();
        // Indices are offset by the vertices already present, so a later quad does not point into
        // an earlier one.
        uint32_t first = static_cast<uint32_t>(positions.size());
        for (int y = 0; y <= cellsY; ++y)
            for (int x = 0; x <= cellsX; ++x) {
                float u = static_cast<float>(x) / static_cast<float>(cellsX);
                float v = static_cast<float>(y) / static_cast<float>(cellsY);
                // The half-extents right and up are scaled from -1 to 1, so u = 0, 0.5 and 1 give
                // one edge, the centre and the other edge.
                Add(center + right * (u * 2.0f - 1.0f) + up * (v * 2.0f - 1.0f), normal, {u, v});
            }
        // Rows are cellsX + 1 vertices wide. With 10 cells, at(1, 1) is first + 12.
        auto at = [&](int x, int y) { return first + static_cast<uint32_t>(y * (cellsX + 1) + x); };
        for (int y = 0; y < cellsY; ++y)
            for (int x = 0; x < cellsX; ++x) {
                // This corner order makes the cross product of the triangle's edges point the same
                // way as normal, so RecalculateNormals would agree with it.
                Tri(at(x, y), at(x, y + 1), at(x + 1, y + 1));
                Tri(at(x, y), at(x + 1, y + 1), at(x + 1, y));
            }
    }

    // A surface of revolution about y: profile points (radius, height, normal in the radial plane)
    // from bottom to top. Rings of radius 0 close the surface without degenerate triangles.
    struct ProfilePoint {
        float radius, y, normalR, normalY, v;
    };
    // Sweeps each profile point into a ring and joins neighbouring rings.
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        uint32_t first = static_cast<uint32_t>(positions.size());
        // A ring repeats its first position at the end, so u can run to 1 there instead of
        // wrapping back to 0 inside the last segment.
        const uint32_t ring = static_cast<uint32_t>(segments + 1);
        for (const auto& p : profile)
            for (int s = 0; s <= segments; ++s) {
                float u = static_cast<float>(s) / static_cast<float>(segments);
                float a = u * 2.0f * Mathf::PI;
                float c = Mathf::Cos(a), sn = Mathf::Sin(a);
                Add({p.radius * c, p.y, p.radius * sn},
                    Vector3{p.normalR * c, p.normalY, p.normalR * sn}.Normalized(), {u, p.v});
            }
        for (std::size_t i = 0; i + 1 < profile.size(); ++i)
            for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
                uint32_t a = first + static_cast<uint32_t>(i) * ring + s;  // lower ring
                uint32_t b = a + ring;                                     // upper ring
                // At a ring of radius 0 the neighbours b and b + 1 coincide, so this triangle
                // would have no area. The next line does the same for a and a + 1 on the lower
                // ring.
                if (profile[i + 1].radius > 0.0f) Tri(a, b, b + 1);
                if (profile[i].radius > 0.0f) Tri(a, b + 1, a + 1);
            }
    }

    // A flat disc at height y facing up (or down).
    void Disc(float radius, float y, bool up, int segments) {
        Vector3 n = up ? Vector3::Up() : Vector3::Down();
        // The disc adds its own centre and rim instead of reusing a wall's ring, because its
        // normals point along y.
        uint32_t center = Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * Mathf::PI;
            float c = Mathf::Cos(a), sn = Mathf::Sin(a);
            Add({radius * c, y, radius * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // Rim vertices follow the centre directly. Swapping a and b reverses the winding to
            // match the chosen normal.
            uint32_t a = center + 1 + s, b = a + 1;
            if (up)
                Tri(center, b, a);
            else
                Tri(center, a, b);
        }
    }

    // Vertices go in first because SetTriangles checks indices against them. The arrays are moved
    // out, so the builder is spent afterwards.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUv(std::move(uv));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

// One segment spans 15 degrees, and a ring holds 25 vertices.
constexpr int kSegments = 24;

// Hemisphere rows of a sphere of the given radius, offset in y; from the bottom pole to the equator or
// from the equator to the top pole.
void AddHemisphere(std::vector<Builder::ProfilePoint>& out, float radius, float centerY, bool top, int rows,
                   float v0, float v1) {
    for (int r = 0; r <= rows; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rows);
        float lat = top ? t * Mathf::PI * 0.5f : -Mathf::PI * 0.5f + t * Mathf::PI * 0.5f;
        float cr = Mathf::Cos(lat), sy = Mathf::Sin(lat);
        // The pole radius is written as an exact 0, since the cosine of a rounded half pi may come
        // out slightly above it and Lathe would then emit sliver triangles.
        out.push_back({radius * (top && r == rows ? 0.0f : (!top && r == 0 ? 0.0f : cr)),
                       centerY + radius * sy, cr, sy, v0 + (v1 - v0) * t});
    }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Create(PrimitiveType type) {
    Builder b;
    switch (type) {
        // Six separate quads give 24 vertices, four per face, so the edges stay hard. The cube has
        // side 1 and is centred on the origin.
        case PrimitiveType::Cube: {
            const float h = 0.5f;
            const Vector3 X = Vector3::Right() * h, Y = Vector3::Up() * h, Z = Vector3::Forward() * h;
            b.Quad(Z, -X, Y);   // +z
            b.Quad(-Z, X, Y);   // -z
            b.Quad(X, Z, Y);    // +x
            b.Quad(-X, -Z, Y);  // -x
            b.Quad(Y, X, Z);    // +y
            b.Quad(-Y, X, -Z);  // -y
            return b.Finish("Cube");
        }
        case PrimitiveType::Quad:
            b.Quad(Vector3::Zero(), Vector3::Right() * 0.5f, Vector3::Up() * 0.5f);
            return b.Finish("Quad");
        // Ten by ten units in 100 cells: 121 vertices and 200 triangles, facing up.
        case PrimitiveType::Plane:
            b.Quad(Vector3::Zero(), Vector3::Right() * 5.0f, Vector3::Forward() * 5.0f, 10, 10);
            return b.Finish("Plane");
        case PrimitiveType::Sphere: {
            std::vector<Builder::ProfilePoint> profile;
            AddHemisphere(profile, 0.5f, 0.0f, false, 8, 0.0f, 0.5f);
            profile.pop_back();  // the equator comes again as the first row of the top half
            // The halves give 8 + 9 = 17 rows, so the sphere has 17 * 25 = 425 vertices.
            AddHemisphere(profile, 0.5f, 0.0f, true, 8, 0.5f, 1.0f);
            b.Lathe(profile, kSegments);
            return b.Finish("Sphere");
        }
        // Both equators are kept here, because they lie at heights -0.5 and 0.5 and the strip
        // between them is the straight wall. The total height is 2, and v runs from 0.25 to 0.75
        // along the wall.
        case PrimitiveType::Capsule: {
            std::vector<Builder::ProfilePoint> profile;
            AddHemisphere(profile, 0.5f, -0.5f, false, 6, 0.0f, 0.25f);
            AddHemisphere(profile, 0.5f, 0.5f, true, 6, 0.75f, 1.0f);
            b.Lathe(profile, kSegments);
            return b.Finish("Capsule");
        }
        case PrimitiveType::Cylinder: {
            // Two rows with purely radial normals make the wall, from height -1 to 1.
            b.Lathe({{0.5f, -1.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f, 1.0f}}, kSegments);
            b.Disc(0.5f, 1.0f, true, kSegments);
            b.Disc(0.5f, -1.0f, false, kSegments);
            return b.Finish("Cylinder");
        }
    }
    // Reached only by a value outside the cases above; the mesh then has no vertices.
    return b.Finish("Empty");
}

}  // namespace Engine

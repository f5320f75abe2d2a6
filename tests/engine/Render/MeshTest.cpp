/*
 * Checks the built-in primitive shapes and the rules that a hand-built Mesh keeps. The primitives
 * go through one parametrised test of size, normals and winding. The hand-built meshes use a
 * single triangle to show that bad indices are refused when set, while vertices and other streams
 * that no longer fit together are only reported by IsValid. Version rises when the vertices
 * change, and Id tells a copy from its source.
 */
#include <gtest/gtest.h>

#include <Engine/Render/Mesh.h>

#include "RenderTestSupport.h"

using namespace Engine;
using RenderTest::ExpectNear;

namespace {

struct PrimitiveCase {
    PrimitiveType type;
    Vector3 size;
    bool closed;  // a solid around its centre
};

class Primitives : public testing::TestWithParam<PrimitiveCase> {};

// Every triangle must face the way its vertex normals say (front faces wind clockwise), closed shapes
// must face outwards, and the sizes must match the engine's built-in objects.
TEST_P(Primitives, SizeWindingAndNormals) {
    const PrimitiveCase& c = GetParam();
    auto mesh = Mesh::Create(c.type);
    ASSERT_TRUE(mesh->IsValid());
    ExpectNear(mesh->GetBounds().Size(), c.size);
    ExpectNear(mesh->GetBounds().center, Vector3::Zero());
    // The loop below reads normals with vertex indices, so a shorter array has to stop the test
    // here.
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    ASSERT_EQ(mesh->Uv().size(), mesh->Vertices().size());
    for (const Vector3& n : mesh->Normals()) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);

    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    const auto& idx = mesh->Triangles();
    ASSERT_FALSE(idx.empty());
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        uint32_t a = idx[t], b = idx[t + 1], k = idx[t + 2];
        Vector3 face = Vector3::Cross(v[b] - v[a], v[k] - v[a]);
        // The cross product's length is twice the triangle's area. Near zero it has no usable
        // direction, and the winding checks after it would mean nothing.
        ASSERT_GT(face.Magnitude(), 1e-7f) << "degenerate triangle " << t / 3;
        // The three normals are added because on a curved shape each one leans away from the flat
        // face, while their sum follows it.
        EXPECT_GT(Vector3::Dot(face, n[a] + n[b] + n[k]), 0.0f) << "triangle " << t / 3 << " winds backwards";
        // For a closed shape around the origin the centroid points outwards, so the face must
        // point the same way. On the flat plane and quad the centroid lies in the face itself and
        // the product would be 0.
        if (c.closed) {
            Vector3 centroid = (v[a] + v[b] + v[k]) / 3.0f;
            EXPECT_GT(Vector3::Dot(face, centroid), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builtin, Primitives,
                         testing::Values(PrimitiveCase{PrimitiveType::Cube, {1, 1, 1}, true},
                                         PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}, true},
                                         PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}, true},
                                         PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}, true},
                                         PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}, false},
                                         PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}, false}));

TEST(Mesh, QuadFacesMinusZAndPlaneFacesUp) {
    auto quad = Mesh::Create(PrimitiveType::Quad);
    auto plane = Mesh::Create(PrimitiveType::Plane);
    for (const Vector3& n : quad->Normals()) ExpectNear(n, Vector3::Back());
    for (const Vector3& n : plane->Normals()) ExpectNear(n, Vector3::Up());
}

TEST(Mesh, BadTrianglesThrowAndLeaveTheMeshAlone) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2});
    const uint64_t version = m.Version();
    // Two indices do not make a triangle, and index 3 is past the three vertices. The next two
    // calls ask for triangle lists 1 and -1, which this mesh does not have.
    EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::invalid_argument);
    EXPECT_THROW(m.SetTriangles({0, 1, 2}, 1), std::out_of_range);
    EXPECT_THROW(m.Triangles(-1), std::out_of_range);
    EXPECT_EQ(m.Triangles().size(), 3u);
    // An unchanged version shows that a refused call does not count as a change, so code that
    // compares versions has nothing to update.
    EXPECT_EQ(m.Version(), version);

    // Shrinking the vertices afterwards makes the mesh undrawable rather than reading past them.
    m.SetVertices({{0, 0, 0}, {0, 1, 0}});
    EXPECT_FALSE(m.IsValid());
    // With the third vertex back, index 2 is valid again, so the next failure can only come from
    // one colour for three vertices.
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetColors({Color::White()});
    EXPECT_FALSE(m.IsValid());  // a stream that does not match the vertex count
}

TEST(Mesh, RecalculateNormalsFollowsTheWindingAndCopiesGetTheirOwnId) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2});
    m.RecalculateNormals();
    // The edges from the first vertex are (0, 1, 0) and (1, 0, 0), and their cross product is (0,
    // 0, -1), which is Back.
    for (const Vector3& n : m.Normals()) ExpectNear(n, Vector3::Back());

    Mesh copy(m);
    EXPECT_NE(copy.Id(), m.Id());
    EXPECT_EQ(copy.Vertices(), m.Vertices());
    const uint64_t before = copy.Version();
    copy.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}});
    EXPECT_GT(copy.Version(), before);
    // The bounds follow the new vertices without a separate call, and the source keeps its own
    // size because the copy shares no vertex data with it.
    ExpectNear(copy.GetBounds().Size(), {2, 2, 0});
    ExpectNear(m.GetBounds().Size(), {1, 1, 0});
}

}  // namespace

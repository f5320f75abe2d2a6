/*
 * Checks shader lookup, the storage of material properties and the private copies that renderers
 * and mesh filters make. A shader declares properties with default values, and a material keeps
 * its own values under ids, so a value set by name can be read by id and the other way round.
 * Material and GetMesh copy the shared object on the first call and return that same copy
 * afterwards, which lets one object change without altering the rest.
 */
#include "RenderTestSupport.h"

using namespace Engine;

namespace {

TEST(Shader, FindByNameRegisterAndPropertyIds) {
    EXPECT_NE(RenderShader::Find("Standard"), nullptr);
    EXPECT_NE(RenderShader::Find("Unlit/Color"), nullptr);
    EXPECT_EQ(RenderShader::Find("No/Such Shader"), nullptr);
    EXPECT_EQ(RenderShader::Find(""), nullptr);

    const int a = RenderShader::PropertyToID("_LineLength");
    EXPECT_EQ(RenderShader::PropertyToID("_LineLength"), a);
    EXPECT_NE(RenderShader::PropertyToID("_Other"), a);
    EXPECT_EQ(RenderShader::PropertyName(a), "_LineLength");

    auto line = RenderShader::Register("Test/Line", {false, true, {{"_LineLength", 1.5f}}, {}});
    ASSERT_EQ(RenderShader::Find("Test/Line"), line);
    RenderMaterial m(line);
    EXPECT_TRUE(m.HasProperty(a));
    // Nothing was set on this material, so 1.5 comes from the default declared by the shader.
    EXPECT_FLOAT_EQ(m.GetFloat(a), 1.5f);
    EXPECT_FALSE(m.HasProperty("_Color"));  // not declared and never set
}

TEST(Material, PropertiesByIdOrNameAndTheMainColour) {
    RenderMaterial m(RenderShader::Find("Standard"));
    EXPECT_EQ(m.GetColor(), Color::White());
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_FALSE(m.HasProperty("_Unset"));
    // Reading a property that is neither declared nor set gives zero and does not throw, so
    // HasProperty is the way to tell it from a stored zero.
    EXPECT_FLOAT_EQ(m.GetFloat("_Unset"), 0.0f);
    EXPECT_EQ(m.GetVector("_Unset"), Vector4());

    m.SetColor(Color::Red());
    EXPECT_EQ(m.GetColor("_Color"), Color::Red());
    const int id = RenderShader::PropertyToID("_Radii");
    m.SetVector(id, Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.GetVector("_Radii"), Vector4(1, 2, 3, 4));
    // The components come back unclamped, even those above 1.
    EXPECT_EQ(m.GetColor(id), Color(1, 2, 3, 4));  // colours and vectors share storage
    m.SetFloat("_LineLength", 7.0f);
    m.SetFloat("_LineLength", 8.0f);
    EXPECT_FLOAT_EQ(m.GetFloat(RenderShader::PropertyToID("_LineLength")), 8.0f);
    EXPECT_TRUE(m.HasProperty("_LineLength"));

    // A null shader is refused both at construction and later, so neither path leaves a material
    // without one.
    EXPECT_THROW(RenderMaterial(nullptr), std::invalid_argument);
    EXPECT_THROW(m.SetShader(nullptr), std::invalid_argument);
    m.SetShader(RenderShader::Find("Unlit/Color"));
    EXPECT_EQ(m.GetColor(), Color::Red());  // values survive a shader change
}

// Material() hands out the renderer's own copy; the shared material and other renderers keep theirs.
TEST(Material, RendererInstanceIsACopyMadeOnce) {
    Runtime rt;
    auto shared = RenderTest::MakeMaterial();
    MeshRenderer& a = RenderTest::AddCube("a", {}, shared);
    MeshRenderer& b = RenderTest::AddCube("b", {}, shared);

    RenderMaterial* mine = a.Material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, shared.get());
    EXPECT_EQ(a.Material(), mine);
    mine->SetColor(Color::Green());
    EXPECT_EQ(shared->GetColor(), Color::White());
    EXPECT_EQ(b.SharedMaterial(), shared);

    // The copy was taken before this change, so it stays green while the shared material turns
    // blue.
    shared->SetColor(Color::Blue());
    EXPECT_EQ(mine->GetColor(), Color::Green());
    a.SetSharedMaterial(shared);  // assigning a shared material again ends the copy
    EXPECT_EQ(a.SharedMaterial(), shared);

    MeshRenderer& none = RenderTest::AddCube("none", {}, nullptr);
    // With no material there is nothing to copy, and the answer is null, so callers must check for
    // it.
    EXPECT_EQ(none.Material(), nullptr);
}

TEST(MeshFilter, GetMeshCopiesTheSharedMeshOnce) {
    Runtime rt;
    MeshFilter& f = *RenderTest::AddCube("a", {}).GetComponent<MeshFilter>();
    const auto& shared = Mesh::Shared(PrimitiveType::Cube);
    Mesh* own = f.GetMesh();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(f.GetMesh(), own);
    // Clearing the copy must not empty the built-in cube, which is shared by everything that uses
    // it.
    own->Clear();
    EXPECT_FALSE(shared->Vertices().empty());
}

}  // namespace

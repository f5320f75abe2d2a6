/*
 * Draws a RenderFrame with OpenGL. For each camera view, Draw clears what the view asks for,
 * DrawItems draws the meshes and marks outlined ones in the stencil, and DrawOutlines then uses
 * those marks. Both passes get their buffers from Upload, which caches them in meshes_ by mesh id
 * and version; Draw frees the ones that go unused for long. The GL pointers must be loaded before
 * Init, and Init must succeed before Draw. GL state carries over between items, passes and frames,
 * so the order in which masks and tests are set matters.
 */
#include "GlRenderer.h"

#include <Engine/Render/Material.h>
#include <Engine/Render/Outline.h>
#include <Engine/Render/Renderer.h>

namespace Delve {

using namespace Gl;

namespace {

// Locations 0, 1 and 3 must match the attributes set up in Upload; location 2 holds the uv, which
// this shader does not read. The #version line is added by LinkProgram.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Light directions point away from the light, hence the minus in the dot product. Emission is
// added after the lighting, so it shows in the dark as well. Upload writes zero normals for a mesh
// that has none, and the length test catches them.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec4 uEmission;
uniform int uLit;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 light = uAmbient;
        float len = length(vNormal);
        if (len > 0.0001) {
            vec3 n = vNormal / len;
            for (int i = 0; i < 4; ++i) {
                if (i >= uLightCount) break;
                light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
            }
        } else {
            light = vec3(1.0);  // no normals: show the colour as it is
        }
        rgb = base.rgb * light;
    }
    fragColor = vec4(rgb + uEmission.rgb, base.a);
}
)";

// Pushes each vertex away from the object's centre on screen by the outline width in pixels.
const char* const kOutlineVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uCenter;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec4 clip = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vec4 center = uViewProjection * (uModel * vec4(uCenter, 1.0));
    if (clip.w > 0.0 && center.w > 0.0) {
        vec2 dir = (clip.xy / clip.w - center.xy / center.w) * uViewport;
        float len = length(dir);
        if (len > 0.00001) clip.xy += (dir / len) * (2.0 * uWidth / uViewport) * clip.w;
    }
    gl_Position = clip;
}
)";

const char* const kOutlineFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Must equal the array sizes in kLitFragment. Lights past the fourth are left out.
constexpr int kMaxLights = 4;
// Must match both the attribute sizes and the values appended per vertex in Upload; 12 floats make
// a stride of 48 bytes.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// About five seconds at 60 frames per second.
constexpr uint64_t kEvictAfterFrames = 300;
const Engine::Color kMissingMaterial{1.0f, 0.0f, 1.0f, 1.0f};

// Inverse transpose of the upper 3x3, column-major, for normals under non-uniform scale.
void NormalMatrix(const Engine::Matrix4x4& model, float out[9]) {
    // For a scale of (2, 1, 1) the x factor becomes 1/2, which keeps normals at right angles to
    // the stretched surface. The fragment shader divides out the changed length.
    Engine::Matrix4x4 it = model.Inverse().Transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = it(r, c);
}

void SetColor(GLint location, Engine::Color c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

// The context must still be current here, since these are GL calls.
GlRenderer::~GlRenderer() {
    for (auto& [id, m] : meshes_) Release(m);
    if (lit_.id) glDeleteProgram(lit_.id);
    if (outline_.id) glDeleteProgram(outline_.id);
}

// If the second program fails, the first stays in lit_ and is deleted by the destructor.
bool GlRenderer::Init(bool es, std::string& error) {
    lit_.id = LinkProgram(es, kLitVertex, kLitFragment, error);
    if (!lit_.id) return false;
    outline_.id = LinkProgram(es, kOutlineVertex, kOutlineFragment, error);
    if (!outline_.id) return false;
    // Both programs are asked for every name. A uniform that a program lacks gets location -1,
    // which the glUniform calls ignore.
    for (Program* p : {&lit_, &outline_}) {
        p->model = glGetUniformLocation(p->id, "uModel");
        p->viewProjection = glGetUniformLocation(p->id, "uViewProjection");
        p->normalMatrix = glGetUniformLocation(p->id, "uNormalMatrix");
        p->color = glGetUniformLocation(p->id, "uColor");
        p->ambient = glGetUniformLocation(p->id, "uAmbient");
        p->emission = glGetUniformLocation(p->id, "uEmission");
        p->lit = glGetUniformLocation(p->id, "uLit");
        p->lightCount = glGetUniformLocation(p->id, "uLightCount");
        p->lightDirection = glGetUniformLocation(p->id, "uLightDirection");
        p->lightColor = glGetUniformLocation(p->id, "uLightColor");
        p->center = glGetUniformLocation(p->id, "uCenter");
        p->viewport = glGetUniformLocation(p->id, "uViewport");
        p->width = glGetUniformLocation(p->id, "uWidth");
    }
    return true;
}

void GlRenderer::Release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    // Clearing the ids makes a second Release do nothing and a later Upload build the buffers
    // afresh.
    m = GpuMesh{};
}

// Returns the GPU copy of a mesh, building it on first use and refilling it when the version
// differs. lastUsed is set before the early return, so a mesh that never changes still counts as
// used. That return binds nothing, so callers bind the vertex array themselves.
GlRenderer::GpuMesh* GlRenderer::Upload(const Engine::Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.Id()];
    g.lastUsed = frame_;
    if (g.vao && g.version == mesh.Version()) return &g;

    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        // These sizes give offsets of 0, 3, 6 and 8 floats, or 0, 12, 24 and 32 bytes.
        const GLint sizes[] = {3, 3, 2, 4};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset * sizeof(float)));
            offset += static_cast<std::size_t>(sizes[a]);
        }
    } else {
        // The vertex array remembers the attributes and the index buffer but not the
        // GL_ARRAY_BUFFER binding, so the vertex buffer is bound again for the upload below.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }

    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    const auto& uv = mesh.Uv();
    const auto& c = mesh.Colors();
    scratch_.clear();
    scratch_.reserve(v.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Missing data gets a default so that each vertex still fills 12 floats; white leaves the
        // material's colour as it is. An array that is not empty needs one value per vertex, as it
        // is read with the same index.
        Engine::Vector3 normal = n.empty() ? Engine::Vector3::Zero() : n[i];
        Engine::Vector2 t = uv.empty() ? Engine::Vector2() : uv[i];
        Engine::Color col = c.empty() ? Engine::Color::White() : c[i];
        scratch_.insert(scratch_.end(), {v[i].x, v[i].y, v[i].z, normal.x, normal.y, normal.z, t.x, t.y,
                                         col.r, col.g, col.b, col.a});
    }
    indexScratch_.clear();
    g.submeshes.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& tri = mesh.Triangles(s);
        // The submeshes share one index buffer, each holding its first index and its count: lists
        // of 6 and 3 indices give (0, 6) and (6, 3).
        g.submeshes.emplace_back(static_cast<uint32_t>(indexScratch_.size()),
                                 static_cast<uint32_t>(tri.size()));
        indexScratch_.insert(indexScratch_.end(), tri.begin(), tri.end());
    }
    // Meshes rebuilt every frame (line strips) get buffers meant for it.
    const GLenum usage = ++g.uploads > 1 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Replaces the whole store, so the vertex count may change from one version to the next.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                 usage);
    // Goes into the index buffer of the bound vertex array, so g.vao must be bound by now.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
                 indexScratch_.data(), usage);
    g.version = mesh.Version();
    return &g;
}

void GlRenderer::Draw(const Engine::RenderFrame& frame) {
    ++frame_;
    glViewport(0, 0, frame.width, frame.height);
    // Clears obey the write masks, so both are opened first.
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    for (const Engine::CameraView& view : frame.views) {
        // The mask may still be 0x00 from the last item of the view before, because DrawOutlines
        // returns early without resetting it when nothing is outlined.
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        switch (view.clearFlags) {
            case Engine::CameraClearFlags::SolidColor:
                glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            // The colours stay, so this view draws on top of the earlier ones.
            case Engine::CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            case Engine::CameraClearFlags::Nothing:
                break;
        }
        DrawItems(view, frame);
        DrawOutlines(view, frame);
    }

    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A mesh last used in frame 100 is freed in frame 401. erase returns the next entry, so
        // the loop steps forward only in the other branch.
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            Release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    // Unbound so that later buffer calls elsewhere cannot change the last mesh's vertex array.
    glBindVertexArray(0);
}

void GlRenderer::DrawItems(const Engine::CameraView& view, const Engine::RenderFrame& frame) {
    const Engine::Matrix4x4 viewProjection = view.projection * view.view;
    glUseProgram(lit_.id);
    glUniformMatrix4fv(lit_.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(lit_.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    const int lights = static_cast<int>(std::min<std::size_t>(frame.lights.size(), kMaxLights));
    // Zeroed and sent at full length; the light count tells the shader how many entries to use.
    float dirs[kMaxLights * 3] = {}, colors[kMaxLights * 3] = {};
    for (int i = 0; i < lights; ++i) {
        const auto& l = frame.lights[static_cast<std::size_t>(i)];
        dirs[i * 3] = l.direction.x;
        dirs[i * 3 + 1] = l.direction.y;
        dirs[i * 3 + 2] = l.direction.z;
        // The shader has no intensity of its own, so it is folded in here: 0.5 at intensity 2 is
        // sent as 1.0.
        colors[i * 3] = l.color.r * l.intensity;
        colors[i * 3 + 1] = l.color.g * l.intensity;
        colors[i * 3 + 2] = l.color.b * l.intensity;
    }
    glUniform1i(lit_.lightCount, lights);
    glUniform3fv(lit_.lightDirection, kMaxLights, dirs);
    glUniform3fv(lit_.lightColor, kMaxLights, colors);

    static const int kEmission = Engine::RenderShader::PropertyToID("_EmissionColor");
    static const int kColor = Engine::RenderMaterial::ColorId();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_STENCIL_TEST);
    // Only pixels that pass the depth test write a 1, so the part of an object hidden when it is
    // drawn leaves no mark.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    bool blending = false;
    for (const Engine::DrawItem& item : view.items) {
        GpuMesh* g = Upload(*item.mesh);
        const auto [first, count] = g->submeshes[static_cast<std::size_t>(item.submesh)];
        if (count == 0) continue;
        // Blend state is switched only where the kind of item changes. Transparent items are
        // tested against depth but do not write it, so they do not hide what is drawn after them.
        // Items are drawn in the order of view.items; nothing is sorted here.
        if (item.transparent != blending) {
            blending = item.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        // Lines and particles are baked to face the camera; either side may show.
        const bool lineStrip = item.renderer && item.renderer->BakesPerView();
        if (lineStrip) glDisable(GL_CULL_FACE);
        // Mirrored objects wind the other way round.
        glFrontFace(item.localToWorld.Determinant() < 0.0f ? GL_CCW : GL_CW);
        // A mask of 0x00 blocks the stencil write, so only outlined items leave marks.
        glStencilMask(item.outline ? 0xFF : 0x00);

        float normal[9];
        NormalMatrix(item.localToWorld, normal);
        glUniformMatrix4fv(lit_.model, 1, GL_FALSE, item.localToWorld.m);
        glUniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, normal);
        if (item.material) {
            // The renderer's own values (a damage flash) win over the shared material's.
            Engine::Vector4 color = item.material->GetColor(), emission = item.material->GetVector(kEmission);
            if (item.overrides) {
                item.overrides->TryGetVector(kColor, color);
                item.overrides->TryGetVector(kEmission, emission);
            }
            SetColor(lit_.color, Engine::Color(color));
            SetColor(lit_.emission, Engine::Color(emission));
            glUniform1i(lit_.lit, item.material->Shader()->Desc().lit ? 1 : 0);
        } else {
            // Drawn unlit, so the magenta stands out whatever the lights are.
            SetColor(lit_.color, kMissingMaterial);
            SetColor(lit_.emission, Engine::Color::Clear());
            glUniform1i(lit_.lit, 0);
        }
        glBindVertexArray(g->vao);
        // The last argument is a byte offset into the bound index buffer, not an address: first
        // index 6 is byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(uint32_t)));
        if (lineStrip) glEnable(GL_CULL_FACE);
    }
    // `blending` starts as false on each call, so GL has to be left in the matching state even
    // when the last item was transparent.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Outlined objects marked the stencil; their grown copies draw only outside those marks.
void GlRenderer::DrawOutlines(const Engine::CameraView& view, const Engine::RenderFrame& frame) {
    bool any = false;
    for (const auto& item : view.items) any = any || item.outline;
    if (!any) {
        // DrawItems leaves the stencil test on, so it is switched off on this path too.
        glDisable(GL_STENCIL_TEST);
        return;
    }
    const Engine::Matrix4x4 viewProjection = view.projection * view.view;
    glUseProgram(outline_.id);
    glUniformMatrix4fv(outline_.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform2f(outline_.viewport, static_cast<float>(frame.width), static_cast<float>(frame.height));
    // With culling off, the winding left by the last item drawn does not matter.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Outlines read the marks without changing them, so one outline cannot alter where the next
    // may draw. The depth test is still on from DrawItems, so nearer objects cover them.
    glStencilMask(0x00);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    for (const auto& item : view.items) {
        if (!item.outline) continue;
        GpuMesh* g = Upload(*item.mesh);
        const auto [first, count] = g->submeshes[static_cast<std::size_t>(item.submesh)];
        if (count == 0) continue;
        // The centre is in the mesh's own space; the shader applies the model matrix to it.
        const Engine::Vector3 c = item.mesh->GetBounds().center;
        glUniformMatrix4fv(outline_.model, 1, GL_FALSE, item.localToWorld.m);
        glUniform3f(outline_.center, c.x, c.y, c.z);
        // The width is in pixels. Clip space spans 2 units across the viewport, so 3 pixels of 800
        // become 2 * 3 / 800 = 0.0075, which the shader multiplies by w to survive the perspective
        // divide.
        glUniform1f(outline_.width, item.outline->Width());
        SetColor(outline_.color, item.outline->OutlineColor());
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(uint32_t)));
    }
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
}

// Call it after Draw and before the buffers are swapped, as the back buffer's content is undefined
// after a swap. The result is RGBA with the top row first.
std::vector<uint8_t> GlRenderer::ReadBackBuffer(int width, int height) const {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glReadBuffer(GL_BACK);
    // Keeps each row at exactly width * 4 bytes, whatever alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    // OpenGL returns the bottom row first, so the rows are copied in reverse: with a height of 3,
    // output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(
            bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
            row, out.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    // Blending also changes the stored alpha: 0.5 drawn over 1.0 leaves 0.5 * 0.5 + 1.0 * 0.5 =
    // 0.75. Setting it to 255 makes the returned image opaque.
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace Delve

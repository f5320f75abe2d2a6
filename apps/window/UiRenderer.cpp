/*
 * Turns a UI draw list and optional world labels into one vertex and index buffer, then draws it
 * as a sequence of batches. Init must succeed before Draw does anything. Draw runs Build, which
 * sends text through TextLayout and other graphics through TextureFor, and AddBatch joins
 * neighbours that share state. Build runs a second time if the glyph atlas was wiped on the way,
 * and only then is the atlas uploaded and the geometry drawn. Batches keep list order, because
 * blending depends on it.
 */
#include "UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/Text.h>
#include <Engine/Ui/Texture.h>

namespace Delve {

using namespace Gl;

namespace {

// Maps pixels with a bottom-left origin to clip space: on an 800 by 600 screen, (0,0) becomes
// (-1,-1) and (400,300) becomes (0,0). Depth is a uniform, so a batch has a single depth.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform float uDepth;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, uDepth, 1.0);
}
)";

// The atlas has only a red channel. Its value is used as alpha over white, so the vertex colour
// alone gives the text its colour.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uCoverage != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
}
)";

constexpr int kFloatsPerVertex = 8;  // position 2, uv 2, colour 4

// Rows are tightly packed, so unpack alignment must be 1 for widths that do not fill four-byte
// steps. The linear min filter is needed as well: the default expects mipmaps, and without them
// the texture would be incomplete.
GLuint MakeTexture(GLint internalFormat, GLenum format, int width, int height, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

// Handles still at zero are skipped, so a renderer that was never initialised makes no GL call
// here.
UiRenderer::~UiRenderer() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (program_) glDeleteProgram(program_);
}

// On failure program_ stays 0, which makes Draw return at once.
bool UiRenderer::Init(bool es, std::string& error) {
    program_ = LinkProgram(es, kUiVertex, kUiFragment, error);
    if (!program_) return false;
    screen_ = glGetUniformLocation(program_, "uScreen");
    depth_ = glGetUniformLocation(program_, "uDepth");
    sampler_ = glGetUniformLocation(program_, "uTexture");
    coverage_ = glGetUniformLocation(program_, "uCoverage");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this index buffer binding but not the GL_ARRAY_BUFFER one, which
    // is why Draw binds only vbo_ again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const GLint sizes[] = {2, 2, 4};
    std::size_t offset = 0;
    // Offsets come to 0, 2 and 4 floats, or bytes 0, 8 and 16 of a 32-byte stride. The locations
    // match the vertex shader.
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[a]);
    }
    glBindVertexArray(0);
    // The result is not needed: without a font, Layout appends nothing and labels give no batches.
    text_.LoadFonts();
    return true;
}

GLuint UiRenderer::TextureFor(const Engine::UiDrawItem& item) {
    // The list holds the texture by address; the graphic holds it shared, which the cache keeps a weak
    // hold of so a texture freed and another made at the same address is uploaded anew.
    std::shared_ptr<Engine::Texture2D> texture = item.graphic ? item.graphic->MainTexture() : nullptr;
    // White stands in when the graphic is gone or now has a different texture from the one listed.
    if (!texture || texture.get() != item.texture) texture = Engine::Texture2D::WhiteTexture();
    GpuTexture& slot = textures_[texture.get()];
    // Pixels are read only on a miss, so changing them in place does not refresh a cached texture.
    if (slot.id && slot.source.lock() == texture) return slot.id;
    if (slot.id) glDeleteTextures(1, &slot.id);
    slot.source = texture;
    const auto& pixels = texture->Pixels();
    // Four bytes per pixel: a 16 by 16 texture must hold exactly 1024. Anything else would let the
    // upload read past the buffer.
    const bool whole = texture->Width() > 0 && texture->Height() > 0 &&
                       pixels.size() == static_cast<std::size_t>(texture->Width()) *
                                            static_cast<std::size_t>(texture->Height()) * 4;
    if (!whole) {
        Engine::Log::Warning("ui: texture \"{}\" has no pixels of its size; drawn white", texture->Name());
        static const uint8_t kWhite[4] = {255, 255, 255, 255};
        // The white texel is cached under this texture's own slot, so the warning is not repeated
        // each frame.
        slot.id = MakeTexture(GL_RGBA8, GL_RGBA, 1, 1, kWhite);
    } else {
        slot.id = MakeTexture(GL_RGBA8, GL_RGBA, texture->Width(), texture->Height(), pixels.data());
    }
    return slot.id;
}

void UiRenderer::AddVertex(Engine::Vector2 p, Engine::Vector2 uv, Engine::Color c) {
    vertices_.insert(vertices_.end(), {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

// Covers the indices appended since firstIndex. If the last batch has the same state and ends
// right there, it just grows: indices 0 to 5 followed by 6 to 11 become one draw of 12. Only the
// last batch is considered, since joining an earlier one would change the drawing order.
void UiRenderer::AddBatch(GLuint texture, bool coverage, uint32_t firstIndex,
                          const Engine::UiDrawItem& item) {
    const uint32_t count = static_cast<uint32_t>(indices_.size()) - firstIndex;
    if (count == 0) return;
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        const bool sameClip = last.clipped == item.clipped && (!item.clipped || last.clip == item.clip);
        // A depth-tested batch is never extended, because its depth belongs to one label.
        if (!last.depthTested && last.texture == texture && last.coverage == coverage && sameClip &&
            last.firstIndex + last.indexCount == firstIndex) {
            last.indexCount += count;
            return;
        }
    }
    batches_.push_back({texture, coverage, firstIndex, count, item.clipped, item.clip});
}

// Starts from empty buffers, so Draw can call it twice in a frame. World labels come first and
// therefore end up under the UI.
void UiRenderer::Build(const Engine::UiDrawList& list, const std::vector<WorldLabel>* labels) {
    static const Engine::UiDrawItem kUnclipped{};  // world labels are not inside any mask
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    if (labels)
        for (const WorldLabel& label : *labels) {
            const auto firstIndex = static_cast<uint32_t>(indices_.size());
            glyphs_.clear();
            if (label.shadow) {
                // A dark copy a little down and right keeps light text legible over bright ground.
                shadowRuns_ = label.runs;
                for (auto& run : shadowRuns_) run.color = {0, 0, 0, run.color.a * 0.75f};
                // One pixel up to size 14, then in proportion: size 28 shifts by 2.
                const float offset =
                    std::max(1.0f, static_cast<float>(label.runs.empty() ? 0 : label.runs[0].size) / 14.0f);
                Engine::Rect shifted = label.rect;
                shifted.x += offset;
                shifted.y -= offset;
                // Laid out before the text and into the same glyph list, so the shadow lies
                // beneath it and shares its batch and depth.
                text_.Layout(shadowRuns_, Engine::TextAnchor::MiddleCenter, shifted, 1.0f,
                             Engine::Color::White(), glyphs_);
            }
            text_.Layout(label.runs, Engine::TextAnchor::MiddleCenter, label.rect, 1.0f,
                         Engine::Color::White(), glyphs_);
            AddGlyphs(firstIndex, kUnclipped, &label);
        }
    for (const Engine::UiDrawItem& item : list.items) {
        if (item.color.a <= 0.0f) continue;  // listed, but nothing to see
        const uint32_t firstIndex = static_cast<uint32_t>(indices_.size());
        // Text is laid out afresh from its runs; its vertices in the list are not used.
        if (const auto* label = dynamic_cast<const Engine::Text*>(item.graphic)) {
            const Engine::Rect bounds = Engine::RectTransformUtility::WorldBounds(label->GetRectTransform());
            // A mirrored label has a negative scale, which Layout would reject.
            const float scale = std::abs(label->GetTransform().LossyScale().y);
            glyphs_.clear();
            text_.Layout(label->Runs(), label->Alignment(), bounds, scale, item.color, glyphs_);
            AddGlyphs(firstIndex, item);
            continue;
        }
        if (item.indexCount == 0) continue;
        const GLuint texture = TextureFor(item);
        // Item indices count from the item's own first vertex, so they are shifted: with base 40,
        // triangle 0, 1, 2 becomes 40, 41, 42.
        const auto base = static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex);
        for (uint32_t v = 0; v < item.vertexCount; ++v) {
            const Engine::UIVertex& vert = list.vertices[item.firstVertex + v];
            AddVertex({vert.position.x, vert.position.y}, {vert.uv0.x, vert.uv0.y},
                      Engine::Color(vert.color) * item.color);
        }
        // Whole triangles only; the draw walk never names a vertex outside the item, a stray one would read
        // past.
        for (uint32_t i = 0; i + 2 < item.indexCount; i += 3) {
            const uint32_t* tri = &list.indices[item.firstIndex + i];
            if (tri[0] >= item.vertexCount || tri[1] >= item.vertexCount || tri[2] >= item.vertexCount)
                continue;
            indices_.insert(indices_.end(), {base + tri[0], base + tri[1], base + tri[2]});
        }
        AddBatch(texture, false, firstIndex, item);
    }
}

// Each group of four corners becomes two triangles, split from top-left to bottom-right, so
// Layout's corner order must hold.
void UiRenderer::AddGlyphs(uint32_t firstIndex, const Engine::UiDrawItem& item, const WorldLabel* world) {
    for (std::size_t g = 0; g + 3 < glyphs_.size(); g += 4) {
        const auto base = static_cast<uint32_t>(vertices_.size() / kFloatsPerVertex);
        for (std::size_t k = 0; k < 4; ++k)
            AddVertex(glyphs_[g + k].position, glyphs_[g + k].uv, glyphs_[g + k].color);
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    AddBatch(atlas_, true, firstIndex, item);
    // A label without glyphs adds no batch, and the index check then keeps the previous label's
    // batch from taking this one's depth. It also relies on world labels being built before UI
    // items: after an ordinary text batch, the label could be merged and never marked.
    if (world && !batches_.empty() && batches_.back().firstIndex == firstIndex) {
        batches_.back().depthTested = true;
        batches_.back().depth = world->depth;
    }
}

void UiRenderer::Draw(const Engine::UiDrawList& list, int width, int height,
                      const std::vector<WorldLabel>* labels) {
    if (!program_) return;
    // Must exist before Build, which copies the id into the batches.
    if (!atlas_)
        atlas_ =
            MakeTexture(GL_R8, GL_RED, TextLayout::kAtlasSize, TextLayout::kAtlasSize, text_.Atlas().data());

    // A wiped atlas leaves earlier quads pointing at glyphs that are gone: lay the frame out once more.
    const uint64_t generation = text_.Generation();
    Build(list, labels);
    if (text_.Generation() != generation) Build(list, labels);

    // Textures whose owners let go of them.
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache holds only weak references, so this sweep is what frees the GPU copy once the
        // texture itself is gone.
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // Done after layout, so all glyphs added this frame go up in one upload. The texture id stays
    // the same, which keeps the batches valid.
    if (text_.TakeAtlasChanged()) {
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, TextLayout::kAtlasSize, TextLayout::kAtlasSize, 0, GL_RED,
                     GL_UNSIGNED_BYTE, text_.Atlas().data());
    }
    if (batches_.empty()) return;

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // World labels test against the depth of the 3D picture but must not write their own, or their
    // quads could hide each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colours are not premultiplied, so source alpha scales them here.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                 indices_.data(), GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards so partly covered pixels stay: 10.4 to 20.2 becomes 10 to 21, a
            // width of 11. The size is kept from going negative, which glScissor rejects.
            const auto x0 = static_cast<GLint>(std::floor(b.clip.XMin()));
            const auto y0 = static_cast<GLint>(std::floor(b.clip.YMin()));
            const auto x1 = static_cast<GLint>(std::ceil(b.clip.XMax()));
            const auto y1 = static_cast<GLint>(std::ceil(b.clip.YMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.depthTested) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glUniform1f(depth_, b.depthTested ? b.depth : 0.0f);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(coverage_, b.coverage ? 1 : 0);
        // With a bound index buffer the last argument is a byte offset: firstIndex 6 is byte 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Depth clears obey this mask, so leaving it off would stop the next clear from working.
    // Viewport, culling and depth test are not restored.
    glDepthMask(GL_TRUE);
}

}  // namespace Delve

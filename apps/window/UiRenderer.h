#pragma once
// The UI pass: draws UiSystem's draw list over the 3D picture in screen pixels, alpha blended, each
// graphic with its texture (uploaded on first use, the built-in white for plain graphics), and labels
// as glyph quads from the text layout's atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <Engine/Ui/UiSystem.h>

#include "GlApi.h"
#include "TextLayout.h"
#include "WorldLabels.h"

namespace Engine {
class Texture2D;
}

namespace Delve {

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    // The context must still be current.
    ~UiRenderer();

    // Compiles the shader and loads the fonts (a missing font is logged once; the rest still draws).
    bool Init(bool es, std::string& error);
    // World labels, when given, go under the UI.
    void Draw(const Engine::UiDrawList& list, int width, int height,
              const std::vector<WorldLabel>* labels = nullptr);

    std::size_t CachedTextures() const { return textures_.size(); }
    TextLayout& Text() { return text_; }

private:
    struct GpuTexture {
        std::weak_ptr<Engine::Texture2D> source;  // the address alone could be a new texture's
        GLuint id = 0;
    };
    struct Batch {
        GLuint texture;
        bool coverage;  // the glyph atlas: one coverage byte per texel
        uint32_t firstIndex, indexCount;
        bool clipped;  // draw only inside clip (screen pixels, y up)
        Engine::Rect clip;
        bool depthTested = false;  // a world label, hidden behind what the 3D pass drew nearer
        float depth = 0;           // its clip-space depth
    };

    void Build(const Engine::UiDrawList& list, const std::vector<WorldLabel>* labels);
    void AddGlyphs(uint32_t firstIndex, const Engine::UiDrawItem& item, const WorldLabel* world = nullptr);
    GLuint TextureFor(const Engine::UiDrawItem& item);
    void AddBatch(GLuint texture, bool coverage, uint32_t firstIndex, const Engine::UiDrawItem& item);
    void AddVertex(Engine::Vector2 p, Engine::Vector2 uv, Engine::Color c);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
    GLint screen_ = -1, sampler_ = -1, coverage_ = -1, depth_ = -1;
    std::unordered_map<const Engine::Texture2D*, GpuTexture> textures_;
    TextLayout text_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    std::vector<TextVertex> glyphs_;
    std::vector<Engine::RichText::Run> shadowRuns_;
};

}  // namespace Delve

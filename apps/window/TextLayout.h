#pragma once
// Text for the UI pass: DejaVu Sans faces rasterised with stb_truetype into one glyph atlas, and labels
// laid out as glyph quads in screen pixels. No graphics calls, so it runs headless.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <Engine/Math/Color.h>
#include <Engine/Math/Rect.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Ui/Text.h>

namespace Delve {

// A corner of a glyph quad: screen pixels (origin bottom left), atlas uv (v down the atlas rows), colour.
struct TextVertex {
    Engine::Vector2 position;
    Engine::Vector2 uv;
    Engine::Color color;
};

class TextLayout {
public:
    static constexpr int kAtlasSize = 1024;

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Loads the faces from the first folder that has DejaVuSans.ttf (the system's font folders unless
    // given). Bold and oblique fall back to the regular face, made bold or slanted by hand. Without the
    // regular face it logs once and lays nothing out. True when there is a face.
    bool LoadFonts(const std::vector<std::filesystem::path>& folders = DefaultFontFolders());
    bool HasFont() const;
    static std::vector<std::filesystem::path> DefaultFontFolders();

    // Appends four corners per glyph (quads in order: top-left, top-right, bottom-right, bottom-left) for
    // the runs laid out in `rect` (screen pixels): lines broken at '\n' and wrapped at spaces to the
    // rect's width, placed by the alignment. Run sizes are canvas units; `scale` is pixels per unit.
    // `tint` multiplies every run's colour.
    void Layout(const std::vector<Engine::RichText::Run>& runs, Engine::TextAnchor alignment,
                const Engine::Rect& rect, float scale, Engine::Color tint, std::vector<TextVertex>& out);

    // The atlas: one coverage byte per texel, row 0 first. It is wiped when full (Generation moves on;
    // quads laid out before that point at glyphs that are gone and must be laid out again).
    const std::vector<uint8_t>& Atlas() const { return atlas_; }
    uint64_t Generation() const { return generation_; }
    // True once after each change of the atlas.
    bool TakeAtlasChanged() { return std::exchange(atlasChanged_, false); }

private:
    struct Face;
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas
        int xoff = 0, yoff = 0;          // from the pen at the baseline, y down
        float advance = 0;
        bool placed = false;
    };
    struct Metrics {
        float ascent, lineHeight;
    };
    const Glyph& GlyphFor(int face, int pixels, uint32_t codepoint);
    Metrics MetricsFor(int face, int pixels) const;
    float Kerning(int face, int pixels, uint32_t a, uint32_t b) const;
    int FaceFor(bool bold, bool italic) const;
    void WipeAtlas();

    std::vector<Face> faces_;  // regular, bold, oblique, bold oblique; missing ones have no data
    bool warned_ = false;
    std::vector<uint8_t> atlas_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint64_t generation_ = 0;
    bool atlasChanged_ = true;
    std::map<std::tuple<int, int, uint32_t>, Glyph> glyphs_;  // (face, pixel size, codepoint)
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace Delve

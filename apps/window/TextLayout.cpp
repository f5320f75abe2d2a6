/*
 * Turns styled text runs into textured quads, rasterising glyphs with stb_truetype into one shared
 * coverage atlas the first time they are needed. Layout gives no output until LoadFonts has found
 * a regular face. It measures the codepoints, breaks them into lines and then places quads;
 * measuring and placing both go through GlyphFor, which caches by face, pixel size and codepoint.
 * A full atlas is wiped in the middle of this work, so a caller must compare Generation before and
 * after its Layout calls and repeat them if it moved.
 */
#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <Engine/Core/Log.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace Delve {

namespace {

constexpr int kMaxPixelSize = 256;  // a glyph must fit the atlas with room to spare
// The empty texels between glyphs keep linear filtering from blending in a neighbour's edge.
constexpr int kPadding = 1;
constexpr float kFakeItalicSlant = 0.2f;  // x shift per pixel of height when there is no oblique face
// Indexed by the number FaceFor builds (bit 0 bold, bit 1 oblique), so the order matters.
const char* const kFaceFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                  "DejaVuSans-BoldOblique.ttf"};

}  // namespace

// After stbtt_InitFont, info points into data, so the bytes must stay in place while the face is
// in use.
struct TextLayout::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool Loaded() const { return !data.empty(); }
};

// The lead byte gives the count of continuation bytes, and each of those adds six bits: E2 82 AC
// starts as 0x2, becomes 0x82, then 0x20AC. Each pass consumes at least one byte and emits one
// value, so the reserve is enough.
std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // ok is tested first because extra can be -1, which must not index kMin.
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += static_cast<std::size_t>(extra) + 1;
        } else {
            out.push_back(0xFFFD);
            // Skipping only one byte lets decoding pick up again at the next valid lead: E2 82 41
            // gives U+FFFD twice, then 'A'.
            ++i;
        }
    }
    return out;
}

// Constructor and destructor are defined here because the vector of Face needs the complete type,
// which the header only declares.
TextLayout::TextLayout() : faces_(4), atlas_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {}
TextLayout::~TextLayout() = default;

std::vector<std::filesystem::path> TextLayout::DefaultFontFolders() {
    return {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
            "/usr/local/share/fonts/dejavu"};
}

// Drops the old faces and wipes the atlas first, since cached glyphs are keyed by face number and
// would otherwise show the previous font.
bool TextLayout::LoadFonts(const std::vector<std::filesystem::path>& folders) {
    for (Face& f : faces_) f = Face{};
    glyphs_.clear();
    WipeAtlas();
    for (const auto& folder : folders) {
        std::error_code ec;
        // The error_code overload makes an unreadable folder count as a miss instead of throwing.
        if (!std::filesystem::is_regular_file(folder / kFaceFiles[0], ec)) continue;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            std::ifstream in(folder / kFaceFiles[i], std::ios::binary);
            if (!in) continue;
            Face& face = faces_[i];
            face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // An empty file takes the -1 path, so stb_truetype is never handed a null buffer.
            const int offset = face.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face.data.data(), 0);
            if (offset < 0 || !stbtt_InitFont(&face.info, face.data.data(), offset)) {
                Engine::Log::Warning("text: {} is not a font it can read", (folder / kFaceFiles[i]).string());
                // Clearing the data makes Loaded false, which sends FaceFor to the regular face.
                face = Face{};
            }
        }
        // A folder whose regular face fails to parse is passed over and the next one is tried.
        if (faces_[0].Loaded()) return true;
    }
    if (!warned_) {
        warned_ = true;
        Engine::Log::Warning("text: no {} found (install fonts-dejavu-core); labels are not drawn",
                             kFaceFiles[0]);
    }
    return false;
}

bool TextLayout::HasFont() const {
    return faces_[0].Loaded();
}

// Falls straight back to regular: with bold oblique missing, 3 becomes 0 even if plain bold is
// loaded, and Layout then fakes both styles.
int TextLayout::FaceFor(bool bold, bool italic) const {
    const int wanted = (bold ? 1 : 0) + (italic ? 2 : 0);
    return faces_[static_cast<std::size_t>(wanted)].Loaded() ? wanted : 0;
}

// Descent is negative below the baseline, so subtracting it adds height: ascent 1900, descent -500
// and gap 0 at 24 pixels scale by 0.01 to an ascent of 19 and a line height of 24.
TextLayout::Metrics TextLayout::MetricsFor(int face, int pixels) const {
    const stbtt_fontinfo& info = faces_[static_cast<std::size_t>(face)].info;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float s = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixels));
    return {static_cast<float>(ascent) * s, static_cast<float>(ascent - descent + gap) * s};
}

float TextLayout::Kerning(int face, int pixels, uint32_t a, uint32_t b) const {
    const stbtt_fontinfo& info = faces_[static_cast<std::size_t>(face)].info;
    const float s = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixels));
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b))) *
           s;
}

// Cached glyphs must go along with the texels they point at. This ends the life of every reference
// GlyphFor has returned.
void TextLayout::WipeAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), uint8_t{0});
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    atlasChanged_ = true;
}

// A glyph with no bitmap, such as a space, is cached too, unplaced but with its advance. The
// reference survives later insertions into the map, but not a wipe.
const TextLayout::Glyph& TextLayout::GlyphFor(int face, int pixels, uint32_t codepoint) {
    auto key = std::make_tuple(face, pixels, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const stbtt_fontinfo& info = faces_[static_cast<std::size_t>(face)].info;
    const float s = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixels));
    const int cp = static_cast<int>(codepoint);
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
    g.advance = static_cast<float>(advance) * s;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, cp, s, s, &x0, &y0, &x1, &y1);
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.xoff = x0;
    g.yoff = y0;
    if (g.w > 0 && g.h > 0) {
        // Glyphs fill shelves from left to right, and a new shelf starts below the tallest glyph
        // of the last: after a shelf at 0 with height 18, the next is at 19.
        if (shelfX_ + g.w + kPadding > kAtlasSize) {
            shelfX_ = 0;
            shelfY_ += shelfHeight_ + kPadding;
            shelfHeight_ = 0;
        }
        if (shelfY_ + g.h + kPadding > kAtlasSize) {
            WipeAtlas();  // full: start over; the caller lays the frame's text out again
        }
        if (g.w + kPadding <= kAtlasSize && g.h + kPadding <= kAtlasSize) {
            g.x = shelfX_;
            g.y = shelfY_;
            stbtt_MakeCodepointBitmap(
                &info, &atlas_[static_cast<std::size_t>(g.y) * kAtlasSize + static_cast<std::size_t>(g.x)],
                g.w, g.h, kAtlasSize, s, s, cp);
            shelfX_ += g.w + kPadding;
            shelfHeight_ = std::max(shelfHeight_, g.h);
            g.placed = true;
            atlasChanged_ = true;
        }
    }
    // Inserted after any wipe above, which would otherwise clear the new entry as well.
    return glyphs_.emplace(key, g).first->second;
}

// Works in three passes: runs to measured items, items to lines, lines to quads. The comparison on
// scale is written so that NaN is rejected too.
void TextLayout::Layout(const std::vector<Engine::RichText::Run>& runs, Engine::TextAnchor alignment,
                        const Engine::Rect& rect, float scale, Engine::Color tint,
                        std::vector<TextVertex>& out) {
    if (!HasFont() || runs.empty() || !(scale > 0.0f)) return;

    struct Item {
        uint32_t cp;
        int face, pixels;
        float advance;
        Engine::Color color;
        bool fakeBold, fakeItalic;
    };
    std::vector<Item> items;
    for (const auto& run : runs) {
        const int face = FaceFor(run.bold, run.italic);
        // Rounding to whole pixels limits how many sizes the atlas has to hold: size 14 at scale
        // 1.5 uses 21.
        const float wanted = std::round(static_cast<float>(run.size) * scale);
        const int pixels = std::clamp(static_cast<int>(wanted), 1, kMaxPixelSize);
        // The bits of the face actually found tell which requested styles are still to be faked.
        const bool fakeBold = run.bold && !(face & 1);
        const bool fakeItalic = run.italic && !(face & 2);
        for (uint32_t cp : DecodeUtf8(run.text)) {
            float advance = cp == '\n' ? 0.0f : GlyphFor(face, pixels, cp).advance + (fakeBold ? 1.0f : 0.0f);
            // Kerning goes into the previous item's advance, and only within one face and size, as
            // a pair has no shared scale otherwise.
            if (!items.empty() && items.back().face == face && items.back().pixels == pixels && cp != '\n')
                items.back().advance += Kerning(face, pixels, items.back().cp, cp);
            items.push_back({cp, face, pixels, advance, run.color * tint, fakeBold, fakeItalic});
        }
    }

    // Lines: [begin, end) of items, broken at newlines and wrapped at the last space that fits.
    struct Line {
        std::size_t begin, end;
        float width = 0, ascent = 0, height = 0;
    };
    std::vector<Line> lines;
    const float maxWidth = rect.width;
    std::size_t begin = 0, lastSpace = SIZE_MAX;
    float x = 0;
    // Runs one step past the end to close the last line. "a\n" gives [0,1) and [2,2), so a final
    // newline adds an empty line.
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i == items.size() || items[i].cp == '\n') {
            lines.push_back({begin, i});
            begin = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (items[i].cp == ' ') lastSpace = i;
        x += items[i].advance;
        // A line's first item never wraps, so even a very narrow rect makes progress. Spaces may
        // hang over the edge.
        if (x > maxWidth && i > begin && items[i].cp != ' ') {
            // With advances of 10 and a width of 35, "ab cd" overflows at 'c', is cut at the space
            // into [0,2), and continues at item 3. Without a usable space the cut falls before the
            // current item.
            const std::size_t cut = lastSpace != SIZE_MAX && lastSpace > begin ? lastSpace : i;
            lines.push_back({begin, cut});
            begin = cut == lastSpace ? cut + 1 : cut;
            lastSpace = SIZE_MAX;
            x = 0;
            // Items after the cut were already passed, so their width is counted again for the new
            // line.
            for (std::size_t k = begin; k <= i; ++k) x += items[k].advance;
        }
    }
    const int basePixels = std::clamp(
        static_cast<int>(std::round(static_cast<float>(runs.front().size) * scale)), 1, kMaxPixelSize);
    float total = 0;
    for (Line& line : lines) {
        std::size_t last = line.end;
        while (last > line.begin && items[last - 1].cp == ' ') --last;  // trailing spaces do not count
        for (std::size_t k = line.begin; k < line.end; ++k) {
            if (k < last) line.width += items[k].advance;
            const Metrics m = MetricsFor(items[k].face, items[k].pixels);
            line.ascent = std::max(line.ascent, m.ascent);
            line.height = std::max(line.height, m.lineHeight);
        }
        if (line.height == 0) {  // an empty line is as tall as the label's own size
            const Metrics m = MetricsFor(0, basePixels);
            line.ascent = m.ascent;
            line.height = m.lineHeight;
        }
        total += line.height;
    }

    const int a = static_cast<int>(alignment);
    // Relies on the anchor values running row by row: 5 is column 2, row 1, middle right.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // With y up, a rect from 0 to 100 and 40 of text, the top is 100, 70 or 40.
    float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + total * 0.5f : rect.YMin() + total;
    // Taken after measuring: a wipe before this point does not hurt this label, since placing asks
    // for its glyphs again.
    const uint64_t generation = generation_;
    for (const Line& line : lines) {
        const float baseline = std::round(top - line.ascent);
        float pen = column == 0   ? rect.XMin()
                    : column == 1 ? rect.Center().x - line.width * 0.5f
                                  : rect.XMax() - line.width;
        pen = std::round(pen);
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Item& it = items[k];
            const Glyph& g = GlyphFor(it.face, it.pixels, it.cp);
            if (generation != generation_) return;  // the atlas was wiped under us
            if (g.placed) {
                // The pen keeps its fraction while the quad snaps to whole pixels: advances of 7.4
                // draw at 0, 7 and 15, without the error adding up.
                const float left = std::round(pen) + static_cast<float>(g.xoff);
                const float right = left + static_cast<float>(g.w);
                // yoff counts downwards, hence the minus: baseline 100, yoff -12 and height 15
                // span 112 to 97.
                const float upper = baseline - static_cast<float>(g.yoff);
                const float lower = upper - static_cast<float>(g.h);
                const float slant = it.fakeItalic ? kFakeItalicSlant : 0.0f;
                const float u0 = static_cast<float>(g.x) / kAtlasSize,
                            u1 = static_cast<float>(g.x + g.w) / kAtlasSize;
                const float v0 = static_cast<float>(g.y) / kAtlasSize,
                            v1 = static_cast<float>(g.y + g.h) / kAtlasSize;
                for (int copy = 0; copy < (it.fakeBold ? 2 : 1); ++copy) {  // fake bold: twice, a pixel apart
                    const float dx = static_cast<float>(copy);
                    out.push_back({{left + dx + slant * (upper - baseline), upper}, {u0, v0}, it.color});
                    out.push_back({{right + dx + slant * (upper - baseline), upper}, {u1, v0}, it.color});
                    out.push_back({{right + dx + slant * (lower - baseline), lower}, {u1, v1}, it.color});
                    out.push_back({{left + dx + slant * (lower - baseline), lower}, {u0, v1}, it.color});
                }
            }
            // Unplaced glyphs move the pen too, which is how spaces take up room.
            pen += it.advance;
        }
        top -= line.height;
    }
}

}  // namespace Delve

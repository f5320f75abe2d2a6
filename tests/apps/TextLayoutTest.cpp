// Glyph layout with the system's DejaVu Sans: placement in the rectangle, wrapping, rich-text looks,
// the atlas wipe and a missing font.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include <Engine/Core/Log.h>

#include "TextLayout.h"

using namespace Delve;

namespace {

// Starts inside out, so the first vertex sets all four sides. With no vertices it stays inverted,
// with x0 at 1e9 and x1 at -1e9.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box Bounds(const std::vector<TextVertex>& v) {
    Box b;
    for (const auto& t : v) {
        b.x0 = std::min(b.x0, t.position.x), b.y0 = std::min(b.y0, t.position.y);
        b.x1 = std::max(b.x1, t.position.x), b.y1 = std::max(b.y1, t.position.y);
    }
    return b;
}
// Distinct glyph tops, one per line for a single-size text of capitals.
std::size_t Lines(const std::vector<TextVertex>& v) {
    // A glyph is a quad of four vertices whose first lies on its top edge, hence the step of 4.
    // The set merges only exactly equal tops, so mixed glyph heights would count as extra lines,
    // and a blank line, having no vertices, is not counted.
    std::set<float> tops;
    for (std::size_t i = 0; i < v.size(); i += 4) tops.insert(v[i].position.y);
    return tops.size();
}

class Layout : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without the font
        // reports these tests as skipped, not failed.
        if (!text.LoadFonts()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // White for both text and tint leaves colours unchanged. Each call returns a fresh vector, but
    // calls within one test share the same TextLayout and so its atlas.
    std::vector<TextVertex> Lay(const std::string& s, Engine::TextAnchor a = Engine::TextAnchor::UpperLeft,
                                Engine::Rect r = {0, 0, 200, 100}, float scale = 1, int size = 20) {
        std::vector<TextVertex> out;
        text.Layout(Engine::RichText::Parse(s, Engine::Color::White(), size), a, r, scale,
                    Engine::Color::White(), out);
        return out;
    }
    TextLayout text;
};

// Each anchor puts the block against its side of the rectangle, inside it.
TEST_F(Layout, AlignmentPlacesTheBlockInsideTheRect) {
    using A = Engine::TextAnchor;
    const Engine::Rect r{50, 20, 200, 100};
    for (A a : {A::UpperLeft, A::UpperCenter, A::UpperRight, A::MiddleLeft, A::MiddleCenter, A::MiddleRight,
                A::LowerLeft, A::LowerCenter, A::LowerRight}) {
        SCOPED_TRACE(static_cast<int>(a));
        auto v = Lay("HH", a, r);
        // Two glyphs of four vertices. Stops here on a mismatch, since the bounds of an empty list
        // would mean nothing.
        ASSERT_EQ(v.size(), 8u);
        Box b = Bounds(v);
        EXPECT_GE(b.x0, r.XMin() - 1);
        EXPECT_LE(b.x1, r.XMax() + 1);
        EXPECT_GE(b.y0, r.YMin() - 1);
        EXPECT_LE(b.y1, r.YMax() + 1);
        // Relies on the anchors being numbered row by row from the upper left: LowerCenter is 7,
        // giving column 7 % 3 = 1 and row 7 / 3 = 2.
        const int column = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
        const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        if (column == 0) {
            EXPECT_LT(b.x0 - r.XMin(), 5);
        }
        if (column == 1) {
            EXPECT_NEAR(cx, r.Center().x, 3);
        }
        if (column == 2) {
            EXPECT_LT(r.XMax() - b.x1, 5);
        }
        if (row == 0) {
            // Y grows upward, so the upper row is measured from YMax and the lower one from YMin.
            EXPECT_LT(r.YMax() - b.y1, 10);
        }
        if (row == 1) {
            EXPECT_NEAR(cy, r.Center().y, 5);
        }
        if (row == 2) {
            EXPECT_LT(b.y0 - r.YMin(), 10);
        }
    }
}

TEST_F(Layout, WrapsAtSpacesAndBreaksLongWordsToTheWidth) {
    EXPECT_EQ(Lines(Lay("HHH HHH HHH", Engine::TextAnchor::UpperLeft, {0, 0, 60, 200})), 3u);
    EXPECT_EQ(Lines(Lay("HHH HHH HHH")), 1u);
    EXPECT_EQ(Lines(Lay("HH\nHH\n\nHH")), 3u);  // the empty line still takes its height
    Box withBlank = Bounds(Lay("HH\n\nHH")), without = Bounds(Lay("HH\nHH"));
    // The blank line pushes the last line down, which lowers y0 by more than half the text size of
    // 20.
    EXPECT_LT(withBlank.y0, without.y0 - 10);
    // With no space to wrap at, the word has to be split between letters.
    auto v = Lay("HHHHHHHHHHHH", Engine::TextAnchor::UpperLeft, {0, 0, 40, 200});
    EXPECT_GT(Lines(v), 2u);
    EXPECT_LE(Bounds(v).x1, 40 + 2);
    EXPECT_EQ(v.size(), 12u * 4);  // nothing lost to the breaks
}

TEST_F(Layout, RichTextRunsKeepTheirColourAndSize) {
    std::vector<TextVertex> v;
    text.Layout(
        Engine::RichText::Parse("<color=#FF0000>H</color>H<size=40>H</size>", Engine::Color::White(), 20),
        Engine::TextAnchor::LowerLeft, {0, 0, 300, 100}, 1, Engine::Color(1, 1, 1, 0.5f), v);
    // Three glyphs; the tags themselves produce no vertices. Their quads start at 0, 4 and 8.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].color, Engine::Color(1, 0, 0, 0.5f));  // the tint multiplies the run's colour
    EXPECT_EQ(v[4].color, Engine::Color(1, 1, 1, 0.5f));
    // Vertices 0 and 2 of a quad are on its top and bottom edges, so their difference is the
    // glyph's height: size 20 against size 40, a ratio near 2.
    const float small = v[4].position.y - v[6].position.y, big = v[8].position.y - v[10].position.y;
    EXPECT_NEAR(big / small, 2.0f, 0.15f);
    EXPECT_NEAR(v[6].position.y, v[10].position.y, 1.0f);  // one baseline for the line
}

// Sizes are canvas units: a label at twice the scale is as large as one of twice the size.
TEST_F(Layout, ScaleIsPixelsPerUnit) {
    // 10 units at scale 2 and 20 units at scale 1 both come to 20 pixels, so the heights must
    // match exactly.
    Box a = Bounds(Lay("H", Engine::TextAnchor::LowerLeft, {0, 0, 400, 400}, 2, 10));
    Box b = Bounds(Lay("H", Engine::TextAnchor::LowerLeft, {0, 0, 400, 400}, 1, 20));
    EXPECT_EQ(a.y1 - a.y0, b.y1 - b.y0);
    EXPECT_TRUE(Lay("H", Engine::TextAnchor::UpperLeft, {0, 0, 10, 10}, 0).empty());
}

// When the atlas fills it starts over; a second layout after the wipe gives every glyph again.
TEST_F(Layout, AFullAtlasIsWipedAndTheTextLaidOutAgain) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const uint64_t start = text.Generation();
    // Every new size adds another 62 glyphs to the atlas, for up to 18 sizes, until the generation
    // moves. The huge rectangle keeps the text from wrapping.
    for (int size = 120; size <= 256 && text.Generation() == start; size += 8)
        Lay(alphabet, Engine::TextAnchor::UpperLeft, {0, 0, 1e6f, 1e6f}, 1, size);
    ASSERT_GT(text.Generation(), start);
    auto v = Lay(alphabet, Engine::TextAnchor::UpperLeft, {0, 0, 1e6f, 1e6f}, 1, 20);
    EXPECT_EQ(v.size(), alphabet.size() * 4);
    EXPECT_TRUE(text.TakeAtlasChanged());
}

TEST(TextFonts, MissingFontIsLoggedOnceAndDrawsNothing) {
    // Must exist before the first load, or the warning would go uncounted.
    Engine::Log::Capture capture;
    TextLayout text;
    EXPECT_FALSE(text.LoadFonts({"/nonexistent/fonts"}));
    EXPECT_FALSE(text.LoadFonts({"/nonexistent/fonts"}));
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains("DejaVuSans.ttf"));
    std::vector<TextVertex> out;
    text.Layout({Engine::RichText::Run{"Hi", Engine::Color::White(), 14}}, Engine::TextAnchor::UpperLeft,
                {0, 0, 100, 100}, 1, Engine::Color::White(), out);
    EXPECT_TRUE(out.empty());
}

TEST(TextFonts, Utf8DecodesCharactersAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::vector<uint32_t> out;
    };
    // C3 A9 decodes as 0x03 shifted left by 6, plus 0x29, which is 0xE9. On a malformed sequence
    // each bad byte yields its own U+FFFD and decoding resumes at the next byte, so the x after E2
    // 82 survives.
    const Case cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}},
        {"\xC3", {0xFFFD}},                          // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xE2\x82x", {0xFFFD, 0xFFFD, 'x'}},        // a continuation missing
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

}  // namespace

#pragma once
// A text label. It holds the text (rich-text tags included), the font size, style, alignment and colour;
// drawing the glyphs is the renderer's job, so its own mesh is empty.
//
// Rich text: <color=#RRGGBB> or <color=#RRGGBBAA> (or a colour name), <size=N>, <b> and <i>, each closed by
// its </...> tag. A tag that is not one of these, or is malformed, or closes what is not open, is
// ordinary text.
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/TextAnchor.h>

namespace Engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

namespace RichText {

// A stretch of text with one look.
struct Run {
    std::string text;
    Color color;
    int size = 0;
    bool bold = false;
    bool italic = false;
};

// Splits marked-up text into runs, starting from the given look; adjacent runs differ in look.
std::vector<Run> Parse(std::string_view text, Color color, int size, bool bold = false, bool italic = false);
// The text without its tags, for measuring.
std::string Strip(std::string_view text);

}  // namespace RichText

class Text : public Graphic {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool v);

    // The text as shown: without tags when rich text is on, as written otherwise.
    std::string PlainText() const;
    // The runs to draw, from the label's colour, size and style.
    std::vector<RichText::Run> Runs() const;

protected:
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }

private:
    std::string text_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
};

}  // namespace Engine

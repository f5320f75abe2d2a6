/*
 * Splits text with simple markup into runs of one look, and serves the text component's runs and
 * plain text from that. Parse walks the string once, keeps the current look in step with the tags
 * it knows, and appends the pieces between them to the last run while the look is unchanged. Strip
 * reuses Parse and joins the run texts, so both agree on what counts as a tag.
 */
#include <Engine/Ui/Text.h>

#include <charconv>

namespace Engine {
namespace RichText {
namespace {

// Bold and italic are nesting depths, not flags: after two opening bold tags, one closing tag
// leaves the text still bold.
struct Look {
    Color color;
    int size;
    int bold;
    int italic;
};

bool SameLook(const Run& run, const Look& look) {
    // Depths are compared as on or off, so a redundant nested tag does not start a new run.
    return run.color == look.color && run.size == look.size && run.bold == (look.bold > 0) &&
           run.italic == (look.italic > 0);
}

std::string_view Unquote(std::string_view v) {
    // At least two characters are required, so a lone quote is not taken as both ends of a pair.
    // Mismatched quotes stay in place.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseSize(std::string_view v, int& size) {
    v = Unquote(v);
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value must be a number that fits an int and is not negative: "12px" is refused
    // because parsing stops before the end. On failure the caller's size is untouched.
    if (ec != std::errc() || end != v.data() + v.size() || n < 0) return false;
    size = n;
    return true;
}

}  // namespace

std::vector<Run> Parse(std::string_view text, Color color, int size, bool bold, bool italic) {
    std::vector<Run> runs;
    // The stacks start with the base colour and size, and the closing tags pop only above one
    // entry, so back() is always valid and a stray closing tag is shown as text.
    std::vector<Color> colors{color};
    std::vector<int> sizes{size};
    Look look{color, size, bold ? 1 : 0, italic ? 1 : 0};
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        // Tags that cancel out leave the look unchanged, so the text on both sides of an empty
        // bold pair ends up in one run.
        if (runs.empty() || !SameLook(runs.back(), look))
            runs.push_back({std::string(), look.color, look.size, look.bold > 0, look.italic > 0});
        runs.back().text.append(piece);
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            const size_t next = text.find('<', i);
            const size_t end = next == std::string_view::npos ? text.size() : next;
            emit(text.substr(i, end - i));
            i = end;
            continue;
        }
        const size_t close = text.find('>', i);
        if (close == std::string_view::npos) {
            emit(text.substr(i));
            break;
        }
        // Takes in everything up to the next '>', including another '<'. In "a < b <b>c</b>" the
        // first candidate is " b <b", which is unknown, so only that '<' is emitted and the scan
        // goes on to find the real tag.
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") {
            ++look.bold;
        } else if (tag == "i") {
            ++look.italic;
        } else if (tag == "/b" && look.bold > (bold ? 1 : 0)) {
            --look.bold;
        } else if (tag == "/i" && look.italic > (italic ? 1 : 0)) {
            --look.italic;
        } else if (tag.rfind("color=", 0) == 0) {
            Color c;
            if (ColorUtility::TryParseHtmlString(Unquote(tag.substr(6)), c)) {
                colors.push_back(c);
                look.color = c;
            } else {
                // A colour that cannot be read makes the tag literal, and nothing is pushed, so
                // the stack still matches the tags that took effect.
                known = false;
            }
        } else if (tag == "/color" && colors.size() > 1) {
            colors.pop_back();
            look.color = colors.back();
        } else if (tag.rfind("size=", 0) == 0) {
            int n = 0;
            if (ParseSize(tag.substr(5), n)) {
                sizes.push_back(n);
                look.size = n;
            } else {
                known = false;
            }
        } else if (tag == "/size" && sizes.size() > 1) {
            sizes.pop_back();
            look.size = sizes.back();
        } else {
            known = false;
        }
        if (known) {
            i = close + 1;
        } else {
            emit(text.substr(i, 1));  // the '<' is text; carry on after it
            ++i;
        }
    }
    return runs;
}

std::string Strip(std::string_view text) {
    std::string out;
    // The look passed in does not matter, as only the run texts are kept. Unknown tags survive
    // because Parse treats them as text.
    for (const Run& run : Parse(text, Color::White(), 0)) out += run.text;
    return out;
}

}  // namespace RichText

void Text::SetText(std::string text) {
    SetMeshProperty(text_, std::move(text));
}
void Text::SetFontSize(int size) {
    SetMeshProperty(fontSize_, size);
}
void Text::SetFontStyle(FontStyle style) {
    SetMeshProperty(fontStyle_, style);
}
void Text::SetAlignment(TextAnchor anchor) {
    SetMeshProperty(alignment_, anchor);
}
void Text::SetSupportRichText(bool v) {
    SetMeshProperty(richText_, v);
}

std::string Text::PlainText() const {
    return richText_ ? RichText::Strip(text_) : text_;
}

std::vector<RichText::Run> Text::Runs() const {
    const bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    const bool italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    if (!richText_) {
        // Parse also returns no runs for empty text, so callers see the same result with markup on
        // or off.
        if (text_.empty()) return {};
        return {RichText::Run{text_, GetColor(), fontSize_, bold, italic}};
    }
    return RichText::Parse(text_, GetColor(), fontSize_, bold, italic);
}

}  // namespace Engine

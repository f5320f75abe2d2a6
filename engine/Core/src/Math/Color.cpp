/*
 * Colour conversions: linear and gamma space, RGB and HSV, byte blending, and HTML-style text.
 * RGBToHSV picks the strongest channel and leaves the arithmetic to one helper, and HSVToRGB
 * reverses it by splitting the hue into six sectors. The text functions work on Color32 bytes,
 * with parsing accepting either a name from a fixed table or a '#' followed by hex digits.
 */
#include <Engine/Math/Color.h>

#include <array>
#include <cctype>

namespace Engine {

Color Color::Linear() const {
    // Alpha is coverage, not light, so it passes through without the curve.
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::Gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

namespace {

// offset is the dominant channel's place on a six-step hue circle (red 0, green 2, blue 4), and
// one minus two moves the hue up to a step either way. dominant must be the largest of the three.
void RGBToHSVHelper(float offset, float dominant, float one, float two, float& h, float& s, float& v) {
    v = dominant;
    // Black has no hue or saturation, and returning here avoids dividing by v.
    if (v == 0.0f) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    float small = one > two ? two : one;
    float diff = v - small;
    if (diff != 0.0f) {
        s = diff / v;
        h = offset + (one - two) / diff;
    } else {
        s = 0.0f;
        // No difference means a grey; RGBToHSV then uses offset 0, so the hue is 0.
        h = offset + (one - two);
    }
    h /= 6.0f;
    // Reds leaning to blue fall below zero: (1, 0, 0.5) gives -0.5 / 6 = -0.083, wrapped to 0.917.
    if (h < 0.0f) h += 1.0f;
}

}  // namespace

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    if (rgb.b > rgb.g && rgb.b > rgb.r)
        RGBToHSVHelper(4.0f, rgb.b, rgb.r, rgb.g, h, s, v);
    else if (rgb.g > rgb.r)
        RGBToHSVHelper(2.0f, rgb.g, rgb.b, rgb.r, h, s, v);
    else
        RGBToHSVHelper(0.0f, rgb.r, rgb.g, rgb.b, h, s, v);
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    // Alpha comes from White() and is not touched again.
    Color out = White();
    if (s == 0.0f) {
        out.r = out.g = out.b = v;
        return out;
    }
    if (v == 0.0f) {
        out.r = out.g = out.b = 0.0f;
        return out;
    }
    out.r = out.g = out.b = 0.0f;
    float hue6 = h * 6.0f;
    // For h = 0.25, s = 1, v = 1: hue6 is 1.5, so sector 1 with t = 0.5, p = 0 and q = 0.5, giving
    // (0.5, 1, 0). p is the weakest channel, q falls across a sector and u rises.
    int sector = static_cast<int>(Mathf::Floor(hue6));
    float t = hue6 - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * t);
    float u = v * (1.0f - s * (1.0f - t));
    switch (sector) {
        case 0:
            out.r = v;
            out.g = u;
            out.b = p;
            break;
        case 1:
            out.r = q;
            out.g = v;
            out.b = p;
            break;
        case 2:
            out.r = p;
            out.g = v;
            out.b = u;
            break;
        case 3:
            out.r = p;
            out.g = q;
            out.b = v;
            break;
        case 4:
            out.r = u;
            out.g = p;
            out.b = v;
            break;
        case 5:
            out.r = v;
            out.g = p;
            out.b = q;
            break;
        case 6:
            out.r = v;
            out.g = u;
            out.b = p;
            break;  // h == 1 wraps to red
        case -1:
            out.r = v;
            out.g = p;
            out.b = q;
            break;  // slightly negative hue
        default:
            // Hues further out, below -1/6 or from 7/6 up, keep the black set above.
            break;
    }
    // With hdr, a v above 1 keeps its brightness here.
    if (!hdr) {
        out.r = Mathf::Clamp01(out.r);
        out.g = Mathf::Clamp01(out.g);
        out.b = Mathf::Clamp01(out.b);
    }
    return out;
}

Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        // to - from is an int, so falling channels work: 200 to 100 at t = 0.5 gives 150. The
        // clamp must come before the cast, because converting an out-of-range float to a byte is
        // undefined. The cast drops the fraction, so 127.5 becomes 127.
        float v = static_cast<float>(from) + static_cast<float>(to - from) * t;
        return static_cast<std::uint8_t>(Mathf::Clamp(v, 0.0f, 255.0f));
    };
    return {channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), channel(x.a, y.a)};
}

namespace ColorUtility {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint8_t value) {
    // High digit first: 173 is 10 * 16 + 13, written "AD".
    out.push_back(kHex[value >> 4]);
    out.push_back(kHex[value & 0x0F]);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    Color32 value;
};

// Names are matched in order without regard to case. "green" is the half-bright 128, and "lime" is
// the full 255. The array size must be kept in step with the list.
constexpr std::array<NamedColor, 22> kNamed{{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string ToHtmlStringRGB(Color color) {
    Color32 c = color;
    std::string out;
    out.reserve(6);
    AppendHex(out, c.r);
    AppendHex(out, c.g);
    AppendHex(out, c.b);
    return out;
}

std::string ToHtmlStringRGBA(Color color) {
    std::string out = ToHtmlStringRGB(color);
    AppendHex(out, Color32(color).a);
    return out;
}

bool TryParseHtmlString(std::string_view text, Color& color) {
    // Also protects front(), which is undefined on an empty view. On every failure path color
    // keeps its old value.
    if (text.empty()) return false;
    if (text.front() != '#') {
        for (const NamedColor& named : kNamed) {
            if (EqualsIgnoreCase(text, named.name)) {
                color = named.value;
                return true;
            }
        }
        return false;
    }

    std::string_view digits = text.substr(1);
    std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int values[8] = {};
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = HexValue(digits[i]);
        if (values[i] < 0) return false;
    }
    // Alpha stays 255 when the text has three or six digits.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    bool shortForm = n <= 4;
    std::size_t count = shortForm ? n : n / 2;
    for (std::size_t i = 0; i < count; ++i) {
        // "#RGB": each digit stands for a doubled pair (F -> FF).
        int v = shortForm ? values[i] * 17 : values[i * 2] * 16 + values[i * 2 + 1];
        channels[i] = static_cast<std::uint8_t>(v);
    }
    color = Color32{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace ColorUtility

}  // namespace Engine

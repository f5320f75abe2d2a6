/*
 * Pins the arithmetic of the float Color and the byte Color32, the conversions between them, and
 * their hex and HSV forms. Most tests run tables of input and expected output, and several convert
 * there and back to show that nothing is lost. Float colours may leave the range 0 to 1; the
 * limits are applied on conversion to bytes. Rounding differs by operation: conversion rounds to
 * nearest, byte interpolation truncates.
 */
#include "MathTestSupport.h"

#include <cmath>
#include <limits>

using namespace Engine;

TEST(Color, ConstructorsAndNamedColours) {
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
    EXPECT_EQ(Color::Grey(), Color::Gray());
    EXPECT_EQ(Color::Clear(), Color(0, 0, 0, 0));
    // The named constant is not pure yellow, whereas the HTML name "yellow" parses to 255, 255, 0.
    EXPECT_EQ(Color32(Color::Yellow()), Color32(255, 235, 4, 255));
    EXPECT_FLOAT_EQ(Color(1, 1, 1).Grayscale(), 1.0f);
    // Alpha is left out of the maximum, so 5.0 does not win.
    EXPECT_FLOAT_EQ(Color(0.2f, 0.9f, 0.5f, 5.0f).MaxColorComponent(), 0.9f);
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
    EXPECT_EQ(Color::LerpUnclamped(Color::Clear(), Color(1, 1, 1, 1), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Scaling includes alpha and does not clamp it: 1 * 2 stays 2.
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1) * 2.0f, Color(1, 1, 1, 2));
    EXPECT_EQ(Color(0.5f, 0.25f, 1, 1) * Color(0.5f, 2, 0, 1), Color(0.25f, 0.5f, 0, 1));
    Color c = Color::Red();
    c[1] = 0.5f;
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_TRUE(ApproxEqual(Color(0.1f, 0.2f, 0.3f), Color(0.1f, 0.2f, 0.300001f)));
}

TEST(Color, ToColor32ClampsScalesAndRoundsHalfToEven) {
    struct Case {
        float in;
        std::uint8_t out;
    };
    // 0.5 * 255 is 127.5, a tie that goes to the even 128; 0.25 * 255 is 63.75 and gives 64.
    // Out-of-range input is clamped and NaN becomes 0.
    const Case cases[] = {{0.0f, 0},  {1.0f, 255},        {0.5f, 128},
                          {-3.0f, 0}, {7.0f, 255},        {0.25f, 64},
                          {0.2f, 51}, {1.0f / 255.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        Color32 k = Color(c.in, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(k.r, c.out) << c.in;
    }
    // 127.5 and 128.5 both land on 128.
    EXPECT_EQ(Color32(Color(128.5f / 255.0f, 0, 0)).r, 128);
    // Every byte value must survive the trip through float unchanged.
    for (int v = 0; v <= 255; ++v) {
        auto byte = static_cast<std::uint8_t>(v);
        Color back = Color32(byte, byte, byte, byte);
        EXPECT_EQ(Color32(back), Color32(byte, byte, byte, byte)) << v;
    }
    EXPECT_EQ(static_cast<Color>(Color32(255, 0, 51, 255)), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(Color, Color32LerpTruncates) {
    // Halfway gives 127.5, 5 and 1.5, cut down to 127, 5 and 1; rounding would give 128 and 2.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 10, 3, 255}, 0.5f), Color32(127, 5, 1, 127));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 4.0f), Color32(255, 255, 255, 255));
    // 400 must saturate at 255 rather than wrap round to 144.
    EXPECT_EQ(Color32::LerpUnclamped({0, 0, 0, 0}, {200, 200, 200, 200}, 2.0f), Color32(255, 255, 255, 255));
    EXPECT_EQ(Color32::LerpUnclamped({0, 0, 0, 0}, {200, 200, 200, 200}, -1.0f), Color32(0, 0, 0, 0));
}

TEST(Color, HtmlStringsAreUpperCaseHex) {
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1.0f, 0.5f, 0.0f, 0.2f)), "FF8000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(1.0f, 0.5f, 0.0f, 0.2f)), "FF800033");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(0.0f, 0.0f, 0.0f, 0.0f)), "00000000");
    // Channels are clamped before formatting: 2 gives FF and -1 gives 00, while 0.6705883 * 255 is
    // 171, or AB.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(2.0f, -1.0f, 0.6705883f)), "FF00AB");
}

TEST(Color, TryParseHtmlString) {
    struct Case {
        const char* text;
        Color32 expected;
    };
    // Short forms double each digit: #F80 reads as FF, 88, 00, so green is 136, and a fourth digit
    // 3 gives alpha 33, or 51. Without alpha digits the colour is opaque. Digits and names ignore
    // case.
    const Case good[] = {
        {"#FF8000", {255, 128, 0, 255}},     {"#ff800033", {255, 128, 0, 51}}, {"#F80", {255, 136, 0, 255}},
        {"#f803", {255, 136, 0, 51}},        {"#000000", {0, 0, 0, 255}},      {"red", {255, 0, 0, 255}},
        {"Orange", {255, 165, 0, 255}},      {"grey", {128, 128, 128, 255}},   {"yellow", {255, 255, 0, 255}},
        {"lightblue", {173, 216, 230, 255}},
    };
    for (const Case& c : good) {
        Color out;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, out)) << c.text;
        EXPECT_EQ(Color32(out), c.expected) << c.text;
    }

    // Hex needs the leading # and exactly 3, 4, 6 or 8 digits; spaces are not trimmed.
    const char* bad[] = {"",        "#",           "FF8000",     "#FF80F", "#FF80001",
                         "#GG0000", "#FF8000FF00", "notacolour", " red",   "#12 456"};
    for (const char* text : bad) {
        Color out = Color::Magenta();
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, out)) << text;
        EXPECT_EQ(out, Color::Magenta()) << text;  // untouched on failure
    }

    // These channels are whole bytes (51, 102, 153, 204), so the text form loses nothing.
    Color round;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString(
        "#" + ColorUtility::ToHtmlStringRGBA(Color(0.2f, 0.4f, 0.6f, 0.8f)), round));
    EXPECT_TRUE(ApproxEqual(round, Color(0.2f, 0.4f, 0.6f, 0.8f)));
}

TEST(Color, HsvConversions) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. For (1, 0, 0.5) red is the maximum and (0 - 0.5) / 6 is
    // -1/12, which wraps to 11/12. For (0.2, 0.4, 0.3) green is the maximum: (2 + 0.1 / 0.2) / 6
    // is 5/12, and saturation is 0.2 / 0.4. Greys have no hue and report 0.
    const Case cases[] = {
        {Color::Red(), 0.0f, 1.0f, 1.0f},
        {Color::Green(), 1.0f / 3.0f, 1.0f, 1.0f},
        {Color::Blue(), 2.0f / 3.0f, 1.0f, 1.0f},
        {Color(1.0f, 0.0f, 0.5f), 11.0f / 12.0f, 1.0f, 1.0f},
        {Color(0.5f, 0.5f, 0.5f), 0.0f, 0.0f, 0.5f},
        {Color::Black(), 0.0f, 0.0f, 0.0f},
        {Color(0.2f, 0.4f, 0.3f), 5.0f / 12.0f, 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5f) << c.rgb;
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5f) << c.rgb;
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5f) << c.rgb;
        EXPECT_EQ(back.a, 1.0f);
    }
    // Hue 1 is a full turn and meets hue 0 again at red.
    EXPECT_TRUE(ApproxEqual(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::Red()));
    EXPECT_EQ(Color::HSVToRGB(0.0f, 0.0f, 2.0f, false),
              Color(2.0f, 2.0f, 2.0f));  // grey path is never clamped
    // With saturation present, the final false does clamp: 2 comes back as 1.
    EXPECT_EQ(Color::HSVToRGB(0.0f, 1.0f, 2.0f, false), Color(1.0f, 0.0f, 0.0f));
}

/*
 * Checks colorValue, which finds a colour anywhere in free text and returns an RGBAColor with each
 * channel between 0 and 1. It reads hex colours after a hash and rgb()/rgba() expressions in any
 * letter case.
 */
#include <gtest/gtest.h>

#include "smartfolders/color_value.h"

namespace corvane {
namespace {

// A short form repeats each digit, so "#f80" reads as "#ff8800" and green is 0x88 / 255, about
// 0.533; the four- and eight-digit forms add alpha.
TEST(HexColor, ReadsThreeFourSixAndEightDigits) {
    const struct {
        const char* text;
        RGBAColor color;
    } cases[] = {
        {"#ff8800", {1.0, 0x88 / 255.0, 0.0, 1.0}},
        {"#FF8800", {1.0, 0x88 / 255.0, 0.0, 1.0}},
        {"#f80", {1.0, 0x88 / 255.0, 0.0, 1.0}},
        {"#F80C", {1.0, 0x88 / 255.0, 0.0, 0xCC / 255.0}},
        {"#11223344", {0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 0x44 / 255.0}},
        {"accent #1e90ff", {0x1e / 255.0, 0x90 / 255.0, 1.0, 1.0}},
    };
    for (const auto& c : cases) EXPECT_EQ(colorValue(c.text), c.color) << c.text;
    // Five, seven or ten digits, letters that are not hex, a missing hash and blank text all give
    // no value.
    for (const char* text : {"#12345", "#1234567", "#ff8800aa11", "#ggg", "ff8800", "", "   "})
        EXPECT_FALSE(colorValue(text).has_value()) << text;
}

// Alpha above 1 is clamped (1.5 gives 1.0), a leading dot is read, and rgb() takes a fourth
// component as rgba() does, but a channel of 300 fails.
TEST(RgbColor, ReadsThreeOrFourComponents) {
    const struct {
        const char* text;
        RGBAColor color;
    } cases[] = {
        {"rgb(255, 128, 0)", {1.0, 128 / 255.0, 0.0, 1.0}},
        {"RGB( 0 ,0,255 )", {0.0, 0.0, 1.0, 1.0}},
        {"rgba(255, 0, 0, 0.5)", {1.0, 0.0, 0.0, 0.5}},
        {"rgba(255, 0, 0, 1.5)", {1.0, 0.0, 0.0, 1.0}},
        {"rgba(0, 0, 0, .25)", {0.0, 0.0, 0.0, 0.25}},
        {"rgb(1, 2, 3, 0)", {1 / 255.0, 2 / 255.0, 3 / 255.0, 0.0}},
    };
    for (const auto& c : cases) EXPECT_EQ(colorValue(c.text), c.color) << c.text;
    for (const char* text : {"rgb(300, 0, 0)", "rgb(1, 2)", "rgb 1 2 3", "argb(1, 2, 3)"})
        EXPECT_FALSE(colorValue(text).has_value()) << text;
}

TEST(RgbColor, AHashColourWinsOverAnRgbExpression) {
    EXPECT_EQ(colorValue("rgb(0, 0, 0) or #fff"), (RGBAColor{1.0, 1.0, 1.0, 1.0}));
}

}  // namespace
}  // namespace corvane

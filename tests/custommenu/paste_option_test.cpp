// The paste-option buttons' plain rules: the artwork that stands for a symbol and the two-line label.
#include <gtest/gtest.h>

#include "custommenu/paste_option.h"

namespace corvane {
namespace {

TEST(PasteOptionAssetName, TheFourOptionSymbolsHaveArtworkAndNoOtherDoes) {
    struct Case {
        const char* symbol;
        std::optional<std::string> asset;
    };
    const Case cases[] = {
        {"doc.plaintext", "PasteOption.plainText"},
        {"pencil", "PasteOption.edit"},
        {"paintbrush", "PasteOption.imageEdit"},
        {"clipboard", "PasteOption.keepClipboard"},
        {"doc.text", std::nullopt},
        {"Pencil", std::nullopt},
        {"clipboard ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pasteOptionAssetName(c.symbol), c.asset) << '"' << c.symbol << '"';
}

TEST(TwoLineLabel, BreaksWhereTheLinesAreMostEven) {
    struct Case {
        const char* name;
        std::string title;
        std::string label;
    };
    const Case cases[] = {
        // Breaks after one, two, three words: |5 - 14|, |11 - 8|, |16 - 3|.
        {"four words of 5, 5, 4 and 3 letters", "Paste these very odd", "Paste these\nvery odd"},
        {"two words of very different length", "a extraordinarily", "a\nextraordinarily"},
        {"two equal words", "Paste now", "Paste\nnow"},
        // Breaks after one and two words are both 1 apart: the earlier one stays.
        {"a tie keeps the earlier break", "ab cd ef", "ab\ncd ef"},
        {"one word cut in its middle", "Paste", "Pa\nste"},
        {"one even word", "Edit", "Ed\nit"},
        {"one character", "x", "x\n"},
        {"empty", "", "\n"},
        {"blanks, tabs and line feeds are one gap, ends dropped", "  Paste \t\t and\n\nkeep  ",
         "Paste\nand keep"},
        // The accented word counts four characters, whether the accent is precomposed or combining.
        {"precomposed accents", "Coller \xC3\xA9t\xC3\xA9 ici", "Coller\n\xC3\xA9t\xC3\xA9 ici"},
        {"a combining accent is not cut off its letter", "e\xCC\x81t\xC3\xA9", "e\xCC\x81\nt\xC3\xA9"},
        {"an emoji with a modifier is one character", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDok",
         "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\nok"},
        {"a family emoji joined by ZWJ is one character",
         "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6",
         "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6\n"},
        {"a one-word title keeps its own blanks", " Paste", " Pa\nste"},
    };
    for (const Case& c : cases) EXPECT_EQ(twoLineLabel(c.title), c.label) << c.name;
}

// A button is never lower than 78, however small its label; a taller label line makes it taller, and
// the strip is the buttons with 4 above and below.
TEST(PasteOptionSizes, AButtonIsAtLeast78HighAndGrowsWithItsLabelLines) {
    struct Case {
        const char* name;
        double labelLine;
        double button;
        double strip;
    };
    const Case cases[] = {
        {"small label", 10, 78, 86},
        {"the usual label line: icon, label and insets need 77", 13, 78, 86},
        {"a label line that just fills 78", 13.5, 78, 86},
        {"a large label", 20, 91, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pasteOptionButtonHeight(c.labelLine), c.button) << c.name;
        EXPECT_EQ(pasteOptionStripHeight(c.labelLine), c.strip) << c.name;
    }
}

}  // namespace
}  // namespace corvane

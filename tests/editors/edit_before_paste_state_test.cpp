// The text editor's state: the case modes, the Paste result rules and the case-change rule.
#include "editors/edit_before_paste_state.h"

#include <gtest/gtest.h>

#include "texts/catalogue.h"

namespace corvane {
namespace {

// Checks that kAllEditCaseModes lists original, lower and upper in that order and that raw values
// round-trip: 0, 1 and 2 map to a mode and back through rawValue. The loop runs from -2 to 4, so
// two values on each side of that range are checked to give no mode.
TEST(EditCaseModeTest, RawValuesAndTitles) {
    EXPECT_EQ(kAllEditCaseModes,
              (std::array{EditCaseMode::original, EditCaseMode::lower, EditCaseMode::upper}));
    for (int raw = -2; raw <= 4; ++raw) {
        SCOPED_TRACE(raw);
        const auto mode = editCaseModeFromRawValue(raw);
        // The ASSERT stops this case on a mismatch, so the round-trip below only runs for values
        // that really produced a mode.
        ASSERT_EQ(mode.has_value(), raw >= 0 && raw <= 2);
        if (mode) {
            EXPECT_EQ(rawValue(*mode), raw);
        }
    }
    EXPECT_EQ(title(EditCaseMode::original), "Original");
    EXPECT_EQ(title(EditCaseMode::lower), "Lowercase");
    EXPECT_EQ(title(EditCaseMode::upper), "Uppercase");
}

// One row of the Paste table: the input text, the options set on the state, and the text and
// plain-text flag that pasteResult must give.
struct ResultCase {
    const char* name;
    std::string text;
    bool trimCollapse;
    EditCaseMode caseMode;
    bool supportsRichPaste;
    bool plainToggle;
    std::string expectedText;
    bool expectedPlain;
};

// Worked rows: "trimmed to one line" turns " \t Hello   world \n\n\t again  \n" into "Hello world
// again", because each run of white space, line breaks included, becomes one space and the ends
// are cut. U+00A0 and U+3000 count as white space too. Upper-casing maps ß to "SS" and i to plain
// "I", with no Turkish dotted I. Lower-casing gives the final sigma ς at the word's end. The plain
// flag is false only for a rich clip with the toggle off.
TEST(EditBeforePasteStateTest, PasteResultTable) {
    using M = EditCaseMode;
    const std::vector<ResultCase> cases = {
        {"untouched", "  keep \t this\r\n as is  ", false, M::original, false, true,
         "  keep \t this\r\n as is  ", true},
        {"trimmed to one line", " \t Hello   world \n\n\t again  \n", true, M::original, false, true,
         "Hello world again", true},
        {"only white space", " \n\t\u00a0 \r\n", true, M::original, true, true, "", true},
        {"no-break and ideographic spaces", "\u00a0a\u3000\u3000b\u00a0", true, M::original, false, true,
         "a b", true},
        {"trim before case", "  two   words  ", true, M::upper, false, true, "TWO WORDS", true},
        {"upper, locale-free", "stra\u00dfe i", false, M::upper, false, true, "STRASSE I", true},
        {"lower with final sigma", "\u039f\u0394\u039f\u03a3", false, M::lower, false, true,
         "\u03bf\u03b4\u03bf\u03c2", true},
        {"rich, toggle off", "Bold", false, M::original, true, false, "Bold", false},
        {"rich, toggle on", "Bold", false, M::original, true, true, "Bold", true},
        {"not rich, toggle off", "Plain", false, M::original, false, false, "Plain", true},
        {"emoji and right-to-left text", " \U0001F469\u200D\U0001F4BB  \u05e9\u05dc\u05d5\u05dd\u0301 ", true,
         M::upper, false, true, "\U0001F469\u200D\U0001F4BB \u05e9\u05dc\u05d5\u05dd\u0301", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditBeforePasteState state(c.text, c.supportsRichPaste);
        state.setTrimCollapse(c.trimCollapse);
        state.setPasteAsPlainText(c.plainToggle);
        // The mode is set as the model holds it, without the picker's rewrite, to show that Paste
        // applies the case itself.
        if (c.caseMode != EditCaseMode::original) {
            // chooseCaseMode rewrites the text, so setText then puts the unconverted text back;
            // any case change in the result must then come from pasteResult itself.
            state.chooseCaseMode(c.caseMode);
            state.setText(c.text);
        }
        const EditedText result = state.pasteResult();
        EXPECT_EQ(result.text, c.expectedText);
        EXPECT_EQ(result.pasteAsPlainText, c.expectedPlain);
    }
}

// The defaults: the given text, original case, no trimming, and the plain-text toggle on, even for
// a rich clip.
TEST(EditBeforePasteStateTest, StartsAsDocumented) {
    EditBeforePasteState state("Text", true);
    EXPECT_EQ(state.text(), "Text");
    EXPECT_EQ(state.caseMode(), EditCaseMode::original);
    EXPECT_FALSE(state.trimCollapse());
    EXPECT_TRUE(state.pasteAsPlainText());
    EXPECT_TRUE(state.supportsRichPaste());
}

// Choosing a case converts the stored text in place and keeps no copy of the earlier text. Going
// back to original therefore leaves "mixed case" as it is, and only the mode changes.
TEST(EditBeforePasteStateTest, ChoosingACaseRewritesTheTextAndOriginalRestoresNothing) {
    EditBeforePasteState state("Mixed Case", false);
    state.chooseCaseMode(EditCaseMode::upper);
    EXPECT_EQ(state.text(), "MIXED CASE");
    state.chooseCaseMode(EditCaseMode::lower);
    EXPECT_EQ(state.text(), "mixed case");
    state.chooseCaseMode(EditCaseMode::original);
    EXPECT_EQ(state.text(), "mixed case");
    EXPECT_EQ(state.caseMode(), EditCaseMode::original);
}

// Text typed after the choice stays as typed in text(), here "FIRST and more", and pasteResult
// applies upper case to all of it.
TEST(EditBeforePasteStateTest, TextTypedAfterChoosingACaseIsConvertedOnPaste) {
    EditBeforePasteState state("first", false);
    state.chooseCaseMode(EditCaseMode::upper);
    state.setText(state.text() + " and more");
    EXPECT_EQ(state.text(), "FIRST and more");
    EXPECT_EQ(state.pasteResult().text, "FIRST AND MORE");
}

// The observer runs before each change, so it sees the old text. Setting a value a property
// already holds fires nothing.
TEST(EditBeforePasteStateTest, ObserversHearBeforeEachChangeAndNotForTheSameValue) {
    EditBeforePasteState state("Abc", true);
    std::vector<std::string> seenBefore;
    state.observeWillChange([&] { seenBefore.push_back(state.text()); });
    state.chooseCaseMode(EditCaseMode::original);  // the selected segment: nothing
    state.setTrimCollapse(false);
    state.setPasteAsPlainText(true);
    state.setText("Abc");
    EXPECT_TRUE(seenBefore.empty());
    // Two notifications, for the mode and then for the rewritten text, and both see "Abc" because
    // each one runs before its change.
    state.chooseCaseMode(EditCaseMode::upper);  // the mode, then the text
    EXPECT_EQ(seenBefore, (std::vector<std::string>{"Abc", "Abc"}));
    EXPECT_EQ(state.text(), "ABC");
    state.chooseCaseMode(EditCaseMode::upper);
    EXPECT_EQ(seenBefore.size(), 2u);
    // Each of these two settings differs from the current value, so each adds one notification,
    // bringing the total to 4.
    state.setTrimCollapse(true);
    state.setPasteAsPlainText(false);
    EXPECT_EQ(seenBefore.size(), 4u);
}

}  // namespace
}  // namespace corvane

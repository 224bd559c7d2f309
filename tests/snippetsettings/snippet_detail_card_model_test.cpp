/*
 * Tests the model behind the detail card that edits one snippet, together with the text it shows
 * for a shortcut. The card keeps editable titleText and bodyText apart from its snippet; appear()
 * fills them, and commits report trimmed, non-blank values that differ from the stored one through
 * onTitleChanged and onTextChanged. Leaving a focused field commits it, setSnippet reloads the
 * editors only for another snippet, and disappearCommit captures the values when called and later
 * reports text before title.
 */
#include "snippetsettings/snippet_detail_card_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/modifiers.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using Flag = std::uint64_t;

// The default body gives title-only cases a non-blank text.
Snippet snippetTitled(std::string title, std::string text = "Hello there") {
    Snippet s = Snippet::make(std::move(title), std::move(text));
    return s;
}

// A card over one snippet that records what it reports, in order.
struct CardFixture {
    // Declared before card so it is constructed first; the callbacks capture this, so a fixture
    // must not be copied or moved once built.
    std::vector<std::string> reports;
    SnippetDetailCardModel card;
    explicit CardFixture(Snippet snippet)
        : card(std::move(snippet), std::nullopt, false, false,
               SnippetDetailCardModel::Callbacks{
                   .onTitleChanged = [this](const std::string& t) { reports.push_back("title:" + t); },
                   .onTextChanged = [this](const std::string& t) { reports.push_back("text:" + t); },
                   .onDeleteTapped = nullptr,
                   .onRecordTapped = nullptr,
                   .onClearShortcut = nullptr}) {
        // Fills the editors from the snippet; before appear() titleText is empty, as a later test
        // shows.
        card.appear();
    }
};

// Modifiers are always named in the order Ctrl, Alt, Super, Shift, whatever order the flags were
// combined in, then the key upper-cased; CapsLock and Function bits are dropped.
TEST(SnippetShortcutText, LinuxNamesInFixedOrderThenTheKeyUpperCased) {
    const struct {
        std::string key;
        Flag flags;
        std::string text;
    } cases[] = {
        {"v", ModifierFlag::Shift | ModifierFlag::Command, "Super+Shift+V"},
        {"k", ModifierFlag::Control | ModifierFlag::Option | ModifierFlag::Shift | ModifierFlag::Command,
         "Ctrl+Alt+Super+Shift+K"},
        {"3", ModifierFlag::Command, "Super+3"},
        {",", ModifierFlag::Option, "Alt+,"},
        // Bits other than the four are not shown.
        {"x", ModifierFlag::Command | ModifierFlag::CapsLock | ModifierFlag::Function, "Super+X"},
    };
    for (const auto& c : cases) EXPECT_EQ(snippetShortcutText({c.key, c.flags}), c.text) << c.text;
}

// The display is chosen in priority order: recording shows the press-a-shortcut text, then a
// custom shortcut, then the default suffixed with " (default)", then the no-shortcut text.
TEST(SnippetDetailCardModel, ShortcutLineFollowsRecordingThenCustomThenDefaultThenNone) {
    const SnippetShortcut custom{"v", ModifierFlag::Shift | ModifierFlag::Command};
    const SnippetShortcut fallback{"3", ModifierFlag::Command};
    EXPECT_EQ(shortcutDisplayText(true, custom, fallback), texts::settingsPressShortcut());
    EXPECT_EQ(shortcutDisplayText(false, custom, fallback), "Super+Shift+V");
    EXPECT_EQ(shortcutDisplayText(false, std::nullopt, fallback), "Super+3 (default)");
    EXPECT_EQ(shortcutDisplayText(false, std::nullopt, std::nullopt), texts::settingsNoShortcut());
}

// "  Greeting  " trims to the stored "Greeting" and is not reported, the decomposed café equals
// the stored precomposed one canonically, blank or empty input is never reported, and
// right-to-left text is reported as typed.
TEST(SnippetDetailCardModel, CommitsReportTheTrimmedTextOnlyWhenItDiffersAndIsNotBlank) {
    const struct {
        std::string stored;
        std::string typed;
        std::optional<std::string> reported;
    } cases[] = {
        {"Hello", "  Greeting  ", "Greeting"},
        {"Greeting", "  Greeting  ", std::nullopt},
        {"Greeting", "Greeting", std::nullopt},
        {"caf\u00e9", "cafe\u0301", std::nullopt},  // canonically equal
        {"Hello", "   ", std::nullopt},
        {"Hello", "\n\n\t", std::nullopt},
        {"Hello", "", std::nullopt},
        {"Hello", "\u05e9\u05dc\u05d5\u05dd", "\u05e9\u05dc\u05d5\u05dd"},
    };
    // Each row runs the same rule on two fresh cards, one committing the title and one the body.
    for (const auto& c : cases) {
        CardFixture title(snippetTitled(c.stored));
        title.card.titleText = c.typed;
        title.card.commitTitle();
        CardFixture body(snippetTitled("T", c.stored));
        body.card.bodyText = c.typed;
        body.card.commitBody();
        const auto expected = [&](const std::string& prefix) {
            return c.reported ? std::vector<std::string>{prefix + *c.reported} : std::vector<std::string>{};
        };
        EXPECT_EQ(title.reports, expected("title:")) << c.typed;
        EXPECT_EQ(body.reports, expected("text:")) << c.typed;
        // The field keeps what was typed.
        EXPECT_EQ(title.card.titleText, c.typed);
    }
}

// After submitTitle reports once, the page republishes the snippet with the new title; losing
// focus then commits a field equal to the stored title, so no second report follows.
TEST(SnippetDetailCardModel, ReturnThenFocusChangeReportsOnceOnceTheStoredTitleFollows) {
    CardFixture f(snippetTitled("Hello"));
    f.card.setFocusedField(FocusedField::title);
    f.card.titleText = "Greeting";
    f.card.submitTitle();
    // The page republishes the snippet with its new title; the same id keeps what is typed.
    Snippet updated = f.card.snippet();
    updated.title = "Greeting";
    f.card.setSnippet(updated);
    f.card.setFocusedField(std::nullopt);
    EXPECT_EQ(f.reports, std::vector<std::string>{"title:Greeting"});
}

TEST(SnippetDetailCardModel, LeavingAFieldCommitsItAndEnteringOneCommitsNothing) {
    const struct {
        std::optional<FocusedField> from;
        std::optional<FocusedField> to;
        std::vector<std::string> reports;
    } cases[] = {
        {FocusedField::title, FocusedField::body, {"title:T2"}},
        {FocusedField::title, std::nullopt, {"title:T2"}},
        {FocusedField::body, FocusedField::title, {"text:B2"}},
        {FocusedField::body, std::nullopt, {"text:B2"}},
        {std::nullopt, FocusedField::title, {}},
        {FocusedField::title, FocusedField::title, {}},
    };
    for (const auto& c : cases) {
        CardFixture f(snippetTitled("T", "B"));
        f.card.setFocusedField(c.from);
        f.card.titleText = "T2";
        f.card.bodyText = "B2";
        // Clears what the first focus change reported, so only the change to c.to is checked;
        // moving from a field to the same field commits nothing.
        f.reports.clear();
        f.card.setFocusedField(c.to);
        EXPECT_EQ(f.reports, c.reports);
    }
}

TEST(SnippetDetailCardModel, EditorsReloadOnlyForAnotherSnippetAfterAppearing) {
    SnippetDetailCardModel card(snippetTitled("First", "one"), std::nullopt, false, false, {});
    EXPECT_EQ(card.titleText, "");  // filled when shown
    card.appear();
    EXPECT_EQ(card.titleText, "First");
    card.titleText = "typing";
    Snippet same = card.snippet();
    same.title = "Renamed elsewhere";
    // The same snippet id keeps what is being typed even though the stored title changed.
    card.setSnippet(same);
    EXPECT_EQ(card.titleText, "typing");
    // A different snippet reloads both editors.
    card.setSnippet(snippetTitled("Second", "two"));
    EXPECT_EQ(card.titleText, "Second");
    EXPECT_EQ(card.bodyText, "two");
}

TEST(SnippetDetailCardModel, DisappearCommitRunsTextThenTitleWithTheValuesHeldAtRemoval) {
    CardFixture f(snippetTitled("Old title", "Old text"));
    f.card.titleText = "New title";
    f.card.bodyText = "  New text  ";
    // The returned callable holds the values present now; the later edit to titleText is ignored,
    // nothing is reported until it runs, and the body is reported trimmed, before the title.
    auto commit = f.card.disappearCommit();
    f.card.titleText = "changed after removal";
    EXPECT_TRUE(f.reports.empty());
    commit();
    EXPECT_EQ(f.reports, (std::vector<std::string>{"text:New text", "title:New title"}));
}

TEST(SnippetDetailCardModel, ALongTextCommitsInOnePass) {
    const std::string big(100 * 1024, 'x');
    CardFixture f(snippetTitled("T", big));
    f.card.bodyText = big + "y";
    f.card.commitBody();
    ASSERT_EQ(f.reports.size(), 1u);
    // One report carries the whole text: 5 characters of prefix plus 102400 plus the added "y",
    // 102406 in all.
    EXPECT_EQ(f.reports[0].size(), std::string("text:").size() + big.size() + 1);
}

}  // namespace
}  // namespace corvane

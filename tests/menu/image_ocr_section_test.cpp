// The recognised-text section of an image clip's submenu: the progress row while the text is still
// being recognised, then the whole text and its first distinct lines as paste rows.
#include "menu/image_ocr_section.h"

#include <gtest/gtest.h>

#include <memory>

#include "menu/menu_tags.h"
#include "smartfolders/sensitive_masking.h"

namespace corvane {
namespace {

struct RecordingTarget : MenuActionTarget {
    void performMenuAction(MenuAction action, const MenuItem& sender) override {
        received.emplace_back(action, sender.representedString().value_or("<none>"));
    }
    std::vector<std::pair<MenuAction, std::string>> received;
};

class ImageOCRSectionTest : public ::testing::Test {
  protected:
    // Passes the fixture's masking flag and target, so a test sets masking before calling and
    // reads target->received afterwards.
    bool section(const std::optional<std::string>& text, bool isPending, Menu& submenu) {
        return imageOCRMenuSection(text, isPending, submenu, masking, target);
    }

    static std::vector<std::string> titles(const Menu& menu) {
        std::vector<std::string> out;
        // Separators appear as "---" so their position shows in the list of titles.
        for (const auto& item : menu.items()) out.push_back(item->isSeparatorItem() ? "---" : item->title());
        return out;
    }
    static std::vector<std::string> values(const Menu& menu) {
        // Only items carrying a represented string are collected, so the separator, header and
        // progress row add nothing.
        std::vector<std::string> out;
        for (const auto& item : menu.items())
            if (auto value = item->representedString()) out.push_back(*value);
        return out;
    }

    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
    bool masking = false;
};

// While pending, the section is still appended and reported: a separator, a disabled header and a
// disabled progress row with no action, tagged recognizingItemTag.
TEST_F(ImageOCRSectionTest, WhilePendingTheSectionShowsTheHeaderAndTheDisabledProgressItem) {
    auto menu = Menu::make();
    EXPECT_TRUE(section(std::nullopt, true, *menu));
    EXPECT_EQ(titles(*menu), (std::vector<std::string>{"---", "Text in image", "Recognizing text…"}));
    EXPECT_FALSE(menu->itemAt(1)->isEnabled());
    const auto& progress = menu->itemAt(2);
    EXPECT_FALSE(progress->isEnabled());
    EXPECT_EQ(progress->tag(), recognizingItemTag);
    EXPECT_FALSE(progress->action());
    EXPECT_EQ(progress->image().assetName, "text.viewfinder");
}

// Absent, empty or whitespace-only text returns false and appends nothing, not even the separator.
TEST_F(ImageOCRSectionTest, NoTextOrOnlyBlanksGiveNoSection) {
    for (const std::optional<std::string>& text :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>(" \n\t ")}) {
        auto menu = Menu::make();
        EXPECT_FALSE(section(text, false, *menu));
        EXPECT_EQ(menu->numberOfItems(), 0u);
    }
}

// Line rows drop repeats and stop after eight, and a single line gets only the paste-all row. A
// long line's title keeps 41 head characters, the ellipsis and the last 12 of its 60; titles
// collapse inner whitespace, while values keep it and lose only their ends.
TEST_F(ImageOCRSectionTest, TheSectionOffersTheWholeTextAndUpToEightDistinctLines) {
    const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    struct Case {
        std::string text;
        std::vector<std::string> titles;  // after the separator, the header and "Paste all text"
        std::vector<std::string> values;  // the paste-all value first
    };
    const std::vector<Case> cases = {
        {"alpha\nbeta\nalpha", {"Paste: alpha", "Paste: beta"}, {"alpha\nbeta\nalpha", "alpha", "beta"}},
        {"  one line \n", {}, {"one line"}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10",
         {"Paste: 1", "Paste: 2", "Paste: 3", "Paste: 4", "Paste: 5", "Paste: 6", "Paste: 7", "Paste: 8"},
         {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {sixty + "\nend",
         {"Paste: " + sixty.substr(0, 41) + "…" + sixty.substr(48), "Paste: end"},
         {sixty + "\nend", sixty, "end"}},
        {"a  \t b\r\n\r\n  second ",
         {"Paste: a b", "Paste: second"},
         {"a  \t b\r\n\r\n  second", "a  \t b", "second"}},
    };
    for (const auto& c : cases) {
        auto menu = Menu::make();
        EXPECT_TRUE(section(c.text, false, *menu)) << c.text;
        std::vector<std::string> expected{"---", "Text in image", "Paste all text"};
        expected.insert(expected.end(), c.titles.begin(), c.titles.end());
        EXPECT_EQ(titles(*menu), expected) << c.text;
        EXPECT_EQ(values(*menu), c.values) << c.text;
    }
}

TEST_F(ImageOCRSectionTest, MaskingChangesWhatALineShowsNeverWhatItPastes) {
    const std::string line = "mail jane@example.com";
    // The line must change under masking for the two passes to differ.
    ASSERT_NE(maskSensitiveData(line), line);
    for (bool on : {false, true}) {
        masking = on;
        auto menu = Menu::make();
        section("Contact\n" + line, false, *menu);
        // Separator, header, paste-all, "Contact" and the line make five items, so the line row is
        // the fifth.
        ASSERT_EQ(menu->numberOfItems(), 5u);
        EXPECT_EQ(menu->itemAt(4)->title(), "Paste: " + (on ? maskSensitiveData(line) : line));
        EXPECT_EQ(menu->itemAt(4)->representedString(), line);
    }
}

TEST_F(ImageOCRSectionTest, ThePasteItemsSendPasteContextValueWithTheirText) {
    auto menu = Menu::make();
    section("first\nsecond", false, *menu);
    ASSERT_EQ(menu->numberOfItems(), 5u);
    // Items 2 to 4 are the paste-all row with the text.viewfinder icon and the two line rows with
    // text.cursor; none has a key equivalent.
    for (std::size_t i = 2; i < 5; ++i) {
        const auto& item = menu->itemAt(i);
        EXPECT_EQ(item->action(), MenuAction::pasteContextValue);
        EXPECT_EQ(item->keyEquivalent(), "");
        EXPECT_EQ(item->keyEquivalentModifierMask(), 0u);
        EXPECT_EQ(item->image().assetName, i == 2 ? "text.viewfinder" : "text.cursor");
        EXPECT_TRUE(item->image().isTemplate);
        EXPECT_TRUE(item->sendAction());
    }
    using Sent = std::pair<MenuAction, std::string>;
    // Each row's value reached the target in menu order, the whole text first.
    EXPECT_EQ(target->received, (std::vector<Sent>{{MenuAction::pasteContextValue, "first\nsecond"},
                                                   {MenuAction::pasteContextValue, "first"},
                                                   {MenuAction::pasteContextValue, "second"}}));
}

// "é" and "e" with U+0301 are canonically equal, so only the first is kept; empties, the
// pre-seeded "seen" and the repeated "x" are skipped. Kept texts join the set, which grows from 1
// to 3.
TEST(UniqueNonEmptyTexts, KeepsTheFirstOfCanonicallyEqualTextsAndSkipsSeenAndEmptyOnes) {
    std::unordered_set<std::string, CanonicalHash, CanonicalEqual> seen{"seen"};
    EXPECT_EQ(uniqueNonEmptyTexts({"", "é", "seen", "e\u0301", "x", "", "x"}, seen),
              (std::vector<std::string>{"é", "x"}));
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace corvane

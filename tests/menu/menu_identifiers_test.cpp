/*
 * Checks that the strings written into menu items to name clips, pins, snippets and paste modes
 * read back to the same values, and that malformed strings read as nothing. Identifiers are
 * pipe-joined pieces with UUIDs in upper case, readers skip empty pieces, and clip rows of a smart
 * folder carry a "smartRecent:" prefix before the folder name. A clip row is resolved through a
 * lookup function the caller passes in.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "menu/menu_identifiers.h"
#include "menu/menu_tags.h"

namespace corvane {
namespace {

// Parsed from lower case; the written forms are upper case, as kClipText shows.
const Uuid kClip = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
const Uuid kGroup = *Uuid::parse("0A000000-0000-4000-8000-000000000001");
const std::string kClipText = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
const std::string kGroupText = "0A000000-0000-4000-8000-000000000001";

// Fixes the three item tags to their numbers, checks each writer's exact output, then reads back
// every paste mode and every smart folder kind through the matching parser.
TEST(MenuIdentifiers, TheWrittenFormsAndTheirReadersAgree) {
    EXPECT_EQ(entryItemTag, 4101);
    EXPECT_EQ(translationItemTag, 4102);
    EXPECT_EQ(recognizingItemTag, 4103);

    EXPECT_EQ(clipIdentifier(kClip), kClipText);
    EXPECT_EQ(smartRecentIdentifier(SmartFolderKind::links, kClip), "smartRecent:links|" + kClipText);
    // Without a folder a pin identifier is the bare clip id, with no leading pipe.
    EXPECT_EQ(pinIdentifier(std::nullopt, kClip), kClipText);
    EXPECT_EQ(pinIdentifier(SmartFolderKind::ipAddresses, kClip), "ipAddresses|" + kClipText);
    EXPECT_EQ(clipPasteModeIdentifier(kClip, PasteMode::keepClipboard), kClipText + "|keepClipboard");
    EXPECT_EQ(rootSnippetIdentifier(kClip), kClipText);
    EXPECT_EQ(rootSnippetPasteModeIdentifier(kClip, PasteMode::plainText), kClipText + "|plainText");
    EXPECT_EQ(groupSnippetIdentifier(kGroup, kClip), kGroupText + "|" + kClipText);
    EXPECT_EQ(groupSnippetPasteModeIdentifier(kGroup, kClip, PasteMode::withEdit),
              kGroupText + "|" + kClipText + "|withEdit");
    // A value identifier is the text unchanged, spaces and plus sign included.
    EXPECT_EQ(valueIdentifier("+1 555 0100"), "+1 555 0100");

    for (PasteMode mode : kAllPasteModes) {
        EXPECT_EQ(parsePasteModeIdentifier(clipPasteModeIdentifier(kClip, mode)),
                  (PasteModeIdentifier{kClip, mode}));
        EXPECT_EQ(parseGroupSnippetIdentifier(groupSnippetPasteModeIdentifier(kGroup, kClip, mode)),
                  (GroupSnippetIdentifier{kGroup, kClip, mode}));
    }
    EXPECT_EQ(parseGroupSnippetIdentifier(groupSnippetIdentifier(kGroup, kClip)),
              (GroupSnippetIdentifier{kGroup, kClip, std::nullopt}));
    EXPECT_EQ(parseRootSnippetIdentifier(rootSnippetIdentifier(kClip)), kClip);
    for (SmartFolderKind kind : kAllSmartFolderKinds) {
        EXPECT_EQ(smartRecentKind(smartRecentIdentifier(kind, kClip)), kind);
        EXPECT_EQ(smartRecentClipId(smartRecentIdentifier(kind, kClip)), kClip);
        EXPECT_EQ(parsePinIdentifier(pinIdentifier(kind, kClip)), (PinIdentifier{kind, kClip}));
    }
}

// A pin row's represented object, as a pin action brings it: the clip, and the folder it is pinned in.
TEST(MenuIdentifiers, APinRowsObjectReadsAsItsClipAndFolder) {
    struct Case {
        std::string object;
        bool parses;
        std::optional<SmartFolderKind> kind;
    };
    // A third piece, an unknown folder name, an id that is not a UUID, empty text or a folder with
    // no id all fail to parse.
    const Case cases[] = {
        {kClipText, true, std::nullopt},
        {"links|" + kClipText, true, SmartFolderKind::links},
        {"ipAddresses|" + kClipText, true, SmartFolderKind::ipAddresses},
        {"|" + kClipText, true, std::nullopt},  // empty parts are left out
        {"links|" + kClipText + "|x", false, std::nullopt},
        {"ip|" + kClipText, false, std::nullopt},
        {"links|not-a-uuid", false, std::nullopt},
        {"", false, std::nullopt},
        {"links", false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto pin = parsePinIdentifier(c.object);
        ASSERT_EQ(pin.has_value(), c.parses) << c.object;
        if (pin) {
            EXPECT_EQ(*pin, (PinIdentifier{c.kind, kClip})) << c.object;
        }
    }
}

// The index counts only non-empty pieces, so "a||b" has "b" at index 1 and "a|b|c|" has "c" at
// index 2; a negative or too-large index gives the empty string.
TEST(MenuIdentifiers, PipeSeparatedComponentSkipsEmptyPieces) {
    struct Case {
        int index;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {1, "a||b", "b"}, {0, "a||b", "a"}, {2, "a|b", ""},     {0, "", ""},  {3, "", ""},
        {-1, "a|b", ""},  {0, "|a", "a"},   {2, "a|b|c|", "c"}, {0, "|", ""}, {0, "abc", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pipeSeparatedComponent(c.index, c.text), c.expected) << c.index << " of " << c.text;
}

TEST(MenuIdentifiers, AClipRowLeadsToItsClipAndBadRowsToNothing) {
    // A clip that lives only in a folder list is found as well: the lookup is the history's own.
    std::map<Uuid, std::string> clips{{kClip, "folder clip"}};
    // Resolves only kClip, to "folder clip"; any other id finds nothing.
    auto lookup = [&](const Uuid& id) -> std::optional<std::string> {
        auto it = clips.find(id);
        if (it == clips.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        std::any object;
        std::optional<std::string> expected;
    };
    // The id may stand alone, follow "smartRecent:" and a folder, or precede a paste mode, with
    // empty pieces skipped; a missing id piece, an id glued to the prefix, an unknown UUID, bad
    // text or a non-string object give nothing.
    const Case cases[] = {
        {kClipText, "folder clip"},
        {"smartRecent:links|" + kClipText, "folder clip"},
        {kClipText + "|plainText", "folder clip"},
        {"smartRecent:||links||" + kClipText, "folder clip"},
        {std::string("smartRecent:links"), std::nullopt},  // no id piece
        {std::string("smartRecent:") + kClipText, std::nullopt},
        {kGroupText, std::nullopt},  // a UUID that names no clip
        {std::string("not-a-uuid|normal"), std::nullopt},
        {std::string(""), std::nullopt},
        {42, std::nullopt},  // not text
        {std::any{}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto item = MenuItem::make("row");
        item->setRepresentedObject(c.object);
        EXPECT_EQ(parseSmartRecentIdentifier(*item, lookup), c.expected)
            << (item->representedString() ? *item->representedString() : "(not text)");
    }
}

// True when the last non-empty piece spells a paste mode exactly, case included, even with no id
// before it; non-text values give false.
TEST(MenuIdentifiers, PasteModeSuffix) {
    struct Case {
        std::any value;
        bool expected;
    };
    const Case cases[] = {
        {kClipText + "|keepClipboard", true},
        {kGroupText + "|" + kClipText + "|normal", true},
        {kClipText + "|withEdit|", true},  // a trailing empty piece does not count
        {std::string("plainText"), true},
        {kClipText, false},
        {kClipText + "|paste", false},
        {kClipText + "|PlainText", false},
        {std::string("|"), false},
        {std::string(""), false},
        {7, false},
        {std::any{}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(pasteModeOfMenuItem(cases[i].value), cases[i].expected) << "case " << i;
}

// Each parser wants its exact pieces and known names: a paste-mode identifier an id and a mode, a
// group snippet identifier a group, an id and an optional known mode, a root snippet identifier
// the bare id, and smartRecentKind the "smartRecent:" prefix.
TEST(MenuIdentifiers, MalformedIdentifiersParseToNothing) {
    EXPECT_FALSE(parsePasteModeIdentifier(kClipText));
    EXPECT_FALSE(parsePasteModeIdentifier(kClipText + "|sideways"));
    EXPECT_FALSE(parsePasteModeIdentifier("nope|normal"));
    EXPECT_FALSE(parsePasteModeIdentifier(kGroupText + "|" + kClipText + "|normal"));
    EXPECT_FALSE(parseGroupSnippetIdentifier(kClipText));
    EXPECT_FALSE(parseGroupSnippetIdentifier(kGroupText + "|" + kClipText + "|later"));
    EXPECT_FALSE(parseGroupSnippetIdentifier(kGroupText + "|nope"));
    EXPECT_FALSE(parseRootSnippetIdentifier(kClipText + "|normal"));
    EXPECT_FALSE(parsePinIdentifier("images|" + kClipText + "|normal"));
    EXPECT_FALSE(parsePinIdentifier("folder|" + kClipText));
    EXPECT_FALSE(smartRecentKind("smartRecent:somewhere|" + kClipText));
    EXPECT_FALSE(smartRecentKind("links|" + kClipText));  // a folder pin row is not a clip row
}

}  // namespace
}  // namespace corvane

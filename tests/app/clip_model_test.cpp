/*
 * Tests two things: clip-model keys and pin badges, and PasteboardIO over a SimPasteboard. A
 * storage key names an image clip by a digest of its PNG bytes, whatever its caption, and names a
 * text clip by its text. A pin badge depends on whether the clip is shown inside a folder, which
 * pin applies there, and how much time is left before a fixed now. PasteboardIO's writes replace
 * the whole content in one write and keep the clip's own text buffer. A refused write reports why.
 * A paste read gives a reason whenever it finds no text.
 */
#include "clips/clip_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "capture/pasteboard_io.h"
#include "platform/sim/sim_pasteboard.h"

namespace corvane {
namespace {

// A fixed instant, so that every pin end below is an exact offset from it and the badge bounds can
// be hit exactly.
const Date kNow = Date::fromSecondsSinceReferenceDate(787000000);

TEST(ClipModel, StorageKeyNamesImagesByTheirDigestAndTextsByTheirText) {
    EXPECT_EQ(storageKeyFor("hello", std::nullopt), "hello");
    // The key is the six characters of "image:" plus a 64-character hex digest, 70 in all. The
    // caption plays no part, so "other caption" gets the same key. The text "abc" with no image
    // keys as itself, which differs from the image's key.
    const auto key = storageKeyFor("caption", bytesFromString("abc"));
    EXPECT_EQ(key, "image:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(key.size(), 70u);
    EXPECT_EQ(storageKeyFor("other caption", bytesFromString("abc")), key);
    EXPECT_NE(storageKeyFor("abc", std::nullopt), key);
}

TEST(ClipModel, PinBadgeInTheMainHistory) {
    struct Case {
        const char* name;
        bool pinned;
        std::optional<double> endsIn;  // seconds from now
        PinBadge expected;
    };
    // The bound is at 7200 s. Exactly 7200 s left is expiresSoon, and 7200.5 s is expiresLater.
    // Zero or negative time left shows as unpinned even though pinned is still true, so a pin that
    // has ended but is not yet cleared shows no badge.
    const Case cases[] = {
        {"not pinned", false, std::nullopt, PinBadge::unpinned},
        {"pinned for good", true, std::nullopt, PinBadge::pinned},
        {"pinned for an hour", true, 3600, PinBadge::expiresSoon},
        {"exactly 7200 s left", true, 7200, PinBadge::expiresSoon},
        {"just over 7200 s left", true, 7200.5, PinBadge::expiresLater},
        {"pinned for a day", true, 86400, PinBadge::expiresLater},
        {"ended but not yet cleared", true, -1, PinBadge::unpinned},
        {"ends exactly now", true, 0, PinBadge::unpinned},
    };
    for (const auto& c : cases) {
        RecentClipboardEntry e;
        e.pinned = c.pinned;
        if (c.endsIn) e.pinnedUntil = kNow.adding(*c.endsIn);
        // Outside a folder, and with no folder pin or end date passed, only the clip's own pinned
        // flag and pinnedUntil decide the badge.
        EXPECT_EQ(pinBadgeFor(e, false, false, std::nullopt, kNow), c.expected) << c.name;
    }
}

// Inside a folder, the folder's pin flag and its optional end decide, and the clip's own pin is
// ignored. 100 s left gives expiresSoon and 10000 s gives expiresLater, on either side of the same
// 7200 s bound.
TEST(ClipModel, PinBadgeInsideAFolderIgnoresTheClipsOwnPin) {
    RecentClipboardEntry pinnedClip;
    pinnedClip.pinned = true;
    EXPECT_EQ(pinBadgeFor(pinnedClip, true, false, std::nullopt, kNow), PinBadge::unpinned);
    RecentClipboardEntry plain;
    EXPECT_EQ(pinBadgeFor(plain, true, true, std::nullopt, kNow), PinBadge::pinned);
    EXPECT_EQ(pinBadgeFor(plain, true, true, kNow.adding(100), kNow), PinBadge::expiresSoon);
    EXPECT_EQ(pinBadgeFor(plain, true, true, kNow.adding(10000), kNow), PinBadge::expiresLater);
}

TEST(PasteboardIO, WriteClipPutsTheTextOnTheFirstItemOnly) {
    SimPasteboard pasteboard;
    PasteboardIO io(pasteboard);
    const PasteboardItem html{{{PasteboardType::Html, bytesFromString("<b>x</b>")},
                               {PasteboardType::String, bytesFromString("old")}}};
    const PasteboardItem png{{{PasteboardType::Png, bytesFromString("png")}}};
    // Only the first item's string payload is replaced: "old" becomes "new text". Its Html stays
    // first and its type count stays two, and the two PNG items are written back unchanged.
    ASSERT_TRUE(io.writeClipToPasteboard({html, png, png}, "new text"));
    auto items = pasteboard.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].payloadByType.size(), 2u);
    EXPECT_EQ(items[0].payloadByType[0].first, PasteboardType::Html);
    EXPECT_EQ(*items[0].dataForType(PasteboardType::String), bytesFromString("new text"));
    EXPECT_EQ(items[1], png);
    EXPECT_EQ(items[2], png);
}

TEST(PasteboardIO, WriteClipCases) {
    const PasteboardItem png{{{PasteboardType::Png, bytesFromString("png")}}};
    struct Case {
        const char* name;
        std::vector<PasteboardItem> items;
        std::string text;
        std::vector<PasteboardItem> expected;
    };
    // An empty text adds no string. With no items, the text alone becomes one string item. With
    // neither, the write still succeeds and leaves the pasteboard empty.
    const std::vector<Case> cases = {
        {"items and an empty text: no string is added", {png}, "", {png}},
        {"no items: the text alone",
         {},
         "plain",
         {PasteboardItem{{{PasteboardType::String, bytesFromString("plain")}}}}},
        {"neither: the pasteboard is left empty", {}, "", {}},
    };
    for (const auto& c : cases) {
        SimPasteboard pasteboard;
        // The clipboard holds "before" first, so each expected list also proves that the write
        // replaced the old content rather than adding to it.
        pasteboard.simulateCopyString("before");
        PasteboardIO io(pasteboard);
        ASSERT_TRUE(io.writeClipToPasteboard(c.items, c.text)) << c.name;
        EXPECT_EQ(pasteboard.items(), c.expected) << c.name;
        // One write replaces the content: no clear before it that a refused write would leave behind.
        ASSERT_EQ(pasteboard.writes().size(), 1u) << c.name;
        EXPECT_EQ(pasteboard.writes().front().items, c.expected) << c.name;

        // Refused, the same write leaves the clipboard as it was and says why.
        SimPasteboard refusing;
        refusing.simulateCopyString("before");
        refusing.refuseWrites("held by another client");
        // The change count is taken before the attempt, so that an equal count afterwards proves
        // the refused write bumped nothing.
        const auto count = refusing.changeCount();
        PasteboardIO refused(refusing);
        const auto result = refused.writeClipToPasteboard(c.items, c.text);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.whyNot(), "held by another client") << c.name;
        EXPECT_EQ(refusing.string(), "before") << c.name;
        EXPECT_EQ(refusing.changeCount(), count) << c.name;
    }
}

// In every case, the first item's string payload must share the clip's SharedText buffer. That
// holds when no string was there, when an equal copy sat in another buffer, and when the same
// buffer was already present.
TEST(PasteboardIO, AClipsTextIsWrittenFromItsOwnBuffer) {
    const SharedText text("the clip's text");
    const PasteboardItem html{{{PasteboardType::Html, bytesFromString("<b>x</b>")}}};
    const PasteboardItem alreadyText{{{PasteboardType::String, SharedBytes(text)}}};
    const PasteboardItem otherText{{{PasteboardType::String, bytesFromString("the clip's text")}}};
    struct Case {
        const char* name;
        std::vector<PasteboardItem> items;
    };
    const Case cases[] = {
        {"items without a plain text", {html}},
        {"the payload's plain text is the clip's text", {alreadyText}},
        {"the payload holds another copy", {otherText}},
        {"no items", {}},
    };
    for (const auto& c : cases) {
        SimPasteboard pasteboard;
        PasteboardIO io(pasteboard);
        ASSERT_TRUE(io.writeClipToPasteboard(c.items, text)) << c.name;
        const auto items = pasteboard.items();
        // Even with no items the text produces an item, so items[0] always exists here.
        ASSERT_FALSE(items.empty()) << c.name;
        const SharedBytes* plain = items[0].dataForType(PasteboardType::String);
        ASSERT_NE(plain, nullptr) << c.name;
        EXPECT_TRUE(plain->isTextOf(text)) << c.name;
    }
}

TEST(PasteboardIO, CurrentStringsTrimOrNot) {
    struct Case {
        std::optional<std::string> onPasteboard;
        std::optional<std::string> plain;
        std::optional<std::string> trimmed;
    };
    // The plain read keeps whitespace as copied, and the trimmed read strips it. A whitespace-only
    // text trims to nothing and gives nullopt. An empty string counts as no text for both reads,
    // just like an empty clipboard.
    const Case cases[] = {
        {"  a b \n", "  a b \n", "a b"},
        {"   \n\t", "   \n\t", std::nullopt},
        {"", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SimPasteboard pasteboard;
        if (c.onPasteboard) pasteboard.simulateCopyString(*c.onPasteboard);
        PasteboardIO io(pasteboard);
        EXPECT_EQ(io.currentPasteboardString(), c.plain);
        EXPECT_EQ(io.currentPasteboardTrimmedString(), c.trimmed);
    }
}

// The plain paste's read says why it found nothing, and reads again while the owner changes under it.
TEST(PasteboardIO, TheTextForAPasteSaysWhyThereIsNone) {
    struct Case {
        const char* name;
        std::function<void(SimPasteboard&)> arrange;
        std::optional<std::string> text;
        std::string whyNot;
    };
    // whyNot is empty only when a text is returned. A concealed copy gives no text, even though a
    // string is present. A single failed snapshot, or String data sent late, ends the read with a
    // timing reason; no retry turns these into text.
    const Case cases[] = {
        {"text", [](SimPasteboard& p) { p.simulateCopyString("  words \n"); }, "  words \n", ""},
        {"empty", [](SimPasteboard& p) { p.clearContents(); }, std::nullopt, "the clipboard holds no text"},
        {"concealed", [](SimPasteboard& p) { p.simulateCopyString("secret", true); }, std::nullopt,
         "the clipboard holds a concealed copy"},
        {"no answer", [](SimPasteboard& p) { p.failNextSnapshots(1); }, std::nullopt,
         "the clipboard's owner did not answer in time"},
        {"late text",
         [](SimPasteboard& p) {
             p.simulateCopyString("late");
             p.lateDataInNextSnapshot(PasteboardType::String);
         },
         std::nullopt, "the clipboard's owner did not send its text/plain;charset=utf-8 in time"},
        {"changed once, then read again",
         [](SimPasteboard& p) {
             p.simulateCopyString("first");
             // The owner replaces the copy while the first snapshot is taken. The read sees the
             // change and reads again, so it returns "second" with no reason.
             p.duringNextSnapshot([&p] { p.simulateCopyString("second"); });
         },
         "second", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimPasteboard pasteboard;
        // Every case starts from "before" so that each arrange step acts on a clipboard that is
        // not empty. For example, clearContents really removes a text.
        pasteboard.simulateCopyString("before");
        c.arrange(pasteboard);
        PasteboardIO io(pasteboard);
        const auto read = io.readPasteboardTextForPaste();
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.whyNot, c.whyNot);
    }
}

// The first item carries no data at all, yet it is still counted, giving two items. Neither item
// holds PNG data, so no PNG is captured.
TEST(PasteboardIO, ItemsWithoutDataStillCount) {
    SimPasteboard pasteboard;
    pasteboard.simulateCopy(
        {PasteboardItem{}, PasteboardItem{{{PasteboardType::String, bytesFromString("x")}}}});
    PasteboardIO io(pasteboard);
    EXPECT_EQ(io.capturePasteboardItems().size(), 2u);
    EXPECT_FALSE(capturePasteboardPNGData(io.capturePasteboardItems()));
}

}  // namespace
}  // namespace corvane

// The custom panel's submenu bubbles in the running corvane, with a target window of another process in
// front: the pointer on a clip row opens its bubble beside the row, resting on the next row switches to
// that row's bubble, a row near the right edge opens its bubble on the left, "Paste and keep clipboard"
// in the strip pastes and leaves the clipboard as it was, a paste option in a second-level bubble (a
// smart folder's clip) runs, and Right then Return on the keyboard pastes from the bubble.
#include <gtest/gtest.h>

#include <QProcess>
#include <optional>
#include <string>

#include "base/files.h"
#include "corvane_session.h"
#include "custom_panel_session.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::typeKey;
using testing::waitUntil;

QString clipboardString() {
    return testing::programOutput("xclip", {"-o", "-selection", "clipboard"});
}

std::optional<QRect> panel() {
    const auto found = testing::corvaneWindowsOfWidth(420);
    return found.empty() ? std::nullopt : std::optional<QRect>(found.front());
}

std::vector<QRect> bubbles() {
    return testing::corvaneWindowsOfWidth(372);
}

// The first bubble on screen; an empty rectangle when none is.
QRect firstBubble() {
    const std::vector<QRect> shown = bubbles();
    return shown.empty() ? QRect() : shown.front();
}

// The bubble whose arrow is at `rowMidY`: centred on the row unless the screen's edge moved it. Its
// frame goes to `found` when given, as it was when seen.
bool bubbleAtRow(int rowMidY, QRect* found = nullptr) {
    for (const QRect& bubble : bubbles()) {
        if (std::abs(bubble.top() + bubble.height() / 2 - rowMidY) > 1) continue;
        if (found != nullptr) *found = bubble;
        return true;
    }
    return false;
}

// Moves the pointer onto a point in two steps, so that the row under it sees it arrive.
bool hover(QPoint at) {
    return testing::movePointer(at - QPoint(2, 1)) && testing::movePointer(at);
}

// In a clip's bubble the strip of paste options comes after the clip's header row and its one-line
// preview card, 8 below the bubble's top; a text clip has three options, the third "Paste and keep
// clipboard".
QPoint keepClipboardButton(const QRect& bubble) {
    return {bubble.left() + 12 + 5 + 2 * (338 / 3 + 6) + 338 / 6, bubble.top() + 8 + 23 + 58 + 40};
}

TEST(CustomSubmenuEndToEnd, BubblesOpenBesideTheirRowsSwitchAndRunWhatTheyHold) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(
        testing::startWithCustomPanel(session, {"https://example.com/docs", "alpha one", "beta two"}));
    HelperWindow helper(HelperWindowOptions("submenu target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    std::optional<QRect> shown;
    // Whether the panel opened at `at`; the steps after it measure from `shown`.
    const auto open = [&](QPoint at) {
        return testing::movePointer(at) && typeKey("super+shift+v") &&
               waitUntil([&] { return (shown = panel()).has_value(); });
    };
    const auto closeAll = [&] {
        ASSERT_TRUE(typeKey("Escape"));
        ASSERT_TRUE(waitUntil([] { return !panel() && bubbles().empty(); }));
    };
    // Rows of the first column: the search row (38) and its divider (1), the "Recent clips" header (23),
    // then the clips newest first (24 each), a row to save the clipboard, a separator, the "Smart
    // folders" header and the links folder.
    const auto rowMid = [&](int clip) { return shown->top() + 39 + 23 + 24 * clip + 12; };
    const int linksFolderRow = 3 + 1;  // in clip rows: after the three clips and the save row
    const auto linksMid = [&] { return shown->top() + 39 + 23 + 24 * linksFolderRow + 9 + 23 + 12; };

    // The pointer on the first clip row opens its bubble beside the panel, centred on the row.
    ASSERT_TRUE(open({300, 200}));
    ASSERT_TRUE(hover({shown->left() + 150, rowMid(0)}));
    QRect seen;
    ASSERT_TRUE(waitUntil([&] { return bubbleAtRow(rowMid(0), &seen); }));
    EXPECT_EQ(seen.left(), shown->right() + 1 - 1) << "overlaps the panel by one point";

    // Moving on to rest on the next row switches to its bubble.
    ASSERT_TRUE(
        testing::xdotool({"mousemove", QString::number(shown->left() + 300), QString::number(rowMid(1))}));
    ASSERT_TRUE(hover({shown->left() + 302, rowMid(1)}));
    // The switch moves the one bubble and lays it out anew: it is done once that bubble alone is shown,
    // beside the new row.
    ASSERT_TRUE(waitUntil([&] { return bubbleAtRow(rowMid(1)) && bubbles().size() == 1u; }))
        << bubbles().size() << " bubbles";

    // "Paste and keep clipboard" in the strip pastes the second clip and leaves the clipboard alone.
    ASSERT_TRUE(testing::clickAt(keepClipboardButton(firstBubble())));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "alpha one"; })) << helper.text();
    EXPECT_TRUE(waitUntil([] { return !panel(); }));
    EXPECT_TRUE(waitUntil([] { return clipboardString() == "beta two"; })) << clipboardString().toStdString();

    // A second-level bubble: the links folder, its clip, then that clip's paste option.
    ASSERT_TRUE(open({300, 200}));
    ASSERT_TRUE(hover({shown->left() + 150, linksMid()}));
    ASSERT_TRUE(waitUntil([&] { return bubbleAtRow(linksMid()); }));
    const QRect folder = firstBubble();
    // Into the folder's bubble along its only row, a clip row 24 high below 8 of padding.
    const int clipRowMid = folder.top() + 8 + 12;
    for (int x = shown->right() - 40; x < folder.left() + 200; x += 40)
        ASSERT_TRUE(testing::movePointer({x, linksMid()}));
    ASSERT_TRUE(hover({folder.left() + 200, clipRowMid}));
    ASSERT_TRUE(waitUntil([&] { return bubbles().size() == 2; }));
    std::optional<QRect> clipBubble;
    for (const QRect& b : bubbles())
        if (b != folder) clipBubble = b;
    ASSERT_TRUE(clipBubble);
    // Across the folder's bubble to the clip's, on its row's height, then down onto the strip.
    for (int x = folder.left() + 240; x < clipBubble->left() + 60; x += 40)
        ASSERT_TRUE(testing::movePointer({x, clipRowMid}));
    ASSERT_TRUE(testing::clickAt(keepClipboardButton(*clipBubble)));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "alpha onehttps://example.com/docs"; }))
        << helper.text();
    EXPECT_TRUE(waitUntil([] { return !panel() && bubbles().empty(); }));
    EXPECT_TRUE(waitUntil([] { return clipboardString() == "beta two"; })) << clipboardString().toStdString();

    // The keyboard: Down selects the first clip, Right opens its bubble with the preview card selected,
    // Return pastes it.
    ASSERT_TRUE(open({300, 200}));
    ASSERT_TRUE(typeKey("Down"));
    ASSERT_TRUE(typeKey("Right"));
    ASSERT_TRUE(waitUntil([&] { return bubbleAtRow(rowMid(0)); }));
    ASSERT_TRUE(typeKey("Return"));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "alpha onehttps://example.com/docsbeta two"; }))
        << helper.text();
    EXPECT_TRUE(waitUntil([] { return !panel() && bubbles().empty(); }));

    // Near the right edge of the screen the bubble opens on the left of its row.
    ASSERT_TRUE(open({1270, 200}));
    ASSERT_TRUE(hover({shown->left() + 150, rowMid(0)}));
    ASSERT_TRUE(waitUntil([&] { return bubbleAtRow(rowMid(0), &seen); }));
    EXPECT_EQ(seen.right(), shown->left() + 1 - 1);
    closeAll();
    EXPECT_EQ(session.terminate(), 0);
}

// The one bubble window of the column takes each bubble's height: after the bubble of a tall clip, a
// short clip's bubble is as high as when it was opened first.
TEST(CustomSubmenuEndToEnd, ABubbleAfterATallerOneIsAsHighAsWhenOpenedFirst) {
    testing::ensureQApplication();
    CorvaneSession session;
    std::string tall;
    for (int line = 1; line <= 30; ++line)
        tall += (line > 1 ? "\n" : "") + std::string("line ") + std::to_string(line) + " of a long clip";
    // Ten older clips make the panel, and with it the room a bubble may take, high enough for the tall
    // clip's bubble.
    std::vector<std::string> clips;
    for (int i = 0; i < 10; ++i) clips.push_back("older clip " + std::to_string(i));
    clips.push_back(tall);
    clips.push_back("short clip");
    ASSERT_TRUE(testing::startWithCustomPanel(session, clips));
    std::optional<QRect> shown;
    ASSERT_TRUE(testing::movePointer({300, 200}) && typeKey("super+shift+v") &&
                waitUntil([&] { return (shown = panel()).has_value(); }));
    // The clips newest first under the "Recent clips" header: the short one, then the tall one.
    const auto rowMid = [&](int clip) { return shown->top() + 39 + 23 + 24 * clip + 12; };
    const auto restOn = [&](int clip) {
        return testing::xdotool(
                   {"mousemove", QString::number(shown->left() + 300), QString::number(rowMid(clip))}) &&
               hover({shown->left() + 302, rowMid(clip)});
    };

    // A clip's bubble holds its preview card and the strip of paste options, far above the 44 of an
    // empty one; the window is read once the server has its final size and place.
    ASSERT_TRUE(hover({shown->left() + 150, rowMid(0)}));
    ASSERT_TRUE(waitUntil([&] { return bubbleAtRow(rowMid(0)) && firstBubble().height() > 150; }));
    const int firstHeight = firstBubble().height();
    ASSERT_TRUE(restOn(1));
    EXPECT_TRUE(waitUntil([&] {
        return bubbleAtRow(rowMid(1)) && firstBubble().height() > firstHeight + 60;
    })) << firstBubble().height()
        << " for the tall clip";
    ASSERT_TRUE(restOn(0));
    EXPECT_TRUE(waitUntil([&] { return bubbleAtRow(rowMid(0)) && firstBubble().height() == firstHeight; }))
        << firstBubble().height() << " instead of " << firstHeight;
    ASSERT_EQ(bubbles().size(), 1u);
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_TRUE(waitUntil([] { return !panel() && bubbles().empty(); }));
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane

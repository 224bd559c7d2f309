// The translation panel and the translated-text row laid out by Qt (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include "paste/translated_row_view.h"
#include "paste/views/qt_translate_panel.h"
#include "platform/desktop/qt_menu_item_view.h"
#include "platform/desktop/qt_menu_item_views.h"

namespace corvane {
namespace {

// Qt widgets need a QApplication, so one is created once for the suite and kept alive; an instance
// made earlier in the process is reused.
struct PanelViews : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "translate_panel_views_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

// Builds count lines of the form "Line i", each ending in a newline, so the text grows one line
// per count.
std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(PanelViews, LayoutRules) {
    struct Case {
        double textHeight;
        TranslatePanelLayout expected;
    };
    // With a header of 20, a text height of 10.2 is raised to 22 and 300.4 rounded up to 301. The
    // visible height is at least 44 and at most 560, and 560 itself does not scroll while 9000
    // does. The width is 440, and the panel height is the visible height plus the header, 8 and
    // 28, capped at 640: 560 + 60 + 8 + 28 = 656 becomes 640 in the last case.
    const Case cases[] = {
        {10.2, {22, 44, false, 440, 44 + 20 + 8 + 28}},
        {300.4, {301, 301, false, 440, 301 + 20 + 8 + 28}},
        {560, {560, 560, false, 440, 560 + 20 + 8 + 28}},
        {9000, {9000, 560, true, 440, 560 + 20 + 8 + 28}},
        {9000, {9000, 560, true, 440, 640}},  // with a header of 60 points (below)
    };
    // The last case needs a header of 60, so it is left out of this loop and checked on its own
    // below.
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i)
        EXPECT_EQ(translatePanelLayout(cases[i].textHeight, 200, 20), cases[i].expected)
            << cases[i].textHeight;
    EXPECT_EQ(translatePanelLayout(9000, 200, 60), cases[std::size(cases) - 1].expected);
    // With no text and no header the sum would be 44 + 0 + 8 + 28 = 80, yet the height still comes
    // to 86, the smallest panel the next test expects.
    EXPECT_EQ(translatePanelLayout(0, 0, 0).height, 86);
}

TEST_F(PanelViews, AOneWordResultGivesAtLeastTheSmallestPanel) {
    QtTranslatePanel panel(false);
    const PanelSize size = panel.setContent({"Corvane Translate", "→ Spanish", "Hola"});
    EXPECT_GE(size.width, 320);
    EXPECT_GE(size.height, 86);
    EXPECT_FALSE(panel.showsScroller());
    // The window is resized to the size that setContent returns.
    EXPECT_EQ(panel.window()->width(), static_cast<int>(size.width));
}

TEST_F(PanelViews, ALongResultScrollsInsideTheTallestPanel) {
    QtTranslatePanel panel(true);
    const PanelSize size = panel.setContent({"Corvane Translate", "→ Spanish", lines(600)});
    // The text area is at its tallest and scrolls; the panel never grows past its maximum.
    EXPECT_EQ(panel.layout().visibleHeight, 560);
    EXPECT_LE(size.height, 640);
    EXPECT_GT(size.height, 560);
    EXPECT_TRUE(panel.showsScroller());
    // Placing it keeps the size; the frame reads back as it was set.
    panel.setFrame({{100, 50}, size});
    EXPECT_EQ(panel.frame(), (PanelFrame{{100, 50}, size}));
    // Setting the frame alone does not show the panel.
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PanelViews, ALongResultWrapsWithinWhatTheScrollBarLeaves) {
    // Full lines of words, many more than the tallest text area holds.
    std::string text;
    for (int i = 0; i < 400; ++i) text += "mañana vamos a comprar pan y leche en la tienda de la esquina ";
    QtTranslatePanel panel(false);
    panel.setContent({"Corvane Translate", "→ Spanish", text});
    ASSERT_TRUE(panel.showsScroller());
    // The panel is shown and events processed so Qt lays out the scroll bar and viewport before
    // they are measured.
    panel.orderFront();
    QApplication::processEvents();
    auto* scroll = static_cast<QScrollArea*>(panel.scrollArea());
    const QWidget* body = panel.textView();
    const QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GT(bar->width(), 0);
    // The text ends where the scroll bar begins, and the text area holds all of its height.
    EXPECT_LE(body->width(), scroll->viewport()->width());
    // In the scroll area's coordinates, the text's right edge must not pass the bar's left edge,
    // so no words lie under the bar.
    EXPECT_LE(body->mapTo(scroll, QPoint(body->width(), 0)).x(), bar->mapTo(scroll, QPoint(0, 0)).x());
    // The text view is as tall as the whole laid-out text, so every line can be scrolled to
    // instead of being clipped.
    EXPECT_EQ(panel.layout().documentHeight, body->height());
    panel.orderOut();
}

TEST_F(PanelViews, TheTranslatedRowIsAsHighAsItsWrappedText) {
    QtMenuItemViewFactory factory;
    for (int count : {1, 5}) {
        std::string text = lines(count);
        // Drops the final newline so the text has no empty trailing line to add height.
        text.pop_back();
        std::string clicked;
        auto view =
            translatedClipboardMenuItemView(factory, text, [&](const std::string& t) { clicked = t; });
        QWidget parent;
        QWidget* row = static_cast<QtMenuItemView&>(*view).createWidget(&parent);
        // Wrapping is measured at 384 wide, the width the row's text is expected to wrap within.
        const double textHeight = wrappedTextHeight(text, 384);
        EXPECT_EQ(row->width(), 420);
        // The row is the wrapped height rounded up plus 20, never below 26: one line stays near
        // the floor, and five lines grow past it.
        EXPECT_EQ(row->height(), static_cast<int>(std::max(std::ceil(textHeight) + 20, 26.0))) << count;
        if (count == 5) {
            // The five-line row must exceed 4 × 14 + 20 = 76, so its height follows the wrapped
            // lines and does not stay fixed.
            EXPECT_GT(row->height(), 4 * 14 + 20);
        }
    }
}

}  // namespace
}  // namespace corvane

// The append confirmation laid out by Qt (offscreen): the joined text in at most three lines with its
// middle left out, a fitting height that the logic's bounds hold, and a window that takes no input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <string>

#include "../../support/varied_words.h"
#include "paste/append_copy_confirmation.h"
#include "paste/views/qt_append_copy_hud.h"

namespace corvane {
namespace {

using testing::variedWords;

struct AppendCopyHudViews : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "append_copy_hud_views_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(AppendCopyHudViews, ALongTextKeepsItsStartAndEndAroundAnEllipsis) {
    QtAppendCopyHud hud(false);
    const double shortHeight = hud.setText("first part second part");
    EXPECT_EQ(hud.shownText(), "first part second part");
    EXPECT_GE(AppendCopyConfirmation::clampedHeight(shortHeight), AppendCopyConfirmation::kMinHeight);

    std::string longText = "START";
    for (int i = 0; i < 200; ++i) longText += " word" + std::to_string(i);
    longText += " END";
    const double longHeight = hud.setText(longText);
    const std::string shown = hud.shownText();
    EXPECT_NE(shown.find("…"), std::string::npos);
    EXPECT_EQ(shown.rfind("START", 0), 0u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "END");
    EXPECT_LT(shown.size(), longText.size());
    // Three lines at most, and only whole ones: taller than one line, never past the bounds, and the
    // last line shown ends inside the panel, above its bottom inset.
    EXPECT_GT(longHeight, shortHeight);
    EXPECT_LE(longHeight, AppendCopyConfirmation::kMaxHeight);
    hud.setFrame(
        {{100, 100}, {AppendCopyConfirmation::kWidth, AppendCopyConfirmation::clampedHeight(longHeight)}});
    hud.window()->show();
    QApplication::processEvents();
    const auto labels = hud.window()->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    QLabel* text = labels.back();
    const int textBottom = text->mapTo(hud.window(), QPoint(0, text->heightForWidth(text->width()))).y();
    EXPECT_LE(textBottom, hud.window()->height() - QtAppendCopyHud::kVerticalInset + 1)
        << "text " << text->heightForWidth(text->width()) << " in a window " << hud.window()->height();
    hud.window()->hide();
}

// The elision reads a bounded head and tail only: a megabyte of words shows its start and end as a short
// text does, with whole characters on both sides, in about the time a few kilobytes take.
TEST_F(AppendCopyHudViews, AHugeTextIsElidedFromItsHeadAndTailAtTheCostOfAShortOne) {
    QtAppendCopyHud hud(false);
    const auto timed = [&](const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        const double height = hud.setText(text);
        EXPECT_LE(height, AppendCopyConfirmation::kMaxHeight);
        return std::chrono::steady_clock::now() - start;
    };
    // Warm the font caches, then the same kind of text, small and huge.
    timed(variedWords(8 * 1024, "WARM", "UP"));
    const auto small = timed(variedWords(8 * 1024, "START", "END"));
    const auto large = timed(variedWords(1024 * 1024, "START", "END"));
    const std::string shown = hud.shownText();
    EXPECT_EQ(shown.rfind("START", 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "END") << shown;
    EXPECT_NE(shown.find("…"), std::string::npos);
    EXPECT_LT(shown.size(), 1024u);
    EXPECT_EQ(QString::fromStdString(shown).toStdString(), shown);  // whole characters: valid UTF-8
    // A bound only a runaway breaks (the whole megabyte laid out takes hundreds of times as long): ten
    // times the short text's time, which the huge one takes too (bench_append_copy_hud measures both).
    EXPECT_LT(large, small * 10 + std::chrono::milliseconds(200))
        << std::chrono::duration<double>(large).count() << " s against "
        << std::chrono::duration<double>(small).count() << " s";

    // A huge text without a break point still shows both of its ends around the ellipsis.
    hud.setText("A" + std::string(1024 * 1024, 'x') + "Z");
    const std::string unbroken = hud.shownText();
    EXPECT_EQ(unbroken.front(), 'A');
    EXPECT_EQ(unbroken.back(), 'Z');
    EXPECT_NE(unbroken.find("…"), std::string::npos);
    EXPECT_LE(unbroken.size(), 2 * QtAppendCopyHud::kElisionSpanBytes + 3);
}

TEST_F(AppendCopyHudViews, TheWindowNeverTakesFocusOrClicks) {
    QtAppendCopyHud hud(true);
    const Qt::WindowFlags flags = hud.window()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(hud.window()->testAttribute(Qt::WA_ShowWithoutActivating));
    hud.setFrame({{100, 100}, {410, 88}});
    EXPECT_EQ(hud.window()->size(), QSize(410, 88));
}

}  // namespace
}  // namespace corvane

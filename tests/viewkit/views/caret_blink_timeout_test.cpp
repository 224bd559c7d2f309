#include "viewkit/caret_blink_timeout.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::click;
using testing::pressKey;

// Runs the event loop until `condition` holds; false after 5 s.
template <class Condition>
bool runUntil(Condition condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A focused field left alone stops blinking (the caret stays, steady), and each kind of input sets it
// blinking again with the desktop's own flash time; the desktop's flash time is back once the time-out
// is gone.
TEST(CaretBlinkTimeout, AnIdleCaretStopsBlinkingUntilTheNextInput) {
    app();
    auto* hints = QGuiApplication::styleHints();
    hints->setCursorFlashTime(1000);
    {
        CaretBlinkTimeout timeout(50);
        QLineEdit field;
        field.show();
        field.setFocus();
        const std::function<void()> inputs[] = {
            [&] { pressKey(&field, Qt::Key_A, Qt::NoModifier, "a"); },
            [&] { click(&field); },
        };
        for (const auto& input : inputs) {
            ASSERT_TRUE(runUntil([&] { return !timeout.isBlinking(); }));
            EXPECT_EQ(hints->cursorFlashTime(), 0);
            input();
            EXPECT_TRUE(timeout.isBlinking());
            EXPECT_EQ(hints->cursorFlashTime(), 1000);
        }
        ASSERT_TRUE(runUntil([&] { return !timeout.isBlinking(); }));
    }
    EXPECT_EQ(hints->cursorFlashTime(), 1000);
}

}  // namespace
}  // namespace corvane

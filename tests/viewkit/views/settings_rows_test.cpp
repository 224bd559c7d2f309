/*
 * Tests the switch row and the stepper row by sending them key presses and checking what reaches
 * the bound value. Each test builds a PageValue and binds it to a row through binding(). The
 * assertions read its calls as the list of values handed to the setter and its state as the value
 * it kept. Its second constructor argument, when false, has the setter refuse the value, so these
 * tests check that a row springs back when its setter refuses.
 */
#include "viewkit/settings_rows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdlib>
#include <string>
#include <vector>

#include "page_value.h"
#include "texts/catalogue.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::PageValue;
using testing::pressKey;

class SettingsRowsTest : public ::testing::Test {
  protected:
    // Runs before each test and ahead of any widget construction, since every test builds widgets.
    void SetUp() override { app(); }
};

TEST_F(SettingsRowsTest, SwitchRowKeepsAnAcceptedFlipAndSpringsBackFromARefusedOne) {
    // Both outcomes run the same steps. The setter always sees true exactly once, but the switch
    // stays checked only when the flip is accepted.
    for (bool accept : {true, false}) {
        PageValue<bool> value(false, accept);
        GeneralSettingRow row("Start at login", "", AppThemePreset::system, value.binding());
        ASSERT_FALSE(row.toggle()->isChecked());
        row.show();
        // The row is shown and its toggle focused, so the key press arrives as real keyboard input
        // would.
        row.toggle()->setFocus();
        // Space toggles the switch, as a click does.
        pressKey(row.toggle(), Qt::Key_Space, Qt::NoModifier, " ");
        EXPECT_EQ(value.calls, std::vector<bool>{true});
        EXPECT_EQ(row.toggle()->isChecked(), accept);
        EXPECT_EQ(value.state, accept);
        // The accessible name is the row's title, so the switch is announced by its label.
        EXPECT_EQ(row.toggle()->accessibleName(), "Start at login");
    }
}

TEST_F(SettingsRowsTest, SwitchRowShowsTheBadgeOnlyWhenAsked) {
    PageValue<bool> value(true);
    GeneralSettingRow plain("A", "B", AppThemePreset::coffee, value.binding());
    GeneralSettingRow badged("A", "B", AppThemePreset::coffee, value.binding(), texts::settingsBetaBadge());
    // The badge is found by its object name, so a plain row must have no child under that name.
    EXPECT_EQ(plain.findChild<QLabel*>("betaBadge"), nullptr);
    ASSERT_NE(badged.findChild<QLabel*>("betaBadge"), nullptr);
    EXPECT_EQ(badged.findChild<QLabel*>("betaBadge")->text(), "Beta");
    // The badge does not affect the bound state, so the initial true still shows as checked.
    EXPECT_TRUE(plain.toggle()->isChecked());
}

TEST_F(SettingsRowsTest, StepperStopsAtBothBoundsOfItsRange) {
    struct Case {
        std::int64_t minimum, maximum, start;
        int key;
        int presses;
        std::int64_t expected;
    };
    // Worked cases: 3 pressed Down five times goes 3→2→1, and the last three presses hold at 1.
    // The last case goes 5→1 in exactly four presses, reaching the bound with no extra press.
    const Case cases[] = {
        {1, 20, 3, Qt::Key_Down, 5, 1}, {1, 20, 18, Qt::Key_Up, 5, 20}, {1, 50, 5, Qt::Key_Down, 9, 1},
        {1, 50, 48, Qt::Key_Up, 9, 50}, {1, 50, 5, Qt::Key_Down, 4, 1},
    };
    for (const Case& c : cases) {
        PageValue<std::int64_t> value(c.start);
        GeneralStepperRow row("Limit", "", AppThemePreset::system, value.binding(), c.minimum, c.maximum);
        row.show();
        for (int i = 0; i < c.presses; ++i) pressKey(row.stepper(), c.key);
        EXPECT_EQ(value.state, c.expected) << c.start << " " << c.presses;
        EXPECT_EQ(row.stepper()->value(), c.expected);
        // Every step is one committed value, and none lies outside the range.
        ASSERT_FALSE(value.calls.empty());
        for (std::int64_t committed : value.calls) {
            EXPECT_GE(committed, c.minimum);
            EXPECT_LE(committed, c.maximum);
        }
        // The first committed value lies one step from the start, so a press never jumps.
        EXPECT_EQ(std::abs(value.calls.front() - c.start), 1);
    }
}

TEST_F(SettingsRowsTest, ARefusedStepSpringsBack) {
    PageValue<std::int64_t> value(5, false);
    GeneralStepperRow row("Limit", "", AppThemePreset::system, value.binding(), 1, 50);
    row.show();
    pressKey(row.stepper(), Qt::Key_Up);
    // The setter saw 6, but after the refusal the stepper shows 5 again.
    EXPECT_EQ(value.calls, std::vector<std::int64_t>{6});
    EXPECT_EQ(row.stepper()->value(), 5);
}

// A number typed over the shown one is stored once, when the field is left, whichever way it is left;
// clamped to the range as the arrows are, and text that is no number gives way to the stored value.
TEST_F(SettingsRowsTest, ATypedNumberIsStoredWhenTheFieldIsLeft) {
    enum class Leave { tab, returnKey, focusElsewhere };
    struct Case {
        const char* typed;
        Leave leave;
        std::vector<std::int64_t> stored;  // the values handed to the setter
        const char* shown;
    };
    // "300" is clamped to 50 and "0" to 1. "abc" and "" store nothing and show 20 again. Typing
    // "20" matches the stored value, so nothing is committed.
    const Case cases[] = {
        {"30", Leave::tab, {30}, "30"},
        {"30", Leave::returnKey, {30}, "30"},
        {"30", Leave::focusElsewhere, {30}, "30"},
        {"300", Leave::returnKey, {50}, "50"},
        {"0", Leave::tab, {1}, "1"},
        {"abc", Leave::tab, {}, "20"},
        {"abc", Leave::returnKey, {}, "20"},
        {"", Leave::focusElsewhere, {}, "20"},
        {"20", Leave::returnKey, {}, "20"},
    };
    for (const Case& c : cases) {
        // Leave prints as its enumerator index, since it has no text form.
        SCOPED_TRACE(std::string(c.typed) + " left by " + std::to_string(static_cast<int>(c.leave)));
        PageValue<std::int64_t> value(20);
        // The extra line edit gives focus somewhere to go for tab and for focusElsewhere.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* row = new GeneralStepperRow("Limit", "", AppThemePreset::system, value.binding(), 1, 50);
        auto* next = new QLineEdit;
        layout->addWidget(row);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        QLineEdit* field = row->stepper()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        row->stepper()->setFocus();
        // Focus arrives only after activation is processed, so the test waits for it.
        ASSERT_TRUE(testing::processUntil([&] { return QApplication::focusWidget() != nullptr; }));
        QWidget* focused = QApplication::focusWidget();
        // The stepper may hand its focus to its inner line edit, and either is accepted.
        ASSERT_TRUE(focused == row->stepper() || focused == field);
        // Typed over the shown value, as after a click that selected it.
        row->stepper()->selectAll();
        pressKey(focused, Qt::Key_Backspace);
        for (const QChar ch : QString::fromUtf8(c.typed)) pressKey(focused, 0, Qt::NoModifier, QString(ch));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.typed)) << "what is typed stands in the field";
        EXPECT_TRUE(value.calls.empty()) << "nothing is stored digit by digit";
        switch (c.leave) {
            case Leave::tab:
                pressKey(focused, Qt::Key_Tab);
                break;
            case Leave::returnKey:
                pressKey(focused, Qt::Key_Return);
                break;
            case Leave::focusElsewhere:
                next->setFocus();
                break;
        }
        // When no store is expected the condition holds at once, and processEvents then flushes
        // events so a late, unexpected commit still fails.
        ASSERT_TRUE(testing::processUntil([&] { return !value.calls.empty() || c.stored.empty(); }));
        QApplication::processEvents();
        EXPECT_EQ(value.calls, c.stored);
        EXPECT_EQ(row->stepper()->value(), c.stored.empty() ? 20 : c.stored.back());
        EXPECT_EQ(field->text().toStdString(), c.shown);
        // Return commits but keeps focus in the field, so only the other two ways move focus to
        // the next field.
        if (c.leave != Leave::returnKey) {
            EXPECT_EQ(QApplication::focusWidget(), next);
        }
        // The arrows go on from the stored value.
        value.calls.clear();
        // Steps away from the bound so the step is never blocked: a shown 1 expects 2, and a shown
        // 30 expects 29.
        const std::int64_t shown = std::stoll(c.shown);
        if (shown > 1) {
            row->stepper()->stepDown();
        } else {
            row->stepper()->stepUp();
        }
        EXPECT_EQ(value.calls, std::vector<std::int64_t>{shown > 1 ? shown - 1 : shown + 1});
    }
}

// Going from 9 to 10 adds a digit. The stepper's width and right edge must stay put, its width
// must be at least 28, and its text must stay right-aligned.
TEST_F(SettingsRowsTest, StepperKeepsItsWidthFromOneDigitToTwo) {
    PageValue<std::int64_t> value(9);
    GeneralStepperRow row("Limit", "", AppThemePreset::system, value.binding(), 1, 20);
    row.show();
    row.adjustSize();
    const int before = row.stepper()->width();
    const int rowBefore = row.stepper()->geometry().right();
    pressKey(row.stepper(), Qt::Key_Up);
    ASSERT_EQ(row.stepper()->value(), 10);
    row.adjustSize();
    EXPECT_EQ(row.stepper()->width(), before);
    EXPECT_EQ(row.stepper()->geometry().right(), rowBefore);
    EXPECT_GE(row.stepper()->width(), 28);
    EXPECT_TRUE(row.stepper()->alignment() & Qt::AlignRight);
}

}  // namespace
}  // namespace corvane

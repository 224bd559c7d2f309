#include "settings/views/general_setting_rows.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <memory>
#include <vector>

#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::click;
using testing::pressKey;

// A page's copy of one value, edited by the commit rule against a callback that answers `accept`.
template <class T>
struct PageValue {
    explicit PageValue(T initial, bool accepting = true) : state(std::move(initial)), accept(accepting) {}
    T state;
    bool accept;
    std::vector<T> calls;

    SettingBinding<T> binding(const std::function<void()>& changed = {}) {
        return {[this] { return state; },
                [this, changed](const T& value) {
                    commitSetting(
                        state, value,
                        [this](const T& v) {
                            calls.push_back(v);
                            return accept;
                        },
                        changed);
                }};
    }
};

class GeneralSettingRowsTest : public ::testing::Test {
  protected:
    void SetUp() override { app(); }
};

TEST_F(GeneralSettingRowsTest, SwitchRowKeepsAnAcceptedFlipAndSpringsBackFromARefusedOne) {
    for (bool accept : {true, false}) {
        PageValue<bool> value(false, accept);
        GeneralSettingRow row("Start at login", "", AppThemePreset::system, value.binding());
        ASSERT_FALSE(row.toggle()->isChecked());
        row.show();
        row.toggle()->setFocus();
        // Space toggles the switch, as a click does.
        pressKey(row.toggle(), Qt::Key_Space, Qt::NoModifier, " ");
        EXPECT_EQ(value.calls, std::vector<bool>{true});
        EXPECT_EQ(row.toggle()->isChecked(), accept);
        EXPECT_EQ(value.state, accept);
        EXPECT_EQ(row.toggle()->accessibleName(), "Start at login");
    }
}

TEST_F(GeneralSettingRowsTest, SwitchRowShowsTheBadgeOnlyWhenAsked) {
    PageValue<bool> value(true);
    GeneralSettingRow plain("A", "B", AppThemePreset::coffee, value.binding());
    GeneralSettingRow badged("A", "B", AppThemePreset::coffee, value.binding(), true);
    EXPECT_EQ(plain.findChild<QLabel*>("betaBadge"), nullptr);
    ASSERT_NE(badged.findChild<QLabel*>("betaBadge"), nullptr);
    EXPECT_EQ(badged.findChild<QLabel*>("betaBadge")->text(), "Beta");
    EXPECT_TRUE(plain.toggle()->isChecked());
}

TEST_F(GeneralSettingRowsTest, StepperStopsAtBothBoundsOfItsRange) {
    struct Case {
        std::int64_t minimum, maximum, start;
        int key;
        int presses;
        std::int64_t expected;
    };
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
        EXPECT_EQ(std::abs(value.calls.front() - c.start), 1);
    }
}

TEST_F(GeneralSettingRowsTest, StepperTextCannotBeTypedAndARefusedStepSpringsBack) {
    PageValue<std::int64_t> value(5, false);
    GeneralStepperRow row("Limit", "", AppThemePreset::system, value.binding(), 1, 50);
    row.show();
    pressKey(row.stepper(), Qt::Key_3, Qt::NoModifier, "3");
    EXPECT_TRUE(value.calls.empty());
    pressKey(row.stepper(), Qt::Key_Up);
    EXPECT_EQ(value.calls, std::vector<std::int64_t>{6});
    EXPECT_EQ(row.stepper()->value(), 5);
}

TEST_F(GeneralSettingRowsTest, StepperKeepsItsWidthFromOneDigitToTwo) {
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

std::vector<std::string> pickerTexts(QComboBox* picker) {
    std::vector<std::string> texts;
    for (int i = 0; i < picker->count(); ++i) {
        const bool separator = picker->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator";
        texts.push_back(separator ? "---" : picker->itemText(i).toStdString());
    }
    return texts;
}

TEST_F(GeneralSettingRowsTest, PickerListsThePreferredLanguagesFirstWithASeparatorOnlyBetweenTwoGroups) {
    struct Case {
        std::vector<std::string> available, preferred;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> six{"en", "es", "de", "fr", "ja", "ru"};
    const Case cases[] = {
        {six,
         {"de-DE", "en-US", "en-GB"},
         {"German", "English", "---", "Spanish", "French", "Japanese", "Russian"}},
        {six, {"pt-BR"}, {"English", "Spanish", "German", "French", "Japanese", "Russian"}},
        {{}, {"ru"}, {"Russian", "---", "English", "Spanish", "German", "French", "Japanese"}},
        {{"ja"}, {"ja-JP"}, {"Japanese"}},
    };
    for (const Case& c : cases) {
        PageValue<std::string> value("en");
        GeneralPickerRow row(
            "Translate into", "", AppThemePreset::system, c.available, [] { return true; }, value.binding(),
            c.preferred);
        EXPECT_EQ(pickerTexts(row.picker()), c.expected);
        EXPECT_EQ(row.picker()->width(), 160);
    }
}

TEST_F(GeneralSettingRowsTest, PickerWritesTheChosenCodeAndLeavesAForeignCodeUncorrected) {
    PageValue<std::string> value("pt");
    GeneralPickerRow row("Translate into", "", AppThemePreset::system, {"en", "de"}, [] { return true; },
                         value.binding(), {});
    EXPECT_EQ(row.picker()->currentIndex(), -1);
    EXPECT_TRUE(value.calls.empty());
    EXPECT_EQ(value.state, "pt");
    emit row.picker()->activated(1);
    EXPECT_EQ(value.calls, std::vector<std::string>{"de"});
    EXPECT_EQ(row.picker()->currentText(), "German");
}

TEST_F(GeneralSettingRowsTest, DisabledPickerRowIsAtHalfOpacityAndItsMenuDoesNotOpen) {
    PageValue<std::string> value("en");
    bool enabled = false;
    GeneralPickerRow row("Translate into", "", AppThemePreset::system, {}, [&] { return enabled; },
                         value.binding(), {});
    row.show();
    EXPECT_DOUBLE_EQ(row.opacity(), 0.5);
    EXPECT_FALSE(row.picker()->isEnabled());
    click(row.picker());
    pressKey(row.picker(), Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(row.picker()->view()->isVisible());
    EXPECT_TRUE(value.calls.empty());

    enabled = true;
    row.refresh();
    EXPECT_DOUBLE_EQ(row.opacity(), 1.0);
    EXPECT_TRUE(row.picker()->isEnabled());
}

TEST_F(GeneralSettingRowsTest, ActionRowButtonCallsItsHandler) {
    int taps = 0;
    GeneralActionRow row("Check now", "Look for a newer version", AppThemePreset::pizza, "Check",
                         [&] { ++taps; });
    row.show();
    EXPECT_EQ(row.button()->text(), "Check");
    click(row.button());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(row.button()->accessibleName(), "Check now");
}

}  // namespace
}  // namespace corvane

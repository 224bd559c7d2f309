/*
 * Tests GeneralPickerRow and GeneralActionRow on their own. PageValue supplies the value binding
 * and keeps both its current state and the list of writes, so tests can tell a displayed value
 * from a stored one. The picker shows language codes by display name, with the user's preferred
 * languages placed first.
 */
#include "settings/views/general_setting_rows.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <memory>
#include <vector>

#include "page_value.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::click;
using testing::PageValue;
using testing::pressKey;

// Makes sure a QApplication exists before any widget is built.
class GeneralSettingRowsTest : public ::testing::Test {
  protected:
    void SetUp() override { app(); }
};

std::vector<std::string> pickerTexts(QComboBox* picker) {
    std::vector<std::string> texts;
    for (int i = 0; i < picker->count(); ++i) {
        // Separator items carry "separator" in the accessible-description role and are rendered as
        // "---", so the expected lists can show where they fall.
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
    // Preferred regions reduce to languages, so de-DE, en-US and en-GB give German then English
    // once. A preference that is not available, like pt-BR, forms no group and no separator. A
    // single group has no separator.
    const Case cases[] = {
        {six,
         {"de-DE", "en-US", "en-GB"},
         {"German", "English", "---", "Spanish", "French", "Japanese", "Russian"}},
        {six, {"pt-BR"}, {"English", "Spanish", "German", "French", "Japanese", "Russian"}},
        {{}, {"ru"}, {"Russian", "---", "English", "Spanish", "German", "French", "Japanese"}},
        {{"ja"}, {"ja-JP"}, {"Japanese"}},
        // the stored choice stays visible although no installed pair reaches it any more
        {{"en", "es"}, {}, {"English", "Spanish", "Japanese"}},
    };
    for (const Case& c : cases) {
        // Every case stores "ja", so the current text is always Japanese.
        PageValue<std::string> value("ja");
        GeneralPickerRow row(
            "Translate into", "", AppThemePreset::system, c.available, [] { return true; }, value.binding(),
            c.preferred);
        EXPECT_EQ(pickerTexts(row.picker()), c.expected);
        EXPECT_EQ(row.picker()->currentText(), "Japanese");
        EXPECT_EQ(row.picker()->width(), 160);
    }
}

TEST_F(GeneralSettingRowsTest, PickerWritesTheChosenCodeAndLeavesAForeignCodeUncorrected) {
    PageValue<std::string> value("pt");
    GeneralPickerRow row("Translate into", "", AppThemePreset::system, {"en", "de"}, [] { return true; },
                         value.binding(), {});
    // "pt" matches no item, so nothing is selected, and the row neither writes nor rewrites the
    // stored value.
    EXPECT_EQ(row.picker()->currentIndex(), -1);
    EXPECT_TRUE(value.calls.empty());
    EXPECT_EQ(value.state, "pt");
    // Index 1 is German in the {"en", "de"} list, so the row writes "de".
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
    // A disabled row draws at half opacity as well as disabling its picker.
    EXPECT_DOUBLE_EQ(row.opacity(), 0.5);
    EXPECT_FALSE(row.picker()->isEnabled());
    click(row.picker());
    // Alt+Down would normally open the combo box's popup.
    pressKey(row.picker(), Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(row.picker()->view()->isVisible());
    EXPECT_TRUE(value.calls.empty());

    enabled = true;
    // The row re-reads the enabled predicate only on refresh.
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
    // The button's accessible name comes from the row's title, not from its own text.
    EXPECT_EQ(row.button()->accessibleName(), "Check now");
}

}  // namespace
}  // namespace corvane

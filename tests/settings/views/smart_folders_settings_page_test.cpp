// The smart-folder page offscreen: the 17 folder rows in order with the two list editors in their
// places, the threshold row dimmed and locked while most-used is off, and a list editor whose empty
// text gives way to a field after Add, whose field keeps the blanks it is typed with while the list
// goes out trimmed.
#include "settings/views/qt_smart_folders_settings_page.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "texts/catalogue.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::click;
using testing::pressKey;

// Types the text into the widget one key at a time, as a user would.
void typeText(QWidget* target, const QString& text) {
    for (QChar ch : text) pressKey(target, static_cast<int>(ch.toUpper().unicode()), Qt::NoModifier, ch);
}

struct SmartFoldersFixture {
    std::shared_ptr<SettingsRootContent> root = std::make_shared<SettingsRootContent>();
    bool accept = true;
    std::vector<std::pair<SmartFolderKind, bool>> toggles;
    std::vector<bool> mostUsedSent;
    std::vector<std::int64_t> thresholdsSent;
    std::vector<std::vector<std::string>> ticketListsSent;

    SmartFoldersFixture() {
        root->smartFolderMostUsedEnabled = true;
        root->smartFolderMostUsedThreshold = 5;
        root->smartFolderEnabled = {{SmartFolderKind::links, false}};
        root->onSmartFolderEnabledChanged = [this](SmartFolderKind kind, bool on) {
            toggles.emplace_back(kind, on);
            return accept;
        };
        root->onSmartFolderMostUsedEnabledChanged = [this](bool on) {
            mostUsedSent.push_back(on);
            return accept;
        };
        root->onSmartFolderMostUsedThresholdChanged = [this](std::int64_t value) {
            thresholdsSent.push_back(value);
            return accept;
        };
        root->onTicketTrackerBaseURLsChanged = [this](const std::vector<std::string>& list) {
            ticketListsSent.push_back(list);
            return accept;
        };
        root->onPullRequestBaseURLsChanged = [](const std::vector<std::string>&) { return true; };
    }

    std::unique_ptr<QtSmartFoldersSettingsPage> makePage() {
        SettingsPageContext context;
        context.root = root;
        auto page = std::make_unique<QtSmartFoldersSettingsPage>(context);
        page->resize(640, 900);
        page->show();
        return page;
    }
};

TEST(QtSmartFoldersSettingsPage, TheFolderCardListsTheRowsInOrderWithTheEditorsInTheirPlaces) {
    app();
    SmartFoldersFixture fixture;
    auto page = fixture.makePage();
    const auto& rows = page->folderRows();
    ASSERT_EQ(rows.size(), kAllSmartFolderKinds.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->folder(), kAllSmartFolderKinds[i]);
        EXPECT_EQ(rows[i]->title(), localizedTitle(kAllSmartFolderKinds[i]));
        EXPECT_EQ(rows[i]->toggle()->isChecked(), kAllSmartFolderKinds[i] != SmartFolderKind::links);
    }
    EXPECT_EQ(rows.front()->title(), "Screenshots");

    // The card's widgets top to bottom: each editor right after its row, then a divider; the last row
    // ends the card.
    QLayout* layout = page->folderCard()->layout();
    std::vector<QWidget*> items;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* widget = layout->itemAt(i)->widget()) items.push_back(widget);
    auto indexOf = [&](QWidget* widget) {
        return static_cast<std::size_t>(std::find(items.begin(), items.end(), widget) - items.begin());
    };
    const std::size_t tickets = indexOf(rows[2]);
    EXPECT_EQ(items[tickets + 1], page->listEditor(BaseAddressList::ticketTracker));
    EXPECT_EQ(items[tickets + 2]->objectName(), QStringLiteral("settingsRowDivider"));
    const std::size_t pullRequests = indexOf(rows[3]);
    EXPECT_EQ(items[pullRequests + 1], page->listEditor(BaseAddressList::pullRequest));
    EXPECT_EQ(items[pullRequests + 2]->objectName(), QStringLiteral("settingsRowDivider"));
    EXPECT_EQ(items.back(), rows.back());
    EXPECT_EQ(rows.back()->folder(), SmartFolderKind::ipAddresses);
}

TEST(QtSmartFoldersSettingsPage, ARefusedFolderSwitchStaysOnAndANewMapMovesTheSwitches) {
    app();
    SmartFoldersFixture fixture;
    fixture.accept = false;
    auto page = fixture.makePage();
    QtSmartFolderToggleRow* screenshots = page->folderRows().front();
    click(screenshots->toggle());
    EXPECT_EQ(fixture.toggles,
              (std::vector<std::pair<SmartFolderKind, bool>>{{SmartFolderKind::screenshots, false}}));
    EXPECT_TRUE(screenshots->toggle()->isChecked());

    page->setEnabledMap({{SmartFolderKind::screenshots, false}});
    EXPECT_FALSE(screenshots->toggle()->isChecked());
    // Links, off in the first map, has no value in the new one and reads on.
    EXPECT_TRUE(page->folderRows()[10]->toggle()->isChecked());
}

TEST(QtSmartFoldersSettingsPage, TheThresholdRowIsDimmedAndLockedWhileMostUsedIsOff) {
    app();
    SmartFoldersFixture fixture;
    auto page = fixture.makePage();
    SettingsStepper* stepper = page->thresholdRow()->stepper();
    EXPECT_DOUBLE_EQ(page->thresholdOpacity(), 1.0);
    EXPECT_TRUE(stepper->isEnabled());

    click(page->mostUsedRow()->toggle());
    EXPECT_EQ(fixture.mostUsedSent, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(page->thresholdOpacity(), 0.5);
    EXPECT_FALSE(stepper->isEnabled());
    EXPECT_FALSE(stepper->isEnabledTo(page.get()));
    // A Down key reaches no disabled widget: nothing is sent and the value stays.
    pressKey(stepper, Qt::Key_Down);
    EXPECT_TRUE(fixture.thresholdsSent.empty());
    EXPECT_EQ(stepper->value(), 5);

    click(page->mostUsedRow()->toggle());
    EXPECT_DOUBLE_EQ(page->thresholdOpacity(), 1.0);
    EXPECT_TRUE(stepper->isEnabled());
    stepper->setFocus();
    pressKey(stepper, Qt::Key_Down);
    EXPECT_EQ(fixture.thresholdsSent, std::vector<std::int64_t>{4});
}

TEST(QtSmartFoldersSettingsPage, AddReplacesTheEmptyTextWithAFieldThatKeepsItsBlanks) {
    app();
    SmartFoldersFixture fixture;
    auto page = fixture.makePage();
    QtBaseAddressListEditor* editor = page->listEditor(BaseAddressList::ticketTracker);
    ASSERT_NE(editor->emptyText(), nullptr);
    EXPECT_EQ(editor->emptyText()->text().toStdString(), texts::settingsTicketTrackerBasesEmpty());
    EXPECT_TRUE(editor->fields().empty());

    click(editor->addButton());
    EXPECT_EQ(fixture.ticketListsSent, (std::vector<std::vector<std::string>>{{""}}));
    EXPECT_EQ(editor->emptyText(), nullptr);
    ASSERT_EQ(editor->fields().size(), 1u);
    QLineEdit* field = editor->fields().front();
    EXPECT_EQ(field->placeholderText().toStdString(), texts::settingsTicketTrackerBasePlaceholder());
    EXPECT_EQ(editor->removeButtons().front()->toolTip().toStdString(),
              texts::settingsTicketTrackerBasesRemove());

    field->setFocus();
    typeText(field, QStringLiteral(" a.example.com "));
    EXPECT_EQ(field->text(), QStringLiteral(" a.example.com "));
    // The keystrokes send nothing; Return sends the list once, trimmed.
    EXPECT_EQ(fixture.ticketListsSent.size(), 1u);
    pressKey(field, Qt::Key_Return);
    EXPECT_EQ(fixture.ticketListsSent.size(), 2u);
    EXPECT_EQ(fixture.ticketListsSent.back(), std::vector<std::string>{"a.example.com"});

    editor->removeButtons().front()->setFocus();
    click(editor->removeButtons().front());
    EXPECT_EQ(fixture.ticketListsSent.back(), std::vector<std::string>{});
    // The keyboard goes on from Add, not from the top of the window.
    EXPECT_EQ(page->focusWidget(), editor->addButton());
    ASSERT_NE(editor->emptyText(), nullptr);
    EXPECT_TRUE(editor->fields().empty());
    // The pull-request editor was left alone.
    EXPECT_NE(page->listEditor(BaseAddressList::pullRequest)->emptyText(), nullptr);
}

TEST(QtSmartFoldersSettingsPage, TheListsStartFromTheRootsLists) {
    app();
    SmartFoldersFixture fixture;
    fixture.root->pullRequestBaseURLs = {"https://git.example.com", "https://code.example.org"};
    auto page = fixture.makePage();
    const auto& fields = page->listEditor(BaseAddressList::pullRequest)->fields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("https://git.example.com"));
    EXPECT_EQ(fields[1]->text(), QStringLiteral("https://code.example.org"));
    EXPECT_EQ(page->listEditor(BaseAddressList::pullRequest)->emptyText(), nullptr);
}

// Typing "not a url" stores nothing until the entry is done, then the list once: when the keyboard leaves
// the field for another control, and when the page goes while a field is still being typed in.
TEST(QtSmartFoldersSettingsPage, AnEntryIsSentOnceWhenTheKeyboardLeavesItOrThePageGoes) {
    app();
    SmartFoldersFixture fixture;
    fixture.root->ticketTrackerBaseURLs = {"https://jira.example.com"};
    auto page = fixture.makePage();
    page->activateWindow();
    QtBaseAddressListEditor* editor = page->listEditor(BaseAddressList::ticketTracker);
    ASSERT_EQ(editor->fields().size(), 1u);
    QLineEdit* field = editor->fields().front();
    // The keyboard moves as the window system moves it: the focus events come once the window is active.
    const auto focus = [](QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        return testing::processUntil([widget] { return QApplication::focusWidget() == widget; });
    };
    ASSERT_TRUE(focus(field));
    field->selectAll();
    typeText(field, QStringLiteral("not a url"));
    EXPECT_TRUE(fixture.ticketListsSent.empty());
    ASSERT_TRUE(focus(editor->addButton()));
    EXPECT_EQ(fixture.ticketListsSent, (std::vector<std::vector<std::string>>{{"not a url"}}));
    // Through the field and out again without a change: nothing more.
    ASSERT_TRUE(focus(field));
    ASSERT_TRUE(focus(editor->addButton()));
    EXPECT_EQ(fixture.ticketListsSent.size(), 1u);

    ASSERT_TRUE(focus(field));
    field->end(false);
    typeText(field, QStringLiteral(".example.com"));
    page->pageWillDisappear();
    EXPECT_EQ(fixture.ticketListsSent.back(), std::vector<std::string>{"not a url.example.com"});
    EXPECT_EQ(fixture.ticketListsSent.size(), 2u);
}

}  // namespace
}  // namespace corvane

/*
 * Builds the settings pages from a SettingsFixture controller's root content. The tests check each
 * page's rows and dividers, the spring-back of refused switches, the translation picker following
 * its switch, hot-key recording, commit and clearing, the end of recordings on leaving a page, the
 * appearance pickers, tab order and what a screen reader reads. PageFixture copies the
 * controller's root view into a shared root, so a test sets root fields and callbacks before
 * building a page. ShortcutsFixture adds the key monitors, main loop and grab pause that hot-key
 * rows need. Because the page is built in the constructor, changing the root afterwards needs a
 * rebuilt page.
 */
#include "settings/views/general_settings_page_views.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <memory>

#include "../../support/accessible_tree.h"
#include "../settings_test_support.h"
#include "app/settings_page_registry.h"
#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/modifiers.h"
#include "settings/views/general_setting_rows.h"
#include "settings/views/icon_choice_rows.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using namespace ModifierFlag;
using testing::app;
using testing::click;
using testing::processUntil;

// A settings controller over a recording delegate, whose root content the pages are built from.
struct PageFixture {
    // Declared first, so the QApplication exists before the settings fixture and root are built.
    QApplication& qt = app();
    testing::SettingsFixture settings;
    // The root is a copy of the controller's root view, shared so the page and the test see the
    // same object.
    std::shared_ptr<SettingsRootContent> root =
        std::make_shared<SettingsRootContent>(settings.controller->makeRootView());

    SettingsPageContext context() const {
        SettingsPageContext c;
        c.viewModel = settings.controller->viewModel;
        c.root = root;
        // Fixed theme and hero set, so every page is built with the same look.
        c.theme = AppThemePreset::coffee;
        c.heroIconSet = HeroIconSetOption::classic;
        return c;
    }
};

template <class Row>
Row* rowAt(const GeneralSettingsPageBase& page, std::size_t index) {
    // On a wrong row type the failure is recorded with its index and null is returned; at() throws
    // on an index past the end.
    auto* row = dynamic_cast<Row*>(page.rows().at(index));
    EXPECT_NE(row, nullptr) << index;
    return row;
}

int dividerCount(const QWidget& page) {
    // Dividers are found by their object name among all descendant frames.
    return static_cast<int>(page.findChildren<QFrame*>("settingsRowDivider").size());
}

TEST(GeneralSettingsPageViewsTest, EveryPageHasItsRowsInOrderWithADividerBetweenNeighbours) {
    PageFixture f;
    QtEventMonitors monitors;
    QtMainLoop loop;
    SettingsPageRegistry registry;
    // Monitors, application and main loop are what the shortcuts page needs to build its hot-key
    // rows.
    SettingsPageDependencies dependencies;
    dependencies.eventMonitors = &monitors;
    dependencies.application = &f.settings.application;
    dependencies.mainLoop = &loop;
    registerSettingsPages(registry, dependencies);
    struct Case {
        SettingsPageKind kind;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {SettingsPageKind::general,
         {"Start at login", "Use standard menu", "Search in menu", "Search results", "Item counts", "Hints"}},
        {SettingsPageKind::clipboard, {"Sort snippets by use", "Clips in menu"}},
        {SettingsPageKind::translation, {"Translate copied text", "Translate into"}},
        {SettingsPageKind::shortcuts,
         {"Open menu", "Translate selection", "Paste as plain text", "Convert keyboard layout",
          "Append to clipboard"}},
        {SettingsPageKind::appearance, {"Page artwork", "Tray icon"}},
        {SettingsPageKind::privacy, {"Mask sensitive data"}},
    };
    for (const Case& c : cases) {
        const SettingsPageBuilder* builder = registry.builder(c.kind);
        ASSERT_NE(builder, nullptr);
        std::unique_ptr<SettingsPage> page((*builder)(f.context()));
        auto* general = dynamic_cast<GeneralSettingsPageBase*>(page.get());
        ASSERT_NE(general, nullptr);
        ASSERT_EQ(general->rows().size(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(general->rows()[i]->title(), c.titles[i]);
        // N rows need N-1 dividers; the six general rows give five.
        EXPECT_EQ(dividerCount(*page), static_cast<int>(c.titles.size()) - 1);
        // Lets the page end anything it started before it is destroyed.
        page->pageWillDisappear();
    }
}

TEST(GeneralSettingsPageViewsTest, StandardMenuSwitchIsOnExactlyWhileTheCustomPanelIsOff) {
    for (bool custom : {true, false}) {
        PageFixture f;
        f.root->customMenuEnabled = custom;
        std::vector<bool> calls;
        f.root->onCustomMenuChanged = [&](bool on) {
            calls.push_back(on);
            return true;
        };
        GeneralSettingsPageView page(f.context());
        SettingsSwitch* toggle = rowAt<GeneralSettingRow>(page, 1)->toggle();
        // The standard-menu switch shows the inverse of customMenuEnabled.
        EXPECT_EQ(toggle->isChecked(), !custom);
        toggle->click();
        // With the custom panel on, the switch starts off; clicking it sends false, turning the
        // custom panel off, and the switch then shows on.
        EXPECT_EQ(calls, std::vector<bool>{!custom ? true : false});
        EXPECT_EQ(toggle->isChecked(), custom);
    }
}

TEST(GeneralSettingsPageViewsTest, ARefusedSwitchSpringsBackAndTheStepperStaysUsableWithSearchOff) {
    PageFixture f;
    // The root refuses every launch-at-login change.
    f.root->onLaunchAtLoginChanged = [](bool) { return false; };
    f.root->menuSearchEnabled = false;
    std::vector<std::int64_t> limits;
    f.root->onMenuSearchResultLimitChanged = [&](std::int64_t v) {
        limits.push_back(v);
        return true;
    };
    GeneralSettingsPageView page(f.context());
    SettingsSwitch* launch = rowAt<GeneralSettingRow>(page, 0)->toggle();
    launch->click();
    // Refused, so the switch springs back to off.
    EXPECT_FALSE(launch->isChecked());
    SettingsStepper* stepper = rowAt<GeneralStepperRow>(page, 3)->stepper();
    // Search is off, yet the result-limit stepper stays enabled.
    EXPECT_TRUE(stepper->isEnabled());
    stepper->stepUp();
    // One step up sends the new limit, 6 here, to the root once.
    EXPECT_EQ(limits, std::vector<std::int64_t>{6});
}

TEST(GeneralSettingsPageViewsTest, TranslationPickerFollowsThePagesOwnSwitch) {
    PageFixture f;
    f.root->translationEnabled = false;
    // "de-DE" as the preferred language puts German first in the picker.
    TranslationSettingsPageView page(f.context(), {"de-DE"});
    auto* picker = rowAt<GeneralPickerRow>(page, 1);
    EXPECT_DOUBLE_EQ(picker->opacity(), 0.5);
    EXPECT_FALSE(picker->picker()->isEnabled());
    // Turning the page's own switch on enables the picker at once, without a refresh.
    rowAt<GeneralSettingRow>(page, 0)->toggle()->click();
    EXPECT_DOUBLE_EQ(picker->opacity(), 1.0);
    EXPECT_TRUE(picker->picker()->isEnabled());
    EXPECT_EQ(picker->picker()->itemText(0), "German");
}

struct ShortcutsFixture : PageFixture {
    QtEventMonitors monitors;
    QtMainLoop loop;
    int released = 0, restored = 0;
    HotKeyGrabPause pause{{.release = [this] { ++released; }, .restore = [this] { ++restored; }}};
    bool accept = true;
    std::vector<std::string> calls;
    std::unique_ptr<ShortcutsSettingsPageView> page;

    ShortcutsFixture() {
        // The open-menu chord starts as Command+Shift+V; the callback records the key, or "none"
        // for a cleared chord, and answers accept.
        root->openMenuHotKey = {"v", Command | Shift};
        root->onOpenMenuHotKeyChanged = [this](const std::optional<SnippetShortcut>& s) {
            calls.push_back(s ? s->key : "none");
            return accept;
        };
        page = std::make_unique<ShortcutsSettingsPageView>(
            context(), HotKeyRowServices{monitors, settings.application, loop, &pause});
        page->show();
    }
    GeneralHotKeyRow* openMenu() const { return page->hotKeyRow(0); }
    void pressOnWindow(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        // Only the press is sent, to the page's window where the monitors look.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(page->windowHandle(), &press);
    }
};

TEST(GeneralSettingsPageViewsTest, ARecordedHotKeyGoesThroughTheCommitRule) {
    for (bool accept : {true, false}) {
        ShortcutsFixture f;
        f.accept = accept;
        // Starting to record releases the grabs once.
        click(f.openMenu()->recordButton());
        EXPECT_EQ(f.released, 1);
        f.pressOnWindow(Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, "K");
        // The commit goes through the callback asynchronously, so the test waits for it.
        ASSERT_TRUE(processUntil([&] { return !f.calls.empty(); }));
        EXPECT_EQ(f.calls, std::vector<std::string>{"k"});
        EXPECT_EQ(f.restored, 1);
        // A refused chord springs back to the old Super+Shift+V.
        EXPECT_EQ(f.openMenu()->shortcutLabel()->text(), accept ? "Super+Shift+K" : "Super+Shift+V");
    }
}

TEST(GeneralSettingsPageViewsTest, ClearShowsTheDefaultOnlyWhenTheCallbackAcceptsIt) {
    for (bool accept : {true, false}) {
        ShortcutsFixture f;
        f.root->openMenuHotKey = {"k", Command | Option};
        // The page built by the fixture has already read the old chord, so it is rebuilt to show
        // Command+Option+K.
        f.page = std::make_unique<ShortcutsSettingsPageView>(
            f.context(), HotKeyRowServices{f.monitors, f.settings.application, f.loop, &f.pause});
        f.accept = accept;
        // Command+Option is shown as Alt+Super.
        EXPECT_EQ(f.openMenu()->shortcutLabel()->text(), "Alt+Super+K");
        click(f.openMenu()->clearButton());
        // Clearing sends an empty optional, which the callback records as "none".
        EXPECT_EQ(f.calls, std::vector<std::string>{"none"});
        // An accepted clear shows the default Super+Shift+V; a refused one keeps the old chord.
        EXPECT_EQ(f.openMenu()->shortcutLabel()->text(), accept ? "Super+Shift+V" : "Alt+Super+K");
    }
}

TEST(GeneralSettingsPageViewsTest, LeavingThePageEndsItsRecordingsAndTakesTheGrabsAgain) {
    ShortcutsFixture f;
    click(f.page->hotKeyRow(0)->recordButton());
    // Starting a second recording while the first runs does not release the grabs a second time.
    click(f.page->hotKeyRow(3)->recordButton());
    EXPECT_EQ(f.released, 1);
    // Leaving the page ends both recordings and takes the grabs again only once.
    f.page->pageWillDisappear();
    EXPECT_FALSE(f.page->hotKeyRow(0)->model().isRecording());
    EXPECT_FALSE(f.page->hotKeyRow(3)->model().isRecording());
    EXPECT_EQ(f.restored, 1);
    // Destroying the page afterwards restores nothing more, and no chord was ever committed.
    f.page.reset();
    EXPECT_EQ(f.restored, 1);
    EXPECT_TRUE(f.calls.empty());
}

TEST(GeneralSettingsPageViewsTest, ChoosingAHeroIconSetRedrawsTheHeroCardAtOnce) {
    PageFixture f;
    // Starting from classic makes the switch to ascii an actual change.
    f.settings.controller->viewModel->setHeroIconSet(HeroIconSetOption::classic);
    AppearanceSettingsPageView page(f.context());
    auto* sets = rowAt<GeneralHeroIconSetRow>(page, 0);
    EXPECT_EQ(sets->picker()->width(), 180);
    ASSERT_EQ(sets->picker()->count(), 4);
    QWidget* before = page.heroCard();
    // Items carry the option's integer value as data, so findData locates the ascii item.
    const int ascii = sets->picker()->findData(static_cast<int>(HeroIconSetOption::ascii));
    emit sets->picker()->activated(ascii);
    // The choice is written through to the support preferences, not only to the picker.
    EXPECT_EQ(f.settings.supportPreferences.load().selectedHeroIconSet, HeroIconSetOption::ascii);
    // The hero card is replaced by a new widget rather than updated in place.
    EXPECT_NE(page.heroCard(), before);
    EXPECT_EQ(sets->picker()->currentIndex(), ascii);
}

TEST(GeneralSettingsPageViewsTest, MenuIconPickerOffersTheSixIconsAndKeepsAChoice) {
    PageFixture f;
    std::vector<MenuBarIconOption> chosen;
    f.root->onMenuBarIconChanged = [&](MenuBarIconOption icon) { chosen.push_back(icon); };
    AppearanceSettingsPageView page(f.context());
    auto* icons = rowAt<GeneralMenuIconRow>(page, 1);
    EXPECT_EQ(icons->picker()->width(), 230);
    ASSERT_EQ(icons->picker()->count(), 6);
    EXPECT_EQ(icons->picker()->iconSize(), QSize(16, 16));
    // The bolt item is found by its enum value stored as item data.
    const int bolt = icons->picker()->findData(static_cast<int>(MenuBarIconOption::bolt));
    emit icons->picker()->activated(bolt);
    // The callback receives the chosen icon exactly once.
    EXPECT_EQ(chosen, std::vector<MenuBarIconOption>{MenuBarIconOption::bolt});
    EXPECT_EQ(icons->picker()->currentIndex(), bolt);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(GeneralSettingsPageViewsTest, TabVisitsEveryControlInVisualOrderUnderItsRowsTitle) {
    PageFixture f;
    GeneralSettingsPageView page(f.context());
    page.show();
    page.activateWindow();
    // Focus starts at the first row's switch, and the loop below presses Tab six times.
    rowAt<GeneralSettingRow>(page, 0)->toggle()->setFocus();
    ASSERT_TRUE(testing::processUntil([] { return QApplication::focusWidget() != nullptr; }));
    std::vector<std::string> visited;
    for (int i = 0; i < 6; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The stepper's text field takes the focus inside its spin box.
        while (focused && focused->accessibleName().isEmpty()) focused = focused->parentWidget();
        ASSERT_NE(focused, nullptr);
        visited.push_back(focused->accessibleName().toStdString());
        // Tab goes to the widget that actually holds focus, not to the named ancestor.
        testing::pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Start at login", "Use standard menu", "Search in menu",
                                                 "Search results", "Item counts", "Hints"}));
}

// Joins the faults one per line for the failure message.
std::string joinedFaults(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& fault : faults) all += fault + "\n";
    return all;
}

// What a screen reader reads on the Shortcuts page follows what the page shows: the chord beside each
// row, the prompt while recording, and the note that names the refused chord after a spring-back.
TEST(GeneralSettingsPageViewsTest, TheShortcutsPageReadsEveryChordPromptAndNoteAsShown) {
    ShortcutsFixture f;
    f.page = std::make_unique<ShortcutsSettingsPageView>(
        f.context(),
        HotKeyRowServices{
            f.monitors, f.settings.application, f.loop, &f.pause, {}, [](const SnippetShortcut&) {
                return true;
            }});
    f.page->show();
    QApplication::processEvents();
    GeneralHotKeyRow* row = f.openMenu();
    struct Stage {
        const char* name;
        std::function<void()> act;
        QString chord;
        QString note;  // empty: none shown
    };
    // Stages run in order and build on each other: the recording stage leaves the row recording
    // for the next.
    const Stage stages[] = {
        {"at rest", [] {}, QStringLiteral("Super+Shift+V"), {}},
        {"recording",
         [&] { click(row->recordButton()); },
         QString::fromUtf8("Press a shortcut\xe2\x80\xa6"),
         {}},
        {"a chord another application holds springs back",
         [&] {
             // The root refuses the next chord, so the row springs back and shows a note naming
             // the refused chord.
             f.accept = false;
             f.pressOnWindow(Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, "K");
             ASSERT_TRUE(processUntil([&] { return !f.calls.empty(); }));
         },
         QStringLiteral("Super+Shift+V"), QStringLiteral("Super+Shift+K: In use by another application")},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        stage.act();
        // Lets the accessibility tree catch up before it is read.
        QApplication::processEvents();
        const auto chord = testing::accessibleEntry(row->shortcutLabel());
        // The chord label is exposed as static text whose name is exactly what it shows.
        EXPECT_EQ(chord.role, QAccessible::StaticText);
        EXPECT_EQ(chord.name, stage.chord);
        EXPECT_EQ(row->inUseLabel()->isVisibleTo(f.page.get()), !stage.note.isEmpty());
        if (!stage.note.isEmpty()) {
            EXPECT_EQ(testing::accessibleEntry(row->inUseLabel()).name, stage.note);
        }
        // No accessibility faults are allowed at any stage, not only at rest.
        const auto faults = testing::accessibilityFaults(f.page.get());
        EXPECT_TRUE(faults.empty()) << joinedFaults(faults);
    }
}

}  // namespace
}  // namespace corvane

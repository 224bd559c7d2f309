// The status menu's search field in a real QMenu under X11, typed into with xdotool as a user types:
// the text reaches the field and filters the rows below it while the menu stays open, the caret stays
// at the end also after a character of two UTF-16 code units, Down goes from the field to the first
// result, with Alt held as without it, Return in the field picks the first result, keys typed after the
// arrow keys moved the focus to a row or while a submenu is open still reach the field, and Escape
// closes the menu. Its hint row, with a large library, shows whole at every opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menu/open_status_menu.h"
#include "menu/status_menu_builder.h"
#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/qt_menu_item_view.h"
#include "platform/desktop/qt_menu_item_views.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_menu_renderer.h"
#include "platform/sim/sim_user_defaults.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::waitUntil;

// The menu's delegate, as the application is: every callback goes to the open-menu logic.
class Forwarder : public MenuDelegate {
  public:
    void menuWillOpen(Menu& menu) override { open->menuWillOpen(menu); }
    void menuDidClose(Menu& menu) override { open->menuDidClose(menu); }
    void menuWillHighlight(Menu& menu, MenuItem* item) override { open->menuWillHighlight(menu, item); }
    OpenStatusMenu* open = nullptr;
};

RecentClipboardEntry clip(int n, std::string text) {
    RecentClipboardEntry entry;
    Uuid::Octets octets{};
    octets[15] = static_cast<std::uint8_t>(n);
    octets[6] = 0x40;
    octets[8] = 0x80;
    entry.id = Uuid(octets);
    entry.text = std::move(text);
    return entry;
}

// The rows' actions, as the application receives them: the title of each row whose action ran.
class RecordingTarget : public MenuActionTarget {
  public:
    void performMenuAction(MenuAction, const MenuItem& sender) override { picked.push_back(sender.title()); }
    std::vector<std::string> picked;
};

// The status menu on the desktop ports, over a fixed history.
struct DesktopMenu {
    DesktopMenu() {
        testing::ensureQApplication();
        defaults.set("hintsEnabled", false);
        defaults.set("translationEnabled", false);
        history = {clip(1, "alpha one"), clip(2, "beta two"), clip(3, "beta 😀 smile"), clip(4, "gamma")};
        ClipMenuRows::Hooks rowHooks;
        rowHooks.now = [this] { return loop.now(); };
        builder = std::make_unique<StatusMenuBuilder>(
            menu, SmartPluginRegistry::shared(),
            StatusMenuBuilder::Ports{loop, defaults, monitors, presenter, &views},
            StatusMenuBuilder::Sources{
                .recentClipboard = [this]() -> const std::vector<RecentClipboardEntry>& { return history; },
                .smartFolderClipboard = [this]() -> const SmartFolderClipboard& { return folders; },
                .rootSnippets = [this]() -> const std::vector<Snippet>& { return snippets; },
                .groups = [this]() -> const std::vector<SnippetGroup>& { return groups; },
                .enabledSmartFolderKinds = [] { return std::vector<SmartFolderKind>{}; },
                .isMenuSearchEnabled = [this] { return prefs::menuSearchEnabled.read(defaults); },
                .isTranslationEnabled = [] { return false; },
                .isMenuTimingLogEnabled = [] { return false; },
                .currentPasteboardTrimmedString = [] { return std::optional<std::string>(); },
                .translatedClipboardText = [] { return std::optional<std::string>(); },
                .isTranslatingClipboard = [] { return false; },
            },
            rowHooks,
            StatusMenuBuilder::Hooks{.expireTimedPins = {},
                                     .updateStatusItemIcon = {},
                                     .menuSearchFieldEdited = [this](MenuSearchField& field) {
                                         open->menuSearchFieldEdited(field);
                                     }});
        OpenStatusMenu::Hooks openHooks;
        openHooks.focusMenuSearchField = [this] { builder->focusMenuSearchField(); };
        open = std::make_unique<OpenStatusMenu>(OpenStatusMenu::Ports{loop, monitors, presenter, *builder},
                                                openHooks);
        forwarder->open = open.get();
        builder->setResponders(target, forwarder);
        builder->rebuildMenu();
    }
    ~DesktopMenu() {
        presenter.cancelTracking();
        waitUntil([&] { return !presenter.isOpen(); });
    }

    static QLineEdit* shownField() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* field = qobject_cast<QLineEdit*>(widget);
                field && field->objectName() == QLatin1String("menuSearchField") && field->isVisible())
                return field;
        return nullptr;
    }
    // The titles of the result rows below the search row.
    std::vector<std::string> results() const {
        std::vector<std::string> out;
        const auto from = builder->indexAfterMenuSearchRow();
        if (!from) return {"(no search row)"};
        for (std::size_t i = *from; i < menu->numberOfItems() && !menu->itemAt(i)->isSeparatorItem(); ++i) {
            if (menu->itemAt(i)->title() == texts::menuClipsHeader()) break;
            out.push_back(menu->itemAt(i)->title());
        }
        return out;
    }
    // Types with xdotool while our event loop keeps running, as it does for a user.
    static bool type(const QString& text) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
        if (!xdotool.waitForStarted()) return false;
        return waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }) &&
               xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }

    QtMainLoop loop;
    SimUserDefaults defaults;
    QtEventMonitors monitors;
    QtMenuPresenter presenter;
    QtMenuItemViewFactory views;
    std::vector<RecentClipboardEntry> history;
    SmartFolderClipboard folders;
    std::vector<Snippet> snippets;
    std::vector<SnippetGroup> groups;
    MenuPtr menu = Menu::make();
    std::unique_ptr<StatusMenuBuilder> builder;
    std::unique_ptr<OpenStatusMenu> open;
    std::shared_ptr<Forwarder> forwarder = std::make_shared<Forwarder>();
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
};

// The shown row of the open menu whose title starts with `prefix`; null when there is none.
QAction* shownMenuRowTitled(QMenu* menu, const QString& prefix) {
    if (!menu) return nullptr;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->text().startsWith(prefix)) return action;
    return nullptr;
}

bool caretAtEnd(const QLineEdit* field) {
    return field->cursorPosition() == field->text().size() && !field->hasSelectedText();
}

TEST(MenuSearchDesktop, TheRowIsAPlainTextFieldSizedByItsFramesThatReportsEveryEdit) {
    testing::ensureQApplication();
    QtMenuItemViewFactory views;
    std::vector<std::string> edits;
    auto row = views.searchFieldRowView("<b>bold</b>", "Search here", 420, 40, {10, 6, 400, 28},
                                        [&](const std::string& text) { edits.push_back(text); });
    ASSERT_EQ(static_cast<void*>(dynamic_cast<MenuSearchFieldView*>(row.view.get())),
              static_cast<void*>(row.field.get()));
    auto* view = dynamic_cast<QtMenuItemView*>(row.view.get());
    ASSERT_TRUE(view);
    QWidget parent;
    std::unique_ptr<QWidget> widget(view->createWidget(&parent));
    auto* field = widget->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    EXPECT_EQ(widget->size(), QSize(420, 40));
    EXPECT_EQ(field->geometry(), QRect(10, 6, 400, 28));
    // Markup is text like any other.
    EXPECT_EQ(field->text(), QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search here"));

    row.field->setContainerFrame({0, 0, 500, 40});
    row.field->setFieldFrame({10, 6, 480, 28});
    EXPECT_EQ(widget->size(), QSize(500, 40));
    EXPECT_EQ(field->width(), 480);
    // The menu gives the row its whole width (its column of key equivalents too): the field spans it,
    // its margin the same on both sides, wider or narrower than laid out.
    parent.show();
    for (int rowWidth : {570, 300}) {
        widget->resize(rowWidth, 40);
        EXPECT_EQ(field->geometry(), QRect(10, 6, rowWidth - 20, 28)) << rowWidth;
    }
    parent.hide();

    // Not shown: no focus to take.
    EXPECT_FALSE(row.field->isInWindow());
    EXPECT_FALSE(row.field->makeFirstResponder());

    field->setCursorPosition(0);
    row.field->moveCaretToEnd();
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    row.field->insertTypedText("😀");
    EXPECT_EQ(edits, std::vector<std::string>{"<b>bold</b>😀"});
    EXPECT_EQ(row.field->stringValue(), "<b>bold</b>😀");
    // A change made by the program is no edit of the user's.
    field->setText(QStringLiteral("set"));
    EXPECT_EQ(edits.size(), 1u);
}

TEST(MenuSearchDesktop, TypingIntoTheOpenMenuFiltersItWithTheCaretAtTheEnd) {
    DesktopMenu m;
    m.presenter.popUp(m.menu, {200, 150});
    // The field has the focus once the menu is painted, so the user can type at once.
    ASSERT_TRUE(waitUntil([&] {
        auto* field = DesktopMenu::shownField();
        return field && field->hasFocus();
    }));
    QLineEdit* field = DesktopMenu::shownField();
    EXPECT_EQ(field->placeholderText().toStdString(), texts::menuSearchPlaceholder());

    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("beta")));
    ASSERT_TRUE(waitUntil([&] {
        return m.results() == std::vector<std::string>{"beta two", "beta 😀 smile"};
    })) << field->text().toStdString();
    EXPECT_EQ(DesktopMenu::shownField(), field);  // the same widget: the row was kept
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(caretAtEnd(field));
    EXPECT_TRUE(m.presenter.isOpen());

    // A character of two UTF-16 code units. xdotool maps a spare key to a character the layout lacks
    // only for the moment it types it, and a client can take that key before it sees the new mapping;
    // the key is mapped beforehand, so xdotool types it as it types any other.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xmodmap"),
                                {QStringLiteral("-e"), QStringLiteral("keycode 254 = U1F600")}),
              0);
    ASSERT_TRUE(testing::waitForEarlierXEvents());
    ASSERT_TRUE(DesktopMenu::type(QStringLiteral(" 😀")));
    ASSERT_TRUE(waitUntil([&] { return m.results() == std::vector<std::string>{"beta 😀 smile"}; }))
        << field->text().toStdString();
    EXPECT_EQ(field->text(), QStringLiteral("beta 😀"));
    EXPECT_EQ(field->cursorPosition(), 7);  // four letters, a space and a surrogate pair
    EXPECT_TRUE(caretAtEnd(field));
    EXPECT_EQ(m.builder->menuSearchQuery(), "beta 😀");
    EXPECT_TRUE(m.presenter.isOpen());
}

// Clips of wide letters would make the search row as wide as their whole titles: the row keeps within the
// third of the screen the menu's titles are shortened to, with the field inside its margins, also once a
// search has rebuilt the open menu.
TEST(MenuSearchDesktop, WideTitlesLeaveTheSearchRowAndTheMenuWithinAThirdOfTheScreen) {
    DesktopMenu m;
    m.history.clear();
    for (int i = 1; i <= 12; ++i)
        m.history.push_back(clip(i, std::string(40, 'W') + " " + std::to_string(i)));
    m.builder->rebuildMenu();
    m.presenter.popUp(m.menu, {200, 150});
    ASSERT_TRUE(waitUntil([&] {
        auto* field = DesktopMenu::shownField();
        return field && field->hasFocus();
    }));
    QMenu* qmenu = m.presenter.openQMenu();
    ASSERT_NE(qmenu, nullptr);
    const int third = qmenu->screen()->availableGeometry().width() / 3;
    const auto withinTheThird = [&] {
        const QLineEdit* field = DesktopMenu::shownField();
        const QWidget* row = field ? field->parentWidget() : nullptr;
        return row && qmenu->width() <= third && row->width() <= qmenu->width() && field->x() == 10 &&
               field->geometry().right() + 1 + 10 == row->width();
    };
    EXPECT_TRUE(withinTheThird()) << qmenu->width();

    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("W 1")));
    ASSERT_TRUE(waitUntil([&] { return m.builder->menuSearchQuery() == "W 1" && !m.results().empty(); }));
    EXPECT_TRUE(waitUntil(withinTheThird)) << qmenu->width();
}

TEST(MenuSearchDesktop, KeysTypedAfterTheArrowKeysStillReachTheField) {
    DesktopMenu m;
    m.presenter.popUp(m.menu, {200, 150});
    ASSERT_TRUE(waitUntil([&] {
        auto* field = DesktopMenu::shownField();
        return field && field->hasFocus();
    }));
    QLineEdit* field = DesktopMenu::shownField();
    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("gam")));
    ASSERT_TRUE(waitUntil([&] { return m.results() == std::vector<std::string>{"gamma"}; }));

    // The arrow keys move through the rows and take the focus off the field: Down from the field to the
    // first result.
    ASSERT_TRUE(testing::typeKey(QStringLiteral("Down")));
    ASSERT_TRUE(waitUntil([&] {
        const auto highlighted = m.menu->highlightedItem();
        return highlighted && highlighted->title() == "gamma" && !field->hasFocus();
    }));
    const auto firstResult = m.menu->highlightedItem();
    ASSERT_TRUE(testing::typeKey(QStringLiteral("Down")));
    ASSERT_TRUE(waitUntil([&] {
        const auto highlighted = m.menu->highlightedItem();
        return highlighted && highlighted != firstResult;
    }));

    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("ma")));
    ASSERT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("gamma") && field->hasFocus(); }))
        << field->text().toStdString();
    EXPECT_TRUE(caretAtEnd(field));
    ASSERT_TRUE(waitUntil([&] { return m.builder->menuSearchQuery() == "gamma"; }));
    EXPECT_TRUE(m.presenter.isOpen());

    // Escape still closes the menu; the next opening starts with an empty field.
    ASSERT_TRUE(testing::typeKey(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return !m.presenter.isOpen(); }));
    ASSERT_TRUE(waitUntil([&] { return m.builder->menuSearchQuery().empty(); }));
    m.presenter.popUp(m.menu, {200, 150});
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = DesktopMenu::shownField();
        return shown && shown->hasFocus();
    }));
    EXPECT_EQ(DesktopMenu::shownField()->text(), QString());
    EXPECT_EQ(m.results(), std::vector<std::string>{});
}

// Return typed in the field picks the first result, as the panel's search does: the menu closes and that
// row's action runs once. Down first, then Return, picks the highlighted row as before, also once.
TEST(MenuSearchDesktop, ReturnInTheFieldPicksTheFirstResult) {
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        std::vector<std::string> picked;
    };
    const Case cases[] = {
        {"Return", {"Return"}, {"beta two"}},
        {"keypad Enter", {"KP_Enter"}, {"beta two"}},
        {"Down, Down, then Return", {"Down", "Down", "Return"}, {"beta 😀 smile"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopMenu m;
        m.presenter.popUp(m.menu, {200, 150});
        ASSERT_TRUE(waitUntil([&] {
            auto* field = DesktopMenu::shownField();
            return field && field->hasFocus();
        }));
        ASSERT_TRUE(DesktopMenu::type(QStringLiteral("beta")));
        ASSERT_TRUE(waitUntil([&] {
            return m.results() == std::vector<std::string>{"beta two", "beta 😀 smile"};
        }));
        for (const char* key : c.keys) {
            ASSERT_TRUE(testing::typeKey(QString::fromLatin1(key)));
            ASSERT_TRUE(testing::waitForEarlierXEvents());
        }
        EXPECT_TRUE(waitUntil([&] { return !m.presenter.isOpen(); }));
        EXPECT_TRUE(waitUntil([&] { return !m.target->picked.empty(); }));
        waitUntil([] { return false; }, 0.3);
        EXPECT_EQ(m.target->picked, c.picked);
    }
}

// Alt held gives the clip rows their action submenus; the arrow keys move as they do without it: Down
// leaves the field for the first result and Right opens that result's submenu.
TEST(MenuSearchDesktop, WithAltHeldDownThenRightOpensTheFirstResultsSubmenu) {
    DesktopMenu m;
    m.presenter.popUp(m.menu, {200, 150});
    ASSERT_TRUE(waitUntil([&] {
        auto* field = DesktopMenu::shownField();
        return field && field->hasFocus();
    }));
    QLineEdit* field = DesktopMenu::shownField();
    QMenu* qmenu = m.presenter.openQMenu();
    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("beta")));
    ASSERT_TRUE(waitUntil([&] {
        return m.results() == std::vector<std::string>{"beta two", "beta 😀 smile"};
    }));

    struct AltHeld {
        AltHeld() { held = testing::xdotool({QStringLiteral("keydown"), QStringLiteral("alt")}); }
        ~AltHeld() {
            testing::xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
            testing::waitForEarlierXEvents();
        }
        bool held = false;
    } alt;
    ASSERT_TRUE(alt.held);
    const auto resultsFrom = m.builder->indexAfterMenuSearchRow();
    ASSERT_TRUE(resultsFrom);
    const auto firstResult = [&] { return m.menu->itemAt(*resultsFrom); };
    ASSERT_TRUE(waitUntil([&] { return firstResult()->hasSubmenu() && field->hasFocus(); }));

    ASSERT_TRUE(testing::typeKey(QStringLiteral("Down")));
    ASSERT_TRUE(waitUntil([&] { return m.menu->highlightedItem() == firstResult() && !field->hasFocus(); }))
        << "highlighted: " << (m.menu->highlightedItem() ? m.menu->highlightedItem()->title() : "none");
    EXPECT_EQ(firstResult()->title(), "beta two");

    ASSERT_TRUE(testing::typeKey(QStringLiteral("Right")));
    // The submenu that opens is the first result's, filled with its actions.
    ASSERT_TRUE(waitUntil([&] {
        QAction* row = shownMenuRowTitled(qmenu, QStringLiteral("beta two"));
        return row && row->menu() && QApplication::activePopupWidget() == row->menu() &&
               row->menu()->actions().size() > 1;
    }));
    EXPECT_TRUE(m.presenter.isOpen());
}

// Rests the pointer on a row of the open menu until the row's submenu opens, as a person does: pointed at
// again when the row moved from under the pointer meanwhile (the menu still taking the search's rows in,
// which a busy machine spreads out).
bool restOnRowUntilItsSubmenuOpens(QMenu* qmenu, const std::function<QAction*()>& row) {
    for (int tries = 0; tries < 5; ++tries) {
        QAction* action = row();
        if (!action || !testing::movePointer(testing::globalCenterOf(qmenu, action))) return false;
        const auto opened = [&] {
            return action->menu() && QApplication::activePopupWidget() == action->menu();
        };
        waitUntil([&] {
            return opened() || row() != action ||
                   !qmenu->actionGeometry(action).contains(qmenu->mapFromGlobal(QCursor::pos()));
        });
        if (opened()) return true;
    }
    return false;
}

TEST(MenuSearchDesktop, KeysTypedWhileASubmenuIsOpenReachTheFieldNoneLost) {
    DesktopMenu m;
    m.defaults.set("clipboardHistoryLimit", std::int64_t{2});
    // Ids of their own: the rows remember what they read of a clip by its id.
    m.history = {clip(11, "alpha one"),   clip(12, "hello there"), clip(13, "beta two"),
                 clip(14, "hello again"), clip(15, "gamma"),       clip(16, "hello third")};
    m.presenter.popUp(m.menu, {200, 150});
    ASSERT_TRUE(waitUntil([&] {
        auto* field = DesktopMenu::shownField();
        return field && field->hasFocus();
    }));
    QLineEdit* field = DesktopMenu::shownField();
    QMenu* qmenu = m.presenter.openQMenu();
    const QString more = QString::fromStdString(texts::menuMoreClipboardItemsFormat(4));
    QAction* row = shownMenuRowTitled(qmenu, more);
    ASSERT_TRUE(row && row->menu());

    // The pointer rests on "More clips": its submenu opens and holds the keyboard.
    ASSERT_TRUE(restOnRowUntilItsSubmenuOpens(qmenu, [&] { return shownMenuRowTitled(qmenu, more); }));
    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("hel")));
    ASSERT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("hel") && field->hasFocus(); }))
        << field->text().toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), qmenu);

    // Again on the row, now "More clips (2)": one key while its submenu is open, the next as the pointer
    // leaves the row for the field, where the submenu may still be open or closing.
    QAction* again = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (again = shownMenuRowTitled(
                    qmenu, QString::fromStdString(texts::menuMoreClipboardItemsFormat(2)))) != nullptr;
    })) <<
        [&] {
            std::string titles;
            for (QAction* a : qmenu->actions())
                if (a->isVisible()) titles += a->text().toStdString() + " | ";
            return titles;
        }();
    ASSERT_TRUE(restOnRowUntilItsSubmenuOpens(qmenu, [&] {
        return shownMenuRowTitled(qmenu, QString::fromStdString(texts::menuMoreClipboardItemsFormat(2)));
    }));
    again = shownMenuRowTitled(qmenu, QString::fromStdString(texts::menuMoreClipboardItemsFormat(2)));
    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("l")));
    ASSERT_TRUE(testing::xdotool({QStringLiteral("mousemove"), QString::number(testing::centreOf(field).x()),
                                  QString::number(testing::centreOf(field).y())}));
    ASSERT_TRUE(DesktopMenu::type(QStringLiteral("o")));
    ASSERT_TRUE(waitUntil([&] {
        return m.results() == std::vector<std::string>{"hello there", "hello again", "hello third"};
    })) << field->text().toStdString();
    EXPECT_EQ(field->text(), QStringLiteral("hello"));
    EXPECT_TRUE(caretAtEnd(field));
    EXPECT_TRUE(m.presenter.isOpen());
}

// Clips of wide letters, far wider than a third of the screen, and a library of more groups than the menu
// holds rows of at once: shown without hints, the menu cut the clips' titles to a room narrower than any
// hint. Hints on again (the settings' switch rebuilds the menu), each opening shows its hint whole, the menu
// as wide as the hint needs.
TEST(StatusMenuHintDesktop, EveryHintShowsWholeAfterTheMenuWasShownWithoutOne) {
    DesktopMenu m;
    m.history.clear();
    for (int i = 1; i <= 12; ++i)
        m.history.push_back(clip(20 + i, std::string(40, 'W') + " " + std::to_string(i)));
    for (int g = 0; g < 1500; ++g)
        m.groups.push_back(SnippetGroup::make("Group " + std::to_string(g), {Snippet::make("Hello", "Hi")}));
    m.builder->rebuildMenu();
    const auto show = [&] {
        m.presenter.popUp(m.menu, {200, 40});
        return waitUntil([&] { return m.presenter.openQMenu() && m.presenter.openQMenu()->isVisible(); });
    };
    const auto close = [&] {
        m.presenter.cancelTracking();
        return waitUntil([&] { return !m.presenter.isOpen(); });
    };
    ASSERT_TRUE(show());
    QMenu* qmenu = m.presenter.openQMenu();
    const QAction* clipRow = shownMenuRowTitled(qmenu, QStringLiteral("WWW"));
    ASSERT_NE(clipRow, nullptr)
        << testing::visibleTexts(qmenu).mid(0, 12).join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(clipRow->text().contains(QChar(0x2026))) << clipRow->text().toStdString();
    ASSERT_TRUE(close());

    m.defaults.set("hintsEnabled", true);
    m.builder->rebuildMenu();
    for (int opening = 1; opening <= 4; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        ASSERT_TRUE(show());
        ASSERT_EQ(m.presenter.openQMenu(), qmenu);
        const MenuItemPtr hintRow = m.menu->itemAt(0);
        ASSERT_TRUE(hintRow && !hintRow->isEnabled() && !hintRow->action());
        const QString hint = QString::fromStdString(hintRow->title());
        QAction* row = nullptr;
        for (QAction* action : qmenu->actions())
            if (m.presenter.openRenderer()->itemForAction(action) == hintRow) row = action;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString(),
                  hint.toStdString());
        EXPECT_GE(qmenu->actionGeometry(row).width(), QFontMetrics(qmenu->font()).horizontalAdvance(hint));
        EXPECT_TRUE(qmenu->screen()->availableGeometry().contains(qmenu->frameGeometry()));
        ASSERT_TRUE(close());
    }
}

}  // namespace
}  // namespace corvane

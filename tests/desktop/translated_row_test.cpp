// The translated-text row of the status menu's translation submenu in a real QMenu under X11: the text
// wraps in a row 420 points wide as high as the text, never higher than the screen (a longer text is
// cut at its end), and a click on it pastes the whole translation and closes the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidgetAction>
#include <memory>
#include <string>
#include <vector>

#include "menu/open_status_menu.h"
#include "menu/status_menu_builder.h"
#include "paste/translated_row_view.h"
#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/qt_menu_item_views.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/sim/sim_user_defaults.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::clickAt;
using testing::movePointer;
using testing::waitUntil;

class TranslatedRowForwarder : public MenuDelegate {
  public:
    void menuWillOpen(Menu& menu) override { open->menuWillOpen(menu); }
    void menuDidClose(Menu& menu) override { open->menuDidClose(menu); }
    OpenStatusMenu* open = nullptr;
};

// Takes the button's paste as the application does: pastes the text the sender carries, then closes the
// menu.
struct PasteRecorder : MenuActionTarget {
    QtMenuPresenter* presenter = nullptr;
    std::vector<std::pair<MenuAction, std::string>> pasted;
    void performMenuAction(MenuAction action, const MenuItem& sender) override {
        pasted.emplace_back(action, sender.toolTip().value_or(""));
        if (action == MenuAction::pasteTranslatedClipboardFromButton) presenter->cancelTracking();
    }
};

// About `characters` characters of a translated text, in sentences.
std::string translation(std::size_t characters) {
    const std::string sentence = "El gato duerme sobre la mesa mientras la lluvia cae en la ciudad. ";
    std::string out;
    while (out.size() < characters) out += sentence;
    out.resize(characters);
    return out;
}

struct TranslatedRowMenu {
    explicit TranslatedRowMenu(std::string text) : translated(std::move(text)) {
        testing::ensureQApplication();
        defaults.set("hintsEnabled", false);
        defaults.set("menuSearchEnabled", false);
        builder = std::make_unique<StatusMenuBuilder>(
            menu, SmartPluginRegistry::shared(),
            StatusMenuBuilder::Ports{loop, defaults, monitors, presenter, &views},
            StatusMenuBuilder::Sources{
                .recentClipboard = [this]() -> const std::vector<RecentClipboardEntry>& { return history; },
                .smartFolderClipboard = [this]() -> const SmartFolderClipboard& { return folders; },
                .rootSnippets = [this]() -> const std::vector<Snippet>& { return snippets; },
                .groups = [this]() -> const std::vector<SnippetGroup>& { return groups; },
                .enabledSmartFolderKinds = [] { return std::vector<SmartFolderKind>{}; },
                .isMenuSearchEnabled = [] { return false; },
                .isTranslationEnabled = [] { return true; },
                .isMenuTimingLogEnabled = [] { return false; },
                .currentPasteboardTrimmedString = [] { return std::optional<std::string>(); },
                .translatedClipboardText = [this] { return std::optional<std::string>(translated); },
                .isTranslatingClipboard = [] { return false; },
            },
            ClipMenuRows::Hooks{}, StatusMenuBuilder::Hooks{});
        open = std::make_unique<OpenStatusMenu>(OpenStatusMenu::Ports{loop, monitors, presenter, *builder},
                                                OpenStatusMenu::Hooks{});
        forwarder->open = open.get();
        recorder->presenter = &presenter;
        builder->setResponders(recorder, forwarder);
        builder->rebuildMenu();
    }
    ~TranslatedRowMenu() {
        presenter.cancelTracking();
        waitUntil([&] { return !presenter.isOpen(); });
    }

    // Opens the menu and, with the pointer on its translation row, the translation submenu.
    QMenu* openTranslationSubmenu() {
        presenter.popUp(menu, {40, 40});
        if (!waitUntil([&] { return presenter.openQMenu() && presenter.openQMenu()->isVisible(); }))
            return nullptr;
        QMenu* root = presenter.openQMenu();
        QAction* row = nullptr;
        for (QAction* action : root->actions())
            if (action->text().toStdString() == texts::menuTranslate()) row = action;
        if (!row || !movePointer(testing::globalCenterOf(root, row))) return nullptr;
        QMenu* submenu = nullptr;
        waitUntil([&] {
            submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return submenu && submenu != root && submenu->isVisible();
        });
        return submenu != root ? submenu : nullptr;
    }

    std::string translated;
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
    std::shared_ptr<TranslatedRowForwarder> forwarder = std::make_shared<TranslatedRowForwarder>();
    std::shared_ptr<PasteRecorder> recorder = std::make_shared<PasteRecorder>();
};

TEST(TranslatedRowDesktop, TheRowWrapsWithinTheScreenAndItsClickPastesTheWholeText) {
    struct Case {
        const char* name;
        std::size_t characters;
        bool fitsWhole;
    };
    const std::vector<Case> cases = {
        {"a sentence", 60, true},
        {"two thousand characters", 2000, true},
        {"a megabyte", 1'000'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TranslatedRowMenu m(translation(c.characters));
        QMenu* submenu = m.openTranslationSubmenu();
        ASSERT_TRUE(submenu);
        const auto actions = submenu->actions();
        ASSERT_EQ(actions.size(), 1);
        auto* widgetAction = qobject_cast<QWidgetAction*>(actions.front());
        ASSERT_TRUE(widgetAction);
        // The row is the visible child the menu has placed where it lays out the action: until
        // then it may still have the size it was made with.
        QWidget* row = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            row = nullptr;
            const QRect placed = submenu->actionGeometry(widgetAction);
            for (QWidget* child : submenu->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisible() && !placed.isEmpty() && child->geometry() == placed) row = child;
            return row != nullptr;
        }));
        const QRect screen = submenu->screen()->availableGeometry();
        EXPECT_EQ(row->width(), 420);
        EXPECT_LE(submenu->frameGeometry().width(), 470);
        EXPECT_LE(submenu->frameGeometry().height(), screen.height());
        EXPECT_TRUE(screen.contains(submenu->frameGeometry())) << submenu->frameGeometry().y();
        // As high as the wrapped text: one line for a sentence, many for more.
        if (c.characters < 100) {
            EXPECT_LT(row->height(), 60);
        } else {
            EXPECT_GT(row->height(), 200);
        }
        auto* button = row->findChild<QAbstractButton*>();
        ASSERT_TRUE(button);
        // The button takes the row inside its insets: 18 points at the sides, 10 above and below.
        EXPECT_EQ(button->geometry(), row->rect().adjusted(18, 10, -18, -10));
        EXPECT_EQ(button->text().toStdString() == m.translated, c.fitsWhole);
        if (!c.fitsWhole) {
            EXPECT_TRUE(button->text().endsWith(QChar(0x2026)));
        }

        ASSERT_TRUE(clickAt(testing::centreOf(button)));
        ASSERT_TRUE(waitUntil([&] { return !m.recorder->pasted.empty() && !m.presenter.isOpen(); }));
        ASSERT_EQ(m.recorder->pasted.size(), 1u);
        EXPECT_EQ(m.recorder->pasted[0].first, MenuAction::pasteTranslatedClipboardFromButton);
        EXPECT_TRUE(m.recorder->pasted[0].second == m.translated);
    }
}

}  // namespace
}  // namespace corvane

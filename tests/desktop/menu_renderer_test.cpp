// The QMenu renderer under X11: a rebuild of an open menu applied as one update, the highlighted row in
// the model, Alt held over an open menu, tool tips that hold markup, titles shortened to keep a menu
// within a third of the screen's width, and a menu of thousands of rows that holds the rows of its first
// screens and the others as the user comes to them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidgetAction>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_menu_item_views.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_menu_renderer.h"
#include "platform/modifiers.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::globalCenterOf;
using testing::kFarAway;
using testing::movePointer;
using testing::openSubmenuOf;
using testing::typeKey;
using testing::visibleTexts;
using testing::waitForEarlierXEvents;
using testing::waitUntil;
using testing::xdotool;

const ScreenPoint kRendererMenuOrigin{200, 100};

void fill(const MenuPtr& menu, const QString& prefix, int rows) {
    for (int i = 0; i < rows; ++i) menu->addItem(MenuItem::make((prefix + QString::number(i)).toStdString()));
}

// Counts the QMenu's own action events (an action added to or removed from it), which it answers by
// laying out every row again while shown.
class ActionEventCounter : public QObject {
  public:
    explicit ActionEventCounter(QMenu* menu) : menu_(menu) {
        QApplication::instance()->installEventFilter(this);
    }
    ~ActionEventCounter() override { QApplication::instance()->removeEventFilter(this); }
    int addedOrRemoved = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == menu_ &&
            (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved))
            ++addedOrRemoved;
        return false;
    }

  private:
    QMenu* menu_;
};

class MenuRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureQApplication();
        movePointer(kFarAway);
    }
    void TearDown() override {
        presenter.cancelTracking();
        EXPECT_TRUE(waitForEarlierXEvents());
    }

    QMenu* open(const MenuPtr& menu) {
        presenter.popUp(menu, kRendererMenuOrigin);
        EXPECT_TRUE(waitUntil([&] { return presenter.openQMenu() && presenter.openQMenu()->isVisible(); }));
        EXPECT_TRUE(waitForEarlierXEvents());
        return presenter.openQMenu();
    }

    QtMenuPresenter presenter;
};

TEST_F(MenuRendererTest, ARebuildOfAnOpenMenuAppliesAsOneUpdateAtTheEndOfTheTurn) {
    auto menu = Menu::make("Root");
    fill(menu, "Old ", 300);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    int updates = 0;
    QObject::connect(presenter.openRenderer(), &QtMenuRenderer::synced, [&] { ++updates; });
    ActionEventCounter actionEvents(qmenu);

    // The rebuild: every row replaced by a new one, as the status menu does it.
    menu->removeAllItems();
    fill(menu, "New ", 300);
    // Nothing has reached the QMenu yet, in the middle of the turn.
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(visibleTexts(qmenu).front(), "Old 0");

    ASSERT_TRUE(waitUntil([&] { return updates > 0; }));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_EQ(updates, 1);
    const QStringList texts = visibleTexts(qmenu);
    ASSERT_EQ(texts.size(), 300);
    EXPECT_EQ(texts.front(), "New 0");
    EXPECT_EQ(texts.back(), "New 299");
    // The new rows took over the actions of the old ones: no action came or went.
    EXPECT_EQ(actionEvents.addedOrRemoved, 0);
    EXPECT_TRUE(qmenu->isVisible());
    // Laid out for the new rows, which are taller than the screen: it scrolls within the screen.
    EXPECT_GT(qmenu->sizeHint().height(), qmenu->height());
    EXPECT_TRUE(qmenu->screen()->availableGeometry().contains(qmenu->frameGeometry()));

    // Menu::update applies the changes made so far at once.
    menu->itemAt(7)->setTitle("Renamed");
    menu->update();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(visibleTexts(qmenu)[7], "Renamed");

    // A shorter menu hides the spare actions; a longer one again uses them first.
    menu->removeAllItems();
    fill(menu, "Few ", 3);
    menu->update();
    EXPECT_EQ(visibleTexts(qmenu), (QStringList{"Few 0", "Few 1", "Few 2"}));
    EXPECT_LT(qmenu->height(), 200);
    menu->removeAllItems();
    fill(menu, "Many ", 300);
    menu->update();
    EXPECT_EQ(visibleTexts(qmenu).size(), 300);
    EXPECT_EQ(actionEvents.addedOrRemoved, 0);
}

TEST_F(MenuRendererTest, ARowThatBecomesASeparatorInAnOpenMenuLeavesNoTitleOrIconBehind) {
    auto menu = Menu::make("Root");
    fill(menu, "Row ", 4);
    auto withIcon = MenuItem::make("Pictured");
    ImageRef gear;
    gear.assetName = "gearshape";
    withIcon->setImage(gear);
    menu->addItem(withIcon);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);

    // Rows and separators trade places, as a search does to the rows below its field.
    menu->removeAllItems();
    menu->addItem(MenuItem::make("Kept"));
    for (int i = 0; i < 4; ++i) menu->addItem(MenuItem::separator());
    menu->update();
    int separators = 0;
    for (const QAction* action : qmenu->actions()) {
        if (!action->isVisible() || !action->isSeparator()) continue;
        ++separators;
        // A separator with a text is drawn as a section heading.
        EXPECT_EQ(action->text(), QString());
        EXPECT_TRUE(action->icon().isNull());
    }
    EXPECT_EQ(separators, 4);
}

TEST_F(MenuRendererTest, TheModelsHighlightedRowFollowsHoverAndArrowKeys) {
    auto menu = Menu::make("Root");
    fill(menu, "Row ", 4);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    EXPECT_EQ(menu->highlightedItem(), nullptr);

    ASSERT_TRUE(movePointer(globalCenterOf(qmenu, qmenu->actions()[1])));
    ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == menu->itemAt(1); }));
    ASSERT_TRUE(typeKey("Down"));
    ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == menu->itemAt(2); }));
    ASSERT_TRUE(typeKey("Up"));
    ASSERT_TRUE(typeKey("Up"));
    ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == menu->itemAt(0); }));

    // The highlighted row replaced by a copy at its place keeps the highlight, for a plain row and for
    // one that becomes a rich-text row.
    ASSERT_TRUE(typeKey("Down"));
    ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == menu->itemAt(1); }));
    for (bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich" : "plain");
        auto copy = menu->itemAt(1)->copy();
        copy->setTitle(rich ? "Rich copy" : "Copy");
        if (rich) copy->setAttributedTitle(AttributedTitle{"Rich copy", "<i>Rich</i> copy"});
        menu->removeItemAt(1);
        menu->insertItem(copy, 1);
        menu->update();
        ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == copy; }));
        EXPECT_EQ(presenter.openRenderer()->itemForAction(qmenu->activeAction()), copy);
        EXPECT_EQ(qobject_cast<QWidgetAction*>(qmenu->activeAction()) != nullptr, rich);
    }
    ASSERT_TRUE(typeKey("Down"));
    ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == menu->itemAt(2); }));

    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return menu->highlightedItem() == nullptr; }));
}

TEST_F(MenuRendererTest, AltHeldKeepsAnOpenMenuAndItsSubmenuOpenAndTheLocalMonitorSeesIt) {
    QtEventMonitors monitors;
    std::vector<std::uint64_t> flags;
    const auto token = monitors.addLocalMonitor(EventType::flagsChanged, [&](const KeyEvent& event) {
        flags.push_back(event.modifierFlags);
        return std::optional(event);
    });
    auto menu = Menu::make("Root");
    fill(menu, "Row ", 2);
    auto sub = Menu::make("Sub");
    fill(sub, "Inner ", 2);
    menu->itemAt(1)->setSubmenu(sub);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);

    ASSERT_TRUE(xdotool({"keydown", "alt"}));
    ASSERT_TRUE(waitUntil([&] { return !flags.empty() && (flags.back() & ModifierFlag::Option) != 0; }));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_TRUE(qmenu->isVisible());
    EXPECT_NE(monitors.currentModifierFlags() & ModifierFlag::Option, 0u);
    ASSERT_TRUE(xdotool({"keyup", "alt"}));
    ASSERT_TRUE(waitUntil([&] { return (flags.back() & ModifierFlag::Option) == 0; }));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_TRUE(qmenu->isVisible());

    // In a submenu as well.
    ASSERT_TRUE(movePointer(globalCenterOf(qmenu, qmenu->actions()[1])));
    QMenu* qsub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (qsub = openSubmenuOf(qmenu->actions()[1])) != nullptr; }));
    ASSERT_TRUE(movePointer(globalCenterOf(qsub, qsub->actions()[0])));
    ASSERT_TRUE(waitUntil([&] { return sub->highlightedItem() == sub->itemAt(0); }));
    const std::size_t seen = flags.size();
    ASSERT_TRUE(xdotool({"keydown", "alt"}));
    ASSERT_TRUE(xdotool({"keyup", "alt"}));
    ASSERT_TRUE(waitUntil([&] { return flags.size() >= seen + 2; }));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_TRUE(qsub->isVisible());
    EXPECT_TRUE(qmenu->isVisible());
    monitors.removeMonitor(token);
}

TEST_F(MenuRendererTest, AnOpenSubmenuShowsItsRowsReplacedInPlace) {
    QtMenuItemViewFactory views;
    auto menu = Menu::make("Root");
    fill(menu, "Row ", 2);
    auto sub = Menu::make("Sub");
    auto waiting = MenuItem::make("Waiting");
    waiting->setEnabled(false);
    waiting->setView(views.progressRowView("Waiting", 240, 26));
    sub->addItem(waiting);
    menu->itemAt(1)->setSubmenu(sub);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    ASSERT_TRUE(movePointer(globalCenterOf(qmenu, qmenu->actions()[1])));
    QMenu* qsub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (qsub = openSubmenuOf(qmenu->actions()[1])) != nullptr; }));

    // The submenu's rows are replaced while it is open, by a row with a view of its own.
    sub->removeAllItems();
    auto answer = MenuItem::make("Answer");
    answer->setView(views.wrappingButtonRowView("Answer", 420, 18, 10, 26, [] {}));
    sub->addItem(answer);
    sub->update();
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = visibleTexts(qsub);
        return shown.size() == 1 && qsub->isVisible() &&
               qobject_cast<QWidgetAction*>(qsub->actions().back()) != nullptr &&
               qsub->actions().back()->text() == "Answer";
    })) << visibleTexts(qsub).join(",").toStdString();
    EXPECT_TRUE(qmenu->isVisible());
}

// Counts how often the rows showing it were shown.
struct CountedPixels : PixelsMadeWhenShown {
    int shownCount = 0;
    void shown() override { ++shownCount; }
};

ImageRef standIn(const std::shared_ptr<CountedPixels>& pixels) {
    ImageRef image{"photo", nullptr, true, 18, 18};
    image.madeWhenShown = pixels;
    return image;
}

// Pixels made when shown are asked for by the rows of a menu that opens only: not while the model is
// built or changed with the menu closed, not for the rows of a submenu until it opens. Put in the model
// in place of the stand-in, they reach the open menu's row.
TEST_F(MenuRendererTest, RowsAskForPixelsMadeWhenShownOnlyOnceTheirMenuOpensAndShowThemWhenPutInTheModel) {
    auto menu = Menu::make("Root");
    fill(menu, "Row ", 3);
    auto sub = Menu::make("Sub");
    fill(sub, "Sub row ", 2);
    menu->itemAt(2)->setSubmenu(sub);
    std::vector<std::shared_ptr<CountedPixels>> rootPixels, subPixels;
    for (int i = 0; i < 2; ++i) {
        rootPixels.push_back(std::make_shared<CountedPixels>());
        menu->itemAt(i)->setImage(standIn(rootPixels.back()));
        subPixels.push_back(std::make_shared<CountedPixels>());
        sub->itemAt(i)->setImage(standIn(subPixels.back()));
    }
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    for (const auto& pixels : rootPixels) EXPECT_GE(pixels->shownCount, 1);
    for (const auto& pixels : subPixels) EXPECT_EQ(pixels->shownCount, 0) << "the submenu is not open";

    // The pixels made: the open menu's row shows them.
    auto red = std::make_shared<QImage>(36, 36, QImage::Format_ARGB32_Premultiplied);
    red->fill(Qt::red);
    red->setDevicePixelRatio(2);
    const QIcon before = qmenu->actions()[0]->icon();
    menu->itemAt(0)->setImage(ImageRef{{}, red, false, 18, 18});
    menu->update();
    const QImage drawn = qmenu->actions()[0]->icon().pixmap(QSize(18, 18)).toImage();
    EXPECT_NE(qmenu->actions()[0]->icon().cacheKey(), before.cacheKey());
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::red));

    ASSERT_TRUE(movePointer(globalCenterOf(qmenu, qmenu->actions()[2])));
    ASSERT_TRUE(waitUntil([&] { return openSubmenuOf(qmenu->actions()[2]) != nullptr; }));
    for (const auto& pixels : subPixels) EXPECT_GE(pixels->shownCount, 1);

    // A stand-in that arrives while the menu is closed asks once the menu opens again.
    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return !qmenu->isVisible(); }));
    auto later = std::make_shared<CountedPixels>();
    menu->itemAt(1)->setImage(standIn(later));
    menu->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(later->shownCount, 0);
    movePointer(kFarAway);
    open(menu);
    EXPECT_GE(later->shownCount, 1);
}

TEST_F(MenuRendererTest, AToolTipOfMarkupShowsAsTextAndOpensNothing) {
    // A FIFO blocks whoever opens it for reading until a writer comes: a tool tip taken as HTML would
    // freeze the application on its image. The watcher lets such a reader go, and tells.
    const std::filesystem::path fifo =
        std::filesystem::temp_directory_path() / ("corvane-tooltip-" + std::to_string(::getpid()));
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> stop = false;
    std::atomic<bool> readerSeen = false;
    std::thread watcher([&] {
        while (!stop) {
            // Opening for writing without blocking succeeds only while someone has it open for reading.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                readerSeen = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    const std::string tip = "<img src=\"" + fifo.string() + "\"> & <b>not bold</b>";
    auto menu = Menu::make("Root");
    fill(menu, "Row ", 2);
    menu->itemAt(0)->setToolTip(tip);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    QAction* row = qmenu->actions()[0];
    const QPoint local = qmenu->actionGeometry(row).center();
    QHelpEvent help(QEvent::ToolTip, local, qmenu->mapToGlobal(local));
    QApplication::sendEvent(qmenu, &help);

    ASSERT_TRUE(waitUntil([] { return QToolTip::isVisible(); }));
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText().toStdString(), tip);
    // Still answering: a queued call runs.
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    EXPECT_TRUE(waitUntil([&] { return answered; }));

    stop = true;
    watcher.join();
    std::filesystem::remove(fifo);
    EXPECT_FALSE(readerSeen);
    QToolTip::hideText();
}

// A third of the free width of the screen the menu shows on.
int thirdOfTheScreen(const QMenu* menu) {
    return menu->screen()->availableGeometry().width() / 3;
}

// The plain text a tool tip shows.
QString toolTipText(const QAction* action) {
    QTextDocument document;
    document.setHtml(action->toolTip());
    return document.toPlainText();
}

QString repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(MenuRendererTest, TheWidestTitlesAreShortenedInTheMiddleToKeepTheMenuWithinAThirdOfTheScreen) {
    struct Row {
        QString title;
        std::string key;  // with the Super modifier
        int indentation;
        bool shortened;
    };
    const QString ellipsis(QChar(0x2026));
    const QString em(QChar(0x2003));
    const QString wide = repeated(QStringLiteral("W"), 40);
    const std::vector<Row> rows = {
        {"Short", "", 0, false},
        {"Short with a key", "1", 0, false},
        {"Tom & Jerry", "", 1, false},
        {wide, "", 0, true},
        {wide + " 2", "2", 0, true},
        {repeated(QStringLiteral("\u6f22\u5b57"), 20), "", 0, true},
        {"Tom & Jerry & " + wide, "3", 0, true},
        {wide + " & more", "", 2, true},
        // Cut in the middle by the model already: cut again at its mark, so one gap shows.
        {"history clip number " + wide + ellipsis + " word word word word " + wide, "", 0, true},
    };
    auto menu = Menu::make("Root");
    for (const Row& row : rows) {
        auto item = MenuItem::make(row.title.toStdString());
        item->setIndentationLevel(row.indentation);
        if (!row.key.empty()) {
            item->setKeyEquivalent(row.key);
            item->setKeyEquivalentModifierMask(ModifierFlag::Command);
        }
        menu->addItem(item);
    }
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const int bound = thirdOfTheScreen(qmenu);
    EXPECT_LE(qmenu->width(), bound);
    EXPECT_LE(qmenu->sizeHint().width(), bound);
    // Shortened to fit, not further.
    EXPECT_GT(qmenu->width(), bound - 16);

    const QList<QAction*> actions = qmenu->actions();
    ASSERT_EQ(actions.size(), qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.title.toStdString());
        const QString text = actions[qsizetype(i)]->text();
        const QString shortcut = row.key.empty() ? QString() : "Super+" + QString::fromStdString(row.key);
        const QString indentation(row.indentation, QChar(0x2003));
        const QString whole = indentation + QString(row.title).replace("&", "&&");
        if (!row.shortened) {
            EXPECT_EQ(text, shortcut.isEmpty() ? whole : whole + "\t" + shortcut);
            continue;
        }
        const qsizetype tab = text.indexOf('\t');
        const QString shown = tab < 0 ? text : text.left(tab);
        // The key equivalent is left whole after the tab.
        EXPECT_EQ(tab < 0 ? QString() : text.mid(tab + 1), shortcut);
        EXPECT_TRUE(shown.startsWith(indentation + row.title.left(2).replace("&", "&&")))
            << shown.toStdString();
        EXPECT_EQ(shown.count(ellipsis), 1) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString(row.title.right(2)).replace("&", "&&"))) << shown.toStdString();
        EXPECT_LT(shown.size(), whole.size());
        // Every '&' is still doubled: none marks a mnemonic.
        EXPECT_FALSE(QString(shown).replace("&&", "").contains('&')) << shown.toStdString();
        EXPECT_EQ(toolTipText(actions[qsizetype(i)]), row.title);
    }
    // The model keeps the whole titles.
    EXPECT_EQ(QString::fromStdString(menu->itemAt(3)->title()), wide);
}

// One cut in one place: a title the model cut at a mark loses more around that mark, from the end of
// the part before it and the start of the part after it; any other title is cut in its middle.
TEST_F(MenuRendererTest, ATitleIsCutOnceAndAtTheModelsMarkWhenItHasOne) {
    const QFontMetrics metrics(QApplication::font("QMenu"));
    const QString mark(QChar(0x2026));
    const QString head = QStringLiteral("history clip number one two three");
    const QString tail = QStringLiteral(" word word word word word word");
    struct Case {
        const char* name;
        QString title;
        int room;
        bool aroundTheMark;
    };
    const Case cases[] = {
        {"a model's cut, shortened a little", head + mark + tail,
         metrics.horizontalAdvance(head + tail) * 3 / 4, true},
        {"a model's cut, shortened a lot", head + mark + tail, metrics.horizontalAdvance(head) / 3, true},
        {"no mark: cut in the middle", head + tail, metrics.horizontalAdvance(head + tail) / 2, false},
        {"two marks are the text's own: cut in the middle", head + mark + mark + tail,
         metrics.horizontalAdvance(head) / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cut = QtMenuRenderer::cutToRoom(c.title, c.room, metrics);
        EXPECT_LE(metrics.horizontalAdvance(cut), c.room);
        EXPECT_LT(cut.size(), c.title.size());
        EXPECT_TRUE(cut.startsWith(c.title.left(2))) << cut.toStdString();
        if (c.aroundTheMark) {
            EXPECT_EQ(cut.count(mark), 1) << cut.toStdString();
            const qsizetype at = cut.indexOf(mark);
            EXPECT_TRUE(head.startsWith(cut.left(at))) << cut.toStdString();
            EXPECT_TRUE(tail.endsWith(cut.mid(at + 1))) << cut.toStdString();
            EXPECT_FALSE(cut.left(at).isEmpty()) << cut.toStdString();
            EXPECT_FALSE(cut.mid(at + 1).isEmpty()) << cut.toStdString();
        }
    }
    // A title that fits is left whole.
    EXPECT_EQ(QtMenuRenderer::cutToRoom(head + mark + tail, 10000, metrics), head + mark + tail);
}

TEST_F(MenuRendererTest, ARowThatWidensAnOpenMenuIsShortenedAndShowsWholeOnceItFitsAgain) {
    auto menu = Menu::make("Root");
    fill(menu, "Row ", 3);
    menu->itemAt(0)->setToolTip("its own tip");
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const int bound = thirdOfTheScreen(qmenu);
    const QString wide = repeated(QStringLiteral("\u6f22\u5b57"), 30);

    // Two rows retitled while the menu is open, one of them with a tool tip of its own.
    menu->itemAt(0)->setTitle(wide.toStdString());
    menu->itemAt(1)->setTitle((wide + " 2").toStdString());
    menu->update();
    EXPECT_LE(qmenu->width(), bound);
    EXPECT_GT(qmenu->width(), bound - 16);
    EXPECT_TRUE(qmenu->actions()[0]->text().contains(QChar(0x2026)));
    EXPECT_EQ(toolTipText(qmenu->actions()[0]), QStringLiteral("its own tip"));
    EXPECT_EQ(toolTipText(qmenu->actions()[1]), wide + " 2");

    // A change elsewhere leaves them shortened; short titles again show whole, without a tool tip.
    menu->itemAt(2)->setTitle("Row two");
    menu->update();
    EXPECT_LE(qmenu->width(), bound);
    EXPECT_TRUE(qmenu->actions()[1]->text().contains(QChar(0x2026)));
    menu->itemAt(1)->setTitle("Row one");
    menu->update();
    EXPECT_EQ(qmenu->actions()[1]->text(), QStringLiteral("Row one"));
    EXPECT_EQ(toolTipText(qmenu->actions()[1]), QStringLiteral("Row one"));
    EXPECT_TRUE(qmenu->actions()[0]->text().contains(QChar(0x2026)));
}

// The menu kept from its last showing: titles changed while it was closed are cut for the room the
// others were cut to, and a column of key equivalents that came or went gives that room anew.
TEST_F(MenuRendererTest, AMenuShownAgainKeepsItsTitlesWithinTheBoundAndFillsTheRoomItHas) {
    const QString wide = repeated(QStringLiteral("W"), 40);
    auto menu = Menu::make("Root");
    auto long1 = MenuItem::make(wide.toStdString());
    auto keyed = MenuItem::make("Short with a key");
    keyed->setKeyEquivalent("1");
    keyed->setKeyEquivalentModifierMask(ModifierFlag::Command);
    menu->addItem(long1);
    menu->addItem(keyed);
    const auto reopen = [&] {
        presenter.cancelTracking();
        EXPECT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));
        return open(menu);
    };
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    const int bound = thirdOfTheScreen(qmenu);
    const auto shownTitle = [&] { return qmenu->actions()[0]->text().section('\t', 0, 0); };
    const int letter = QFontMetrics(qmenu->font()).horizontalAdvance(QLatin1Char('W'));
    ASSERT_TRUE(shownTitle().contains(QChar(0x2026)));

    struct Step {
        const char* what;
        std::function<void()> change;
        bool keyColumn;
    };
    const std::vector<Step> steps = {
        {"a new wide title", [&] { long1->setTitle((wide + " new").toStdString()); }, true},
        {"the key column gone", [&] { keyed->setKeyEquivalent(""); }, false},
        {"the key column back", [&] { keyed->setKeyEquivalent("2"); }, true},
    };
    qsizetype before = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_EQ(reopen(), qmenu);
        EXPECT_LE(qmenu->width(), bound);
        // Cut to fit, not further: a cut in the middle takes whole letters from both halves.
        EXPECT_GT(qmenu->width(), bound - 2 * letter);
        EXPECT_TRUE(shownTitle().contains(QChar(0x2026))) << shownTitle().toStdString();
        EXPECT_TRUE(shownTitle().endsWith("new")) << shownTitle().toStdString();
        // Without the column the title has more room, and less again with it.
        if (before > 0) {
            if (step.keyColumn)
                EXPECT_LT(shownTitle().size(), before - 2) << shownTitle().toStdString();
            else
                EXPECT_GT(shownTitle().size(), before + 2) << shownTitle().toStdString();
        }
        before = shownTitle().size();
        EXPECT_EQ(toolTipText(qmenu->actions()[0]), QString::fromStdString(long1->title()));
    }
}

TEST_F(MenuRendererTest, AMenuShownAgainAfterTheDesktopsColoursChangedTintsItsTemplateIconsAnew) {
    auto menu = Menu::make("Root");
    auto row = MenuItem::make("With image");
    row->setImage(ImageRef{"MenuIcon.Corvane.default", nullptr, true, 18, 18});
    menu->addItem(row);
    // The colour a row's icon is drawn in: that of its most opaque pixel.
    const auto iconColour = [](const QAction* action) {
        const QImage image = action->icon().pixmap(18, 18).toImage();
        QColor strongest(0, 0, 0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > strongest.alpha())
                    strongest = pixel;
        return strongest.toRgb();
    };
    const QPalette before = QApplication::palette();
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    EXPECT_NE(iconColour(qmenu->actions()[0]).red(), 255);

    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));
    QPalette red = before;
    red.setColor(QPalette::Text, Qt::red);
    QApplication::setPalette(red);
    QCoreApplication::processEvents();
    ASSERT_EQ(open(menu), qmenu);
    const QColor shown = iconColour(qmenu->actions()[0]);
    QApplication::setPalette(before);
    EXPECT_EQ(shown.red(), 255);
    EXPECT_EQ(shown.green(), 0);
}

// A menu of thousands of rows, as a snippet library of thousands of groups makes the status menu.
constexpr int kLongMenuRows = 1500;

// A key pressed and released on the open menu, and what the renderer then does on the loop.
void pressKey(QMenu* menu, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(menu, &release);
    QCoreApplication::processEvents();
}

// One notch of the wheel, down, over the middle of the menu.
void wheelDown(QMenu* menu) {
    const QPointF at(menu->width() / 2.0, menu->height() / 2.0);
    QWheelEvent wheel(at, menu->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(menu, &wheel);
    QCoreApplication::processEvents();
}

// The last row the open menu holds an action for: hidden actions wait for rows, shown ones show rows.
QAction* lastShownAction(const QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    const auto shown =
        std::find_if(actions.rbegin(), actions.rend(), [](QAction* a) { return a->isVisible(); });
    return shown == actions.rend() ? nullptr : *shown;
}

// The titles of the rows the open menu shows, and whether they are the model's first rows followed by
// its last ones, in order, as a long menu holds them before the rows between are taken in.
bool showsFirstAndLastRows(const QMenu* qmenu, const Menu& menu) {
    const QStringList texts = visibleTexts(qmenu);
    const auto title = [&](std::size_t row) { return QString::fromStdString(menu.itemAt(row)->title()); };
    qsizetype first = 0;
    while (first < texts.size() && texts[first] == title(std::size_t(first))) ++first;
    const std::size_t lastFrom = menu.numberOfItems() - std::size_t(texts.size() - first);
    for (qsizetype i = first; i < texts.size(); ++i)
        if (texts[i] != title(lastFrom + std::size_t(i - first))) return false;
    return first > 0;
}

TEST_F(MenuRendererTest, ALongMenuHoldsItsFirstAndLastScreensOfRowsAndReachesEveryRowByKeysAndWheel) {
    auto menu = Menu::make("Root");
    fill(menu, "Row ", kLongMenuRows);
    const MenuItemPtr last = menu->itemAt(kLongMenuRows - 1);
    const MenuItemPtr middle = menu->itemAt(kLongMenuRows / 2);
    middle->setTitle("A row in the middle, wider than every other");
    const auto lastRowShown = [&](QMenu* qmenu) {
        QAction* action = lastShownAction(qmenu);
        return action && presenter.openRenderer()->itemForAction(action) == last &&
               qmenu->rect().contains(qmenu->actionGeometry(action));
    };
    struct Way {
        const char* what;
        std::function<void(QMenu*)> go;
        // The row then highlighted, if any; whether the last row is then scrolled into view; whether
        // every row has been passed, and so taken in.
        MenuItemPtr highlighted;
        bool showsLastRow;
        bool passesEveryRow;
    };
    const std::vector<Way> ways = {
        {"Up with no row highlighted", [](QMenu* qmenu) { pressKey(qmenu, Qt::Key_Up); }, last, true, false},
        {"Up from the first row",
         [](QMenu* qmenu) {
             pressKey(qmenu, Qt::Key_Down);
             pressKey(qmenu, Qt::Key_Up);
         },
         last, true, false},
        {"End", [](QMenu* qmenu) { pressKey(qmenu, Qt::Key_End); }, nullptr, true, false},
        {"Down, row after row",
         [&](QMenu* qmenu) {
             for (int row = 0; row < kLongMenuRows; ++row) {
                 pressKey(qmenu, Qt::Key_Down);
                 ASSERT_EQ(menu->highlightedItem(), menu->itemAt(row)) << "after " << row + 1 << " presses";
             }
         },
         last, true, true},
        {"Up from the last row, row after row",
         [&](QMenu* qmenu) {
             // Round from the first row to the last, which is scrolled into view.
             pressKey(qmenu, Qt::Key_Down);
             pressKey(qmenu, Qt::Key_Up);
             ASSERT_EQ(menu->highlightedItem(), last);
             for (int row = kLongMenuRows - 2; row >= 0; --row) {
                 pressKey(qmenu, Qt::Key_Up);
                 ASSERT_EQ(menu->highlightedItem(), menu->itemAt(row)) << "at row " << row;
                 QAction* active = qmenu->activeAction();
                 ASSERT_TRUE(active && qmenu->rect().contains(qmenu->actionGeometry(active))) << row;
             }
         },
         menu->itemAt(0), false, true},
        {"the wheel",
         [&](QMenu* qmenu) {
             // Scrolled a row at a time and never back to the top, also when more rows are taken in.
             QAction* first = qmenu->actions().front();
             int top = qmenu->actionGeometry(first).top();
             for (int notch = 0; notch < 10 * kLongMenuRows && !lastRowShown(qmenu); ++notch) {
                 wheelDown(qmenu);
                 const int now = qmenu->actionGeometry(first).top();
                 ASSERT_LE(now, top) << "after " << notch + 1 << " notches";
                 top = now;
             }
         },
         nullptr, true, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        QMenu* qmenu = open(menu);
        ASSERT_NE(qmenu, nullptr);
        // The rows of the first and the last screens, in order, and not the many between them.
        EXPECT_LT(presenter.openRenderer()->madeRows(), std::size_t(kLongMenuRows) / 2);
        EXPECT_TRUE(showsFirstAndLastRows(qmenu, *menu));
        EXPECT_GT(qmenu->sizeHint().height(), 2 * qmenu->height());
        // As wide as its widest row, also before that row is taken in.
        const int width = qmenu->width();

        way.go(qmenu);
        if (way.highlighted) {
            EXPECT_EQ(menu->highlightedItem(), way.highlighted);
        }
        EXPECT_EQ(lastRowShown(qmenu), way.showsLastRow);
        EXPECT_EQ(qmenu->width(), width);
        EXPECT_TRUE(showsFirstAndLastRows(qmenu, *menu));
        if (way.passesEveryRow) {
            EXPECT_EQ(visibleTexts(qmenu).size(), kLongMenuRows);
        }
        EXPECT_TRUE(qmenu->screen()->availableGeometry().contains(qmenu->frameGeometry()));
        presenter.cancelTracking();
        ASSERT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));
    }
}

TEST_F(MenuRendererTest, ALongMenuOpenedAgainKeepsTheActionsOfItsRowsAndShowsTheChangedOnes) {
    auto menu = Menu::make("Root");
    fill(menu, "Row ", kLongMenuRows);
    QMenu* qmenu = open(menu);
    ASSERT_NE(qmenu, nullptr);
    // The action of each row shown.
    const auto actionsByRow = [&] {
        std::map<const MenuItem*, QAction*> rows;
        for (QAction* action : qmenu->actions())
            if (action->isVisible()) rows[presenter.openRenderer()->itemForAction(action).get()] = action;
        return rows;
    };
    const auto before = actionsByRow();
    // Paged down to the last row: every row has its action now.
    pressKey(qmenu, Qt::Key_Down);
    for (int page = 0; page < kLongMenuRows && presenter.openRenderer()->madeRows() < kLongMenuRows; ++page)
        pressKey(qmenu, Qt::Key_PageDown);
    ASSERT_EQ(presenter.openRenderer()->madeRows(), std::size_t(kLongMenuRows));
    presenter.cancelTracking();
    ASSERT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));

    // Changed while closed, as a new library changes the status menu's snippet rows.
    menu->itemAt(3)->setTitle("Row 3, renamed");
    menu->removeItemAt(5);
    menu->insertItem(MenuItem::make("New row"), 5);
    ActionEventCounter actionEvents(qmenu);
    ASSERT_EQ(open(menu), qmenu);
    // The first and last screens again, the rows that stayed in the actions they had: none added to the
    // QMenu or taken out of it.
    EXPECT_LT(presenter.openRenderer()->madeRows(), std::size_t(kLongMenuRows) / 2);
    EXPECT_EQ(actionEvents.addedOrRemoved, 0);
    const auto after = actionsByRow();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [row, action] : after) {
        if (row == menu->itemAt(5).get()) continue;
        EXPECT_EQ(before.at(row), action) << row->title();
    }
    EXPECT_TRUE(showsFirstAndLastRows(qmenu, *menu));
    EXPECT_EQ(visibleTexts(qmenu).mid(2, 5),
              (QStringList{"Row 2", "Row 3, renamed", "Row 4", "New row", "Row 6"}));
    pressKey(qmenu, Qt::Key_Up);
    EXPECT_EQ(menu->highlightedItem(), menu->itemAt(kLongMenuRows - 1));
}

}  // namespace
}  // namespace corvane

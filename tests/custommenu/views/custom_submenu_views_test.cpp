// The submenus of the custom panel in real panel windows, offscreen: the bubble beside its row, one panel
// reused per column, nested panels as children, the keyboard inside a bubble, and a clip's submenu drawn
// as a preview card over a strip of paste options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <chrono>
#include <functional>

#include "custommenu/views/custom_menu_column_view.h"
#include "custommenu/views/custom_menu_view.h"
#include "custommenu/views/custom_submenu_panel_content.h"
#include "custommenu/views/immediate_menu_hover_view.h"
#include "custommenu/views/paste_option_strip.h"
#include "custommenu/views/preview_card_row.h"
#include "platform/desktop/qt_panel_windows.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_screens.h"
#include "views_fixture.h"

namespace corvane {
namespace {

using testing_custommenu_views::app;
using testing_custommenu_views::processUntil;

// Each row gets the id "id-" plus its title and a command named after the title, so the tests can
// find a row with standardRow("id-" + title) and check which title the root column performed.
CustomMenuNode row(const std::string& title) {
    CustomMenuNode node;
    node.id = "id-" + title;
    node.title = title;
    node.command = CustomMenuCommand::make(*MenuItem::make(title, MenuAction::openGeneralSettings));
    return node;
}

// Takes the node by value so a call can wrap a fresh row() and return it with its presentation
// set.
CustomMenuNode with(CustomMenuNode node, CustomMenuNodePresentation presentation) {
    node.presentation = std::move(presentation);
    return node;
}

// A root column in a panel window at the left of a 1280 × 800 screen, over real panel windows.
struct Desk {
    // Declared first so that it is built first: members are built in declaration order, so the
    // QApplication exists before the loop, screens and windows below make any Qt objects.
    struct ApplicationFirst {
        ApplicationFirst() { app(); }
    } applicationFirst;
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    // The second rectangle ends at 772; the root panel below is placed with its bottom edge on
    // that line (772 - 400 for a 400-high panel).
    SimScreens screens{{Screen{{0, 0, 1280, 800}, {0, 0, 1280, 772}}}};
    QtPanelWindows windows{&screens};
    QtCustomMenuTextMeasurer measurer;
    QtCustomSubmenuContentFactory submenus{&center};
    std::vector<std::string> performed;
    // Made from windows, so it relies on windows being declared above it.
    std::unique_ptr<PanelWindow> root = windows.makePanelWindow();
    CustomMenuColumnView* column = nullptr;

    explicit Desk(std::vector<CustomMenuNode> nodes, double x = 40) {
        // Every command that reaches the root column's callback is recorded by title in performed;
        // the nested-level tests also expect a row clicked in a submenu to land here.
        column = new CustomMenuColumnView(
            CustomMenuColumnModel::Config{
                std::move(nodes), "", 420, 600, 0, 6, false,
                [this](CustomMenuCommandPtr c) { performed.push_back(c->title()); }},
            &center, CustomSubmenuEnvironment{&windows, &screens, &loop, &submenus, &measurer});
        // The cast holds because this root comes from QtPanelWindows, and setContentWidget is only
        // on the Qt type.
        auto* host = static_cast<QtPanelWindow*>(root.get());
        host->setContentWidget(column);
        root->setFrame({x, 772 - 400, 420, 400});
        root->show(false);
        // Rows are made after the window shows, so the hover helpers below can only find them once
        // at least one row exists.
        processUntil([&] { return column->isVisible() && column->createdRowCount() > 0; });
    }
    ~Desk() {
        // Views the panels hand to deleteLater go now, while the services they point to are still here.
        root.reset();
        // Repeated so that deletions queued while earlier ones run also happen before the loop,
        // center and windows are destroyed.
        for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Uses the "id-" prefix that row() gives every node.
    ImmediateMenuHoverView* standard(const std::string& title) { return column->standardRow("id-" + title); }
    // The enter event goes straight to the row view rather than through the window, so no pointer
    // move is needed; local (5, 5) falls inside any row.
    void enter(ImmediateMenuHoverView* view) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(view, &event);
    }
    // The submenu presenter's panel is null until a submenu has been opened, which is why bubble()
    // checks it first.
    QtPanelWindow* panel() const {
        return static_cast<QtPanelWindow*>(column->model().submenuPresenter().panel());
    }
    // Null both when no panel exists and when the panel shows something other than a submenu
    // bubble.
    CustomSubmenuPanelContent* bubble() const {
        return panel() ? qobject_cast<CustomSubmenuPanelContent*>(panel()->contentWidget()) : nullptr;
    }
    CustomMenuColumnView* submenuColumn() const {
        return bubble() ? qobject_cast<CustomMenuColumnView*>(bubble()->content()) : nullptr;
    }
};

TEST(CustomSubmenuViews, HoverOpensTheBubbleBesideItsRowInOneReusedPanel) {
    CustomMenuNode a = row("alpha");
    a.children = {row("a1"), row("a2")};
    CustomMenuNode b = row("beta");
    // This row's children come from a provider that runs only when the submenu is built, unlike
    // alpha's fixed children.
    b.childrenProvider = [] { return std::vector<CustomMenuNode>{row("b1")}; };
    Desk desk({a, b, row("plain")});
    desk.enter(desk.standard("alpha"));
    ASSERT_NE(desk.bubble(), nullptr);
    QtPanelWindow* panel = desk.panel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWindow(), desk.root.get());
    // Beside the root panel: it overlaps the panel by one point, the arrow on the left at the row.
    EXPECT_EQ(panel->frame().x, 40 + 420 - 1);
    // 12 for the arrow's strip plus the 360-wide column, matching the column geometry checked
    // below.
    EXPECT_EQ(panel->frame().width, 372);
    // The same 64 as the column's height below, for a bubble of two rows.
    EXPECT_EQ(panel->frame().height, 16 + 48);
    EXPECT_EQ(desk.bubble()->side(), CustomSubmenuSide::right);
    EXPECT_EQ(desk.submenuColumn()->model().nodes().size(), 2u);
    EXPECT_EQ(desk.submenuColumn()->geometry(), QRect(12, 0, 360, 64));
    // The column is cut to the bubble: the arrow's strip and the rounded corners are outside it.
    EXPECT_FALSE(desk.submenuColumn()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(desk.submenuColumn()->mask().contains(QPoint(180, 32)));

    // Another row moves the same panel with a new column; a row without submenu closes it.
    desk.enter(desk.standard("beta"));
    // Comparing pointers shows that the window is reused, not closed and made again.
    EXPECT_EQ(desk.panel(), panel);
    EXPECT_EQ(desk.submenuColumn()->model().nodes().size(), 1u);
    EXPECT_EQ(desk.column->model().openSubmenuID(), "id-beta");
    desk.enter(desk.standard("plain"));
    EXPECT_FALSE(panel->isVisible());
    // openSubmenuID is empty once no submenu is open.
    EXPECT_FALSE(desk.column->model().openSubmenuID());
}

TEST(CustomSubmenuViews, ARowNearTheRightEdgeOpensOnTheLeft) {
    CustomMenuNode a = row("alpha");
    a.children = {row("a1")};
    // The root spans 760 to 1180, so a 372-wide bubble on the right would end near 1551, past the
    // 1280-wide screen.
    Desk desk({a}, 1280 - 420 - 100);
    desk.enter(desk.standard("alpha"));
    ASSERT_NE(desk.bubble(), nullptr);
    EXPECT_EQ(desk.bubble()->side(), CustomSubmenuSide::left);
    // 760 - 372 + 1 = 389: the bubble ends one point inside the root panel's left edge.
    EXPECT_EQ(desk.panel()->frame().x, 760 - 372 + 1);
    // On the left side the column starts at 0, where on the right side it started at 12 after the
    // arrow's strip.
    EXPECT_EQ(desk.submenuColumn()->geometry().x(), 0);
}

TEST(CustomSubmenuViews, SecondLevelPanelsAreChildrenAndAClickThereRunsTheRow) {
    CustomMenuNode folder = row("folder");
    CustomMenuNode clip = row("clip");
    clip.children = {row("paste it")};
    folder.children = {clip};
    Desk desk({folder});
    desk.enter(desk.standard("folder"));
    CustomMenuColumnView* first = desk.submenuColumn();
    ASSERT_NE(first, nullptr);
    // The first-level column builds its rows after it is shown, so the test waits before hovering
    // one.
    ASSERT_TRUE(processUntil([&] { return first->standardRow("id-clip") != nullptr; }));
    desk.enter(first->standardRow("id-clip"));
    // A second-level panel belongs to the first-level column's own presenter, not to the root's.
    auto* secondPanel = static_cast<QtPanelWindow*>(first->model().submenuPresenter().panel());
    ASSERT_NE(secondPanel, nullptr);
    EXPECT_EQ(secondPanel->parentWindow(), desk.panel());
    // Walking parent windows from the second panel ends at the root, so the levels form one chain.
    const auto chain = desk.windows.windowChain(secondPanel->windowId());
    EXPECT_EQ(chain.back(), desk.root->windowId());
    auto* second = qobject_cast<CustomMenuColumnView*>(
        qobject_cast<CustomSubmenuPanelContent*>(secondPanel->contentWidget())->content());
    ASSERT_TRUE(processUntil([&] { return second->standardRow("id-paste it") != nullptr; }));
    // Activation in the second-level column is still recorded by the root's callback in
    // desk.performed.
    second->standardRow("id-paste it")->onActivate();
    EXPECT_TRUE(processUntil([&] { return desk.performed == std::vector<std::string>{"paste it"}; }));
    // The close notification closes every level.
    desk.center.post(Notification{kCustomMenuShouldCloseSubmenus, nullptr, {}});
    // The notification center delivers through the simulated loop, so nothing closes until its
    // pending work runs.
    desk.loop.runPending();
    EXPECT_FALSE(desk.panel()->isVisible());
}

// The reused window takes each bubble's height, whether the bubble before it was taller or shorter, at
// the first level and inside a second-level bubble.
TEST(CustomSubmenuViews, AReusedPanelIsAsHighAsTheBubbleItShows) {
    // Makes count plain rows named prefix followed by 0, 1, 2 and so on.
    const auto rows = [](const std::string& prefix, int count) {
        std::vector<CustomMenuNode> nodes;
        for (int i = 0; i < count; ++i) nodes.push_back(row(prefix + std::to_string(i)));
        return nodes;
    };
    CustomMenuNode tall = row("tall");
    tall.children = rows("t", 12);
    CustomMenuNode shortRow = row("short");
    shortRow.children = rows("s", 1);
    CustomMenuNode folder = row("folder");
    folder.children = {tall, shortRow};
    // tall and short sit both at the top level and inside folder, so the same heights can be
    // checked at both levels.
    Desk desk({tall, shortRow, folder});
    // True only once the Qt widget has taken the frame's height and the bubble fills the whole
    // panel, which can happen later than the frame change.
    const auto fits = [](QtPanelWindow* panel) {
        auto* bubble = qobject_cast<CustomSubmenuPanelContent*>(panel->contentWidget());
        return bubble && panel->height() == int(panel->frame().height) && bubble->geometry() == panel->rect();
    };
    // Twelve rows give 16 + 12 × 24 = 304.
    const double tallHeight = 16 + 12 * 24, shortHeight = 44;
    const struct {
        const char* row;
        double height;
    } firstLevel[] = {{"tall", tallHeight}, {"short", shortHeight}, {"tall", tallHeight}};
    for (const auto& step : firstLevel) {
        SCOPED_TRACE(step.row);
        desk.enter(desk.standard(step.row));
        ASSERT_NE(desk.bubble(), nullptr);
        EXPECT_EQ(desk.panel()->frame().height, step.height);
        // Waits because the widget size can follow the frame only after events are processed.
        EXPECT_TRUE(processUntil([&] { return fits(desk.panel()); }));
    }

    desk.enter(desk.standard("folder"));
    CustomMenuColumnView* first = desk.submenuColumn();
    ASSERT_NE(first, nullptr);
    // The same steps, this time hovering the rows inside the folder's bubble.
    for (const auto& step : firstLevel) {
        SCOPED_TRACE(std::string("second level ") + step.row);
        const std::string id = std::string("id-") + step.row;
        ASSERT_TRUE(processUntil([&] { return first->standardRow(id) != nullptr; }));
        desk.enter(first->standardRow(id));
        auto* second = static_cast<QtPanelWindow*>(first->model().submenuPresenter().panel());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->frame().height, step.height);
        EXPECT_TRUE(processUntil([&] { return fits(second); }));
    }
}

TEST(CustomSubmenuViews, KeysInABubbleOpenedByKeyboard) {
    CustomMenuNode a = row("alpha");
    a.children = {with(row("disabled header"), CustomMenuNodePresentation::sectionHeader()), row("first"),
                  row("second")};
    a.children[0].isEnabled = false;
    Desk desk({a});
    // Down puts keyboard focus on alpha, and right opens its submenu from the keyboard.
    desk.column->model().handleMoveCommand(CustomMenuMoveDirection::down);
    desk.column->model().handleMoveCommand(CustomMenuMoveDirection::right);
    ASSERT_NE(desk.bubble(), nullptr);
    CustomMenuColumnView* sub = desk.submenuColumn();
    // Focus in the new column lands on "first", past the disabled section header.
    ASSERT_TRUE(processUntil([&] { return sub->model().keyboardFocusedNodeID() == "id-first"; }));
    // Keys are sent to the bubble, not to the column inside it, so the bubble has to pass them on.
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(desk.bubble(), &event);
    };
    press(Qt::Key_Down);
    EXPECT_EQ(sub->model().keyboardFocusedNodeID(), "id-second");
    press(Qt::Key_Return);
    EXPECT_TRUE(processUntil([&] { return desk.performed == std::vector<std::string>{"second"}; }));
}

TEST(CustomSubmenuViews, AClipSubmenuDrawsItsPreviewCardAndOneStripOfPasteOptions) {
    using P = CustomMenuNodePresentation;
    CustomMenuNode card = with(row("the clip's text"), P::multilinePreview());
    CustomMenuNode disabled = with(row("Paste without command"), P::pasteOption("pencil"));
    disabled.command.reset();
    // The two paste options are split by an ordinary row, yet the test expects one strip holding
    // both.
    Desk desk({card, with(row("Paste as plain text"), P::pasteOption("doc.plaintext")), row("between"),
               disabled, row("Pin to top")});
    auto& model = desk.column->model();
    const auto strips = desk.column->findChildren<PasteOptionStripRow*>();
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0]->buttons().size(), 2u);
    // More rows follow the strip, so it draws the line below and is 95 high, as in the strip's own
    // height test.
    EXPECT_TRUE(strips[0]->hasLineBelow());
    EXPECT_EQ(strips[0]->height(), 95);
    // The second option has no command, so its button is disabled.
    EXPECT_FALSE(strips[0]->buttons()[1]->isEnabled());
    // The strip's row is placed right below the card, and the second paste option takes no room.
    auto* cardRow = desk.column->findChild<PreviewCardRow*>();
    ASSERT_NE(cardRow, nullptr);
    EXPECT_EQ(strips[0]->y(), cardRow->y() + cardRow->height());

    // Hovering the card lights it and switches no submenu; the keyboard lights a card and marks a button.
    model.handlePreviewHover(true, model.nodes()[0]);
    EXPECT_TRUE(cardRow->isLit());
    model.handlePreviewHover(false, model.nodes()[0]);
    EXPECT_FALSE(cardRow->isLit());
    // The first down lights the card; the second moves on to the strip's first button and takes
    // the light off the card.
    model.handleMoveCommand(CustomMenuMoveDirection::down);
    EXPECT_TRUE(cardRow->isLit());
    model.handleMoveCommand(CustomMenuMoveDirection::down);
    EXPECT_TRUE(strips[0]->buttons()[0]->isSelected());
    EXPECT_FALSE(cardRow->isLit());

    // A button runs its command once the click is over.
    strips[0]->buttons()[0]->click();
    EXPECT_TRUE(desk.performed.empty());
    EXPECT_TRUE(
        processUntil([&] { return desk.performed == std::vector<std::string>{"Paste as plain text"}; }));
}

// Hovering a clip's row again, after another row, shows its card with the picture decoded the first time:
// nothing is decoded again until the picture is let go (the panel closed).
TEST(CustomSubmenuViews, HoveringAClipRowAgainDecodesItsPictureNoMore) {
    QImage wide(800, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "PNG"));
    const SharedBytes png(Bytes(encoded.begin(), encoded.end()));
    // The provider captures this one object, so every rebuild of the clip's submenu hands its card
    // the same picture.
    auto picture = std::make_shared<ClipPreviewPicture>();
    CustomMenuNode clip = row("Image 800 x 400");
    clip.childrenProvider = [png, picture] {
        CustomMenuNode card = with(row("the picture"), CustomMenuNodePresentation::imagePreview());
        card.imagePreview = CustomMenuImagePreview{png, 800, 400, picture};
        return std::vector<CustomMenuNode>{card, row("Pin to top")};
    };
    Desk desk({clip, row("other")});
    // Hovering "other" first makes each hover of the clip a fresh opening of its submenu.
    const auto hoverClip = [&] {
        desk.enter(desk.standard("other"));
        desk.enter(desk.standard("Image 800 x 400"));
        ASSERT_NE(desk.submenuColumn(), nullptr);
        auto* card = desk.submenuColumn()->findChild<PreviewCardRow*>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->picture(), picture);
    };
    hoverClip();
    ASSERT_TRUE(processUntil([&] { return picture->isFinished(); }));
    for (int again = 0; again < 3; ++again) hoverClip();
    // Gives any decode a repeated hover might have started the chance to begin before the count is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(picture->decodesBegun(), 1);

    // Releasing the picture drops the decoded image, so the next card showing it has to decode
    // again.
    picture->release();
    hoverClip();
    ASSERT_TRUE(processUntil([&] { return picture->isFinished(); }));
    EXPECT_EQ(picture->decodesBegun(), 2);
}

}  // namespace
}  // namespace corvane

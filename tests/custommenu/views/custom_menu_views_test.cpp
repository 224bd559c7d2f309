// The custom panel's views offscreen: a row's configuration and its release, a row under the resting
// pointer of a new panel entered only once the pointer moves, one lit row per column,
// rows made as they come into view, the focused search field, a new column per keystroke and the keys
// of the search field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <chrono>
#include <functional>

#include "custommenu/views/custom_menu_palette.h"
#include "custommenu/views/custom_menu_view.h"
#include "custommenu/views/immediate_menu_hover_view.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "viewkit/qt_panel_content_window.h"
#include "views_fixture.h"

namespace corvane {
namespace {

using testing_custommenu_views::app;
using testing_custommenu_views::processUntil;

CustomMenuNode row(const std::string& title) {
    CustomMenuNode node;
    node.id = "id-" + title;
    node.title = title;
    node.command = CustomMenuCommand::make(*MenuItem::make(title, MenuAction::openGeneralSettings));
    return node;
}

void release(QWidget& widget, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&widget, &up);
}

void enter(QWidget& widget) {
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&widget, &event);
}

TEST(CustomMenuRowView, ConfigureShowsTheNodeAsOneLine) {
    app();
    struct Case {
        const char* name;
        std::function<void(CustomMenuNode&)> change;
        QString title, toolTip;
        bool checkmark, tinted, shortcut, chevron;
    };
    const std::vector<Case> cases = {
        {"a multi-line title on one line, its tool tip whole",
         [](CustomMenuNode& n) { n.title = "two\n\n  lines  here"; }, "two lines here",
         "two\n\n  lines  here", false, false, false, false},
        {"the node's tool tip wins", [](CustomMenuNode& n) { n.toolTip = "the whole clip"; }, "plain",
         "the whole clip", false, false, false, false},
        {"on state shows the check mark instead of the image",
         [](CustomMenuNode& n) {
             n.state = ControlState::on;
             n.image = ImageRef{"doc.text", nullptr, true};
         },
         "plain", "plain", true, false, false, false},
        {"a template image is tinted",
         [](CustomMenuNode& n) {
             n.image = ImageRef{"doc.text", nullptr, true};
         },
         "plain", "plain", false, true, false, false},
        {"a coloured image keeps its colours",
         [](CustomMenuNode& n) {
             n.image = ImageRef{"app", nullptr, false};
         },
         "plain", "plain", false, false, false, false},
        {"a shortcut shows", [](CustomMenuNode& n) { n.shortcut = "Super+1"; }, "plain", "plain", false,
         false, true, false},
        {"children only from a provider show the chevron",
         [](CustomMenuNode& n) { n.childrenProvider = [] { return std::vector<CustomMenuNode>{}; }; },
         "plain", "plain", false, false, false, true},
    };
    for (const auto& c : cases) {
        CustomMenuNode node = row("plain");
        c.change(node);
        ImmediateMenuHoverView view;
        view.configure(node);
        EXPECT_EQ(view.title(), c.title) << c.name;
        EXPECT_EQ(view.toolTip(), c.toolTip) << c.name;
        EXPECT_EQ(view.showsCheckmark(), c.checkmark) << c.name;
        EXPECT_EQ(view.iconIsTintedSecondary(), c.tinted) << c.name;
        EXPECT_EQ(view.showsShortcut(), c.shortcut) << c.name;
        EXPECT_EQ(view.showsChevron(), c.chevron) << c.name;
        EXPECT_EQ(view.accessibleName().toStdString(), node.title) << c.name;
    }
}

// A row's texts as the row painted them before it kept them shaped: the shortcut right-aligned and the
// title cut to the room left, both centred in the row's rectangle.
QImage rowTextsAsDrawnEachTime(const ImmediateMenuHoverView& view, const QString& title,
                               const QString& shortcut) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int x = 10 + 18 + 9;
    int right = view.width() - 10;
    if (!shortcut.isEmpty()) {
        QFont small = view.font();
        small.setPixelSize(11);
        painter.setFont(small);
        const int w = QFontMetrics(small).horizontalAdvance(shortcut);
        painter.setPen(customMenuSecondaryTextColor(view.palette()));
        painter.drawText(QRect(right - w, 0, w, view.height()), Qt::AlignVCenter | Qt::AlignRight, shortcut);
        right -= w + 9;
    }
    QFont titleFont = view.font();
    titleFont.setPixelSize(13);
    painter.setFont(titleFont);
    painter.setPen(view.palette().color(QPalette::Active, QPalette::WindowText));
    const int room = std::max(0, right - x);
    painter.drawText(QRect(x, 0, room, view.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, room));
    return image;
}

QImage rendered(ImmediateMenuHoverView& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(CustomMenuRowView, TextsShapedOnceDrawAsTextsShapedAtEveryPaint) {
    app();
    const QString longTitle =
        "clip number 12 https://example.com/page/12 and many words after it, more than fit";
    ImmediateMenuHoverView view;
    CustomMenuNode node = row(longTitle.toStdString());
    node.shortcut = "Super+Shift+1";
    view.configure(node);
    view.resize(396, 24);
    view.ensurePolished();
    const auto expectSame = [&](const char* step, const QString& title, const QString& shortcut) {
        // Twice: the texts kept from the first paint draw the same at the second.
        for (int paint = 0; paint < 2; ++paint)
            EXPECT_TRUE(rendered(view) == rowTextsAsDrawnEachTime(view, title, shortcut)) << step << paint;
    };
    expectSame("a long title cut beside its shortcut", longTitle, "Super+Shift+1");
    view.resize(200, 24);
    expectSame("a narrower row cuts the title shorter", longTitle, "Super+Shift+1");
    node.title = "Settings…";
    node.shortcut.reset();
    view.configure(node);
    expectSame("another node's title, without a shortcut", "Settings…", "");
    QFont larger = view.font();
    larger.setPointSizeF(larger.pointSizeF() + 4);
    larger.setBold(true);
    view.setFont(larger);
    expectSame("another font", "Settings…", "");
}

// A command that cannot be used now (save the clipboard while it holds no text) is drawn as the rows
// around it are, dimmed: its symbol takes the grey its title takes, not the full contrast of a usable row.
TEST(CustomMenuRowView, ADisabledRowDrawsItsSymbolInItsTitlesGrey) {
    app();
    const auto darkestIn = [](const QImage& image, const QRect& area) {
        int darkest = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    };
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        ImmediateMenuHoverView view;
        CustomMenuNode node = row("Save clipboard as snippet");
        node.image = ImageRef{"plus.circle", nullptr, true, 16, 16};
        node.isEnabled = enabled;
        if (!enabled) node.command.reset();
        view.configure(node);
        view.resize(300, 24);
        const QImage image = rendered(view);
        const int symbol = darkestIn(image, QRect(10, 3, 18, 18));
        const int title = darkestIn(image, QRect(37, 0, 200, 24));
        ASSERT_LT(symbol, 230) << "a symbol is drawn";
        if (enabled)
            EXPECT_LT(title, symbol) << "a usable row's title is darker than its secondary symbol";
        else
            EXPECT_NEAR(symbol, title, 24) << "the symbol and the title share the disabled grey";
    }
}

// A title the model cut in the middle is cut again at the same mark when the row is narrower (a panel
// with a scroll bar): one gap, never two.
TEST(CustomMenuRowView, ATitleIsCutOnce) {
    app();
    const QString mark(QChar(0x2026));
    struct Case {
        const char* name;
        std::string title;
        std::optional<std::string> toolTip;
        int width;
        int marks;  // expected: the "…" in the title drawn
    };
    const std::string modelCut =
        "the first words of a long clip that" + mark.toStdString() + "its last words";
    const Case cases[] = {
        {"a short title", "Settings", std::nullopt, 400, 0},
        {"a model's cut that fits", modelCut,
         "the first words of a long clip that goes on and on to its last words", 400, 1},
        {"a model's cut in a narrow row", modelCut, std::nullopt, 180, 1},
        {"a long title in a narrow row", "clip number 12 and many words after it, more than fit",
         std::nullopt, 180, 1},
        {"a short title with the same tool tip", "Paste", "Paste", 400, 0},
    };
    for (const auto& c : cases) {
        ImmediateMenuHoverView view;
        CustomMenuNode node = row(c.title);
        node.toolTip = c.toolTip;
        view.configure(node);
        view.resize(c.width, 24);
        rendered(view);
        const QString shown = view.shownTitle();
        EXPECT_EQ(shown.count(mark), c.marks) << c.name << ": " << shown.toStdString();
    }
}

// The text a shown tool tip reads as: its label's text, or what that says when Qt takes it for markup.
QString readToolTip() {
    const QString text = QToolTip::text();
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Resting the pointer on a row shows its tool tip, whether the row shows its title whole or cut: the
// node's tool tip, else its title as written, lines and blanks kept (the row shows it on one line).
TEST(CustomMenuRowView, ARowShowsItsToolTipAsWrittenWhateverItShowsOfItsTitle) {
    app();
    struct Case {
        const char* name;
        std::string title;
        std::optional<std::string> toolTip;
        int width;
        QString shown;
    };
    const Case cases[] = {
        {"a short title", "Settings", std::nullopt, 400, "Settings"},
        {"a title the row cuts", "clip number 12 and many words after it, more than fit", std::nullopt, 180,
         "clip number 12 and many words after it, more than fit"},
        {"a multi-line clip shown on one line", "first line\n\n  second  line", std::nullopt, 400,
         "first line\n\n  second  line"},
        {"the node's tool tip", "Paste", "the whole text\nof the clip", 400, "the whole text\nof the clip"},
        {"a clip that looks like markup", "<p>a paragraph</p>\n  <b>bold</b>", std::nullopt, 400,
         "<p>a paragraph</p>\n  <b>bold</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        ImmediateMenuHoverView view;
        CustomMenuNode node = row(c.title);
        node.toolTip = c.toolTip;
        view.configure(node);
        view.resize(c.width, 24);
        view.show();
        rendered(view);
        const QPoint at(20, 12);
        QHelpEvent hover(QEvent::ToolTip, at, view.mapToGlobal(at));
        QApplication::sendEvent(&view, &hover);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(readToolTip().toStdString(), c.shown.toStdString());
    }
    QToolTip::hideText();
}

TEST(CustomMenuRowView, AReleaseInsideActivatesAndOneOutsideDoesNot) {
    app();
    ImmediateMenuHoverView view;
    view.resize(400, 24);
    int activated = 0;
    view.onActivate = [&] { ++activated; };
    release(view, {20, 12});
    EXPECT_EQ(activated, 1);
    release(view, {20, 40});
    EXPECT_EQ(activated, 1);
    // Setting the light to what it is does no drawing work.
    view.setHighlighted(false);
    EXPECT_EQ(view.repaintRequests(), 0);
    view.setHighlighted(true);
    view.setHighlighted(true);
    EXPECT_EQ(view.repaintRequests(), 1);
}

// A panel window of Qt alone: what a row asks of the window it is in.
class BarePanel : public QtPanelContentWindow {
  public:
    BarePanel() { setLayout(new QVBoxLayout); }
    WindowId windowId() const override { return 0; }
    void setFrame(const ScreenRect&) override {}
    ScreenRect frame() const override { return {}; }
    void show(bool) override { QWidget::show(); }
    void orderOut() override { hide(); }
    bool isVisible() const override { return QWidget::isVisible(); }
    void setParentWindow(PanelWindow*) override {}
    PanelWindow* parentWindow() const override { return nullptr; }
    std::vector<PanelWindow*> childWindows() const override { return {}; }
    void setOnHiddenElsewhere(std::function<void()>) override {}
    void setOnResignKey(std::function<void()>) override {}
};

void moveTo(QWidget& widget, QPointF local, QPointF global) {
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

TEST(CustomMenuRowView, ARowThePanelOpensUnderTheRestingPointerIsEnteredOnceThePointerMoves) {
    app();
    QCursor::setPos(QPoint(70, 30));
    std::string scope;
    {
        BarePanel panel;
        auto* row = new ImmediateMenuHoverView;
        scope = row->scopeID;
        panel.setContentWidget(row);
        ImmediateMenuHoverRegistry::registerView(row, row->scopeID);
        int entries = 0;
        row->onHover = [&](bool inside, ImmediateMenuHoverView*) { entries += inside ? 1 : 0; };
        panel.show(false);
        const QPointF rest = QCursor::pos();
        // The window appeared under the pointer: no entry, no light, also while moves report the same spot.
        QEnterEvent appeared(QPointF(5, 5), QPointF(5, 5), rest);
        QApplication::sendEvent(row, &appeared);
        moveTo(*row, {5, 5}, rest);
        EXPECT_EQ(entries, 0);
        EXPECT_FALSE(row->highlighted());
        // The pointer moves within the row: now it enters.
        moveTo(*row, {7, 5}, rest + QPointF(2, 0));
        EXPECT_EQ(entries, 1);
        EXPECT_TRUE(row->highlighted());
        moveTo(*row, {9, 5}, rest + QPointF(4, 0));
        EXPECT_EQ(entries, 1);

        // Shown again with the pointer elsewhere, an entry from a move counts at once.
        panel.orderOut();
        panel.show(false);
        QEnterEvent moved(QPointF(5, 5), QPointF(5, 5), QCursor::pos() + QPointF(0, 3));
        QApplication::sendEvent(row, &moved);
        EXPECT_EQ(entries, 2);
    }
    // The row goes with its window, and its scope with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ImmediateMenuHoverRegistry::views(scope).empty());
}

// The search changes while the pointer rests on the list: the row that comes to lie under it is not
// entered (no light, no submenu) until the pointer moves; a moving pointer lights rows at once.
TEST(CustomMenuRowView, ARowThatAppearsUnderTheRestingPointerWaitsForAMove) {
    app();
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    QtCustomMenuTextMeasurer measurer;
    const std::size_t scopesBefore = ImmediateMenuHoverRegistry::scopeCount();
    QCursor::setPos(QPoint(2000, 2000));
    auto panel = std::make_unique<BarePanel>();
    auto* view =
        new CustomMenuView(CustomMenuRootArgs{.nodes = {row("alpha"), row("beta"), row("gamma")},
                                              .menuHeight = 400,
                                              .onReload = {},
                                              .onReloadHeight = {},
                                              .onPerform = {},
                                              .onClose = {}},
                           &center, CustomSubmenuEnvironment{nullptr, nullptr, &loop, nullptr, &measurer});
    panel->setContentWidget(view);
    panel->show(false);
    ImmediateMenuHoverView* alpha = nullptr;
    ASSERT_TRUE(processUntil([&] { return (alpha = view->column()->standardRow("id-alpha")) != nullptr; }));
    const QPointF local(30, 8);
    const QPointF spot = alpha->mapToGlobal(local);
    auto arrive = [](ImmediateMenuHoverView& row, QPointF at, QPointF global) {
        QCursor::setPos(global.toPoint());
        QEnterEvent entered(at, at, global);
        QApplication::sendEvent(&row, &entered);
        moveTo(row, at, global);
    };
    // The pointer moves onto the first row: it lights at once.
    arrive(*alpha, local, spot);
    EXPECT_TRUE(alpha->highlighted());
    EXPECT_EQ(view->column()->model().hoveredNodeID(), "id-alpha");

    // A keystroke puts "beta" where "alpha" was, under the resting pointer.
    view->searchField()->setText("e");
    ImmediateMenuHoverView* beta = nullptr;
    ASSERT_TRUE(processUntil([&] { return (beta = view->column()->standardRow("id-beta")) != nullptr; }));
    ASSERT_EQ(beta->mapToGlobal(local), spot);
    QEnterEvent appeared(local, local, spot);
    QApplication::sendEvent(beta, &appeared);
    moveTo(*beta, local, spot);
    EXPECT_FALSE(beta->highlighted());
    EXPECT_EQ(view->column()->model().hoveredNodeID(), std::nullopt);

    // The pointer moves: now the row is entered.
    QCursor::setPos((spot + QPointF(3, 0)).toPoint());
    moveTo(*beta, local + QPointF(3, 0), spot + QPointF(3, 0));
    EXPECT_TRUE(beta->highlighted());
    EXPECT_EQ(view->column()->model().hoveredNodeID(), "id-beta");

    // The rows and their scopes go with the panel, before the next test counts scopes.
    panel.reset();
    EXPECT_TRUE(processUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ImmediateMenuHoverRegistry::scopeCount() == scopesBefore;
    }));
}

TEST(CustomMenuRowView, OneLitRowPerColumnAndScopesGoWithTheirRows) {
    app();
    const std::size_t before = ImmediateMenuHoverRegistry::scopeCount();
    {
        auto a = std::make_unique<ImmediateMenuHoverView>();
        auto b = std::make_unique<ImmediateMenuHoverView>();
        ImmediateMenuHoverView other;
        a->scopeID = b->scopeID = "column";
        other.scopeID = "another column";
        for (auto* v : {a.get(), b.get(), &other}) ImmediateMenuHoverRegistry::registerView(v, v->scopeID);
        ImmediateMenuHoverRegistry::registerView(a.get(), "column");
        EXPECT_EQ(ImmediateMenuHoverRegistry::views("column").size(), 2u);
        enter(other);
        enter(*a);
        EXPECT_TRUE(a->highlighted());
        enter(*b);
        EXPECT_FALSE(a->highlighted());
        EXPECT_TRUE(b->highlighted());
        EXPECT_TRUE(other.highlighted());
        a.reset();
        EXPECT_EQ(ImmediateMenuHoverRegistry::views("column").size(), 1u);
    }
    // Once every row of a scope is gone, so is the scope.
    EXPECT_TRUE(processUntil([&] { return ImmediateMenuHoverRegistry::scopeCount() == before; }));
}

TEST(CustomMenuColumnView, TheHintTextIsTwelveAndAHalfPixelsMedium) {
    app();
    CustomMenuNode hint = row("Tip: press the hot key");
    hint.presentation = CustomMenuNodePresentation::hint();
    CustomMenuColumnView column(CustomMenuColumnModel::Config{.nodes = {hint, row("alpha")},
                                                              .query = "",
                                                              .width = 420,
                                                              .maxHeight = 600,
                                                              .verticalPadding = 0,
                                                              .bottomPadding = 6,
                                                              .initialKeyboardFocus = false,
                                                              .onPerform = {}},
                                nullptr, CustomSubmenuEnvironment{});
    column.show();
    QLabel* text = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (QLabel* label : column.findChildren<QLabel*>())
            if (label->text().contains("press the hot key")) text = label;
        return text != nullptr;
    }));
    EXPECT_DOUBLE_EQ(text->font().pointSizeF() / 0.75, 12.5);
    EXPECT_EQ(text->font().weight(), QFont::Medium);
}

TEST(CustomMenuColumnView, RowsAreMadeAsTheyComeIntoView) {
    app();
    std::vector<CustomMenuNode> nodes;
    for (int i = 0; i < 2000; ++i) nodes.push_back(row("clip " + std::to_string(i)));
    CustomMenuColumnView column(CustomMenuColumnModel::Config{.nodes = nodes,
                                                              .query = "",
                                                              .width = 420,
                                                              .maxHeight = 600,
                                                              .verticalPadding = 0,
                                                              .bottomPadding = 6,
                                                              .initialKeyboardFocus = false,
                                                              .onPerform = {}},
                                nullptr, CustomSubmenuEnvironment{});
    column.show();
    EXPECT_EQ(column.height(), 600);
    EXPECT_GT(column.createdRowCount(), 20u);
    EXPECT_LT(column.createdRowCount(), 40u);
    EXPECT_EQ(column.standardRow("id-clip 1999"), nullptr);
    // The keyboard selection at the end brings its row into being and into view.
    column.model().handleMoveCommand(CustomMenuMoveDirection::up);
    ASSERT_NE(column.standardRow("id-clip 1999"), nullptr);
    EXPECT_TRUE(column.standardRow("id-clip 1999")->highlighted());
    EXPECT_LT(column.createdRowCount(), 80u);
}

struct RootFixture {
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    QtCustomMenuTextMeasurer measurer;
    std::vector<std::string> performed;
    int closes = 0;
    std::vector<CustomMenuNode> cache{row("alpha"), row("beta"), row("gamma")};
    double height = 400;
    std::unique_ptr<CustomMenuView> view;

    RootFixture() {
        app();
        view = std::make_unique<CustomMenuView>(
            CustomMenuRootArgs{
                .nodes = cache,
                .menuHeight = 400,
                .onReload = [this] { return cache; },
                .onReloadHeight = [this] { return height; },
                .onPerform = [this](CustomMenuCommandPtr c) { performed.push_back(c->title()); },
                .onClose = [this] { ++closes; }},
            &center, CustomSubmenuEnvironment{nullptr, nullptr, &loop, nullptr, &measurer});
        view->show();
        view->activateWindow();
    }
    void type(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view->searchField(), &press);
    }
};

TEST(CustomMenuRootView, TheSearchFieldHasTheFocusAndEveryKeystrokeMakesANewColumn) {
    RootFixture f;
    EXPECT_TRUE(processUntil([&] { return f.view->searchField()->hasFocus(); }));
    const auto* first = f.view->column();
    f.type(Qt::Key_B, "b");
    const auto* second = f.view->column();
    EXPECT_NE(first, second);
    ASSERT_EQ(second->createdRowCount(), 1u);
    f.type(Qt::Key_E, "e");
    EXPECT_NE(f.view->column(), second);
    EXPECT_EQ(f.view->query(), "be");
    // A query of blanks shows everything.
    f.view->searchField()->setText("   ");
    EXPECT_EQ(f.view->column()->model().nodes().size(), 3u);
}

TEST(CustomMenuRootView, KeysOfTheSearchField) {
    struct Case {
        const char* name;
        QString query;
        std::vector<int> keys;
        std::vector<std::string> performed;
        int closes;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const std::vector<Case> cases = {
        {"Return runs the first match", "a", {Qt::Key_Return}, {"alpha"}, 0},
        {"Down, Down, Return runs the selected row",
         "",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         {"beta"},
         0},
        {"Up selects the last row", "", {Qt::Key_Up, Qt::Key_Return}, {"gamma"}, 0},
        {"a query that matches nothing: Return does nothing", "zzz", {Qt::Key_Down, Qt::Key_Return}, {}, 0},
        {"Escape is the exit command", "", {Qt::Key_Escape}, {}, 1},
        {"Ctrl+period is the exit command", "", {Qt::Key_Period}, {}, 1, Qt::ControlModifier},
        {"Ctrl+Alt+period is not", "", {Qt::Key_Period}, {}, 0, Qt::ControlModifier | Qt::AltModifier},
    };
    for (const auto& c : cases) {
        RootFixture f;
        f.view->searchField()->setText(c.query);
        for (int key : c.keys) f.type(key, key == Qt::Key_Return ? "\r" : QString(), c.modifiers);
        EXPECT_EQ(f.performed, c.performed) << c.name;
        EXPECT_EQ(f.closes, c.closes) << c.name;
    }
}

TEST(CustomMenuRootView, AReloadKeepsTheQueryAndClosesSubmenusFirst) {
    RootFixture f;
    std::vector<std::string> order;
    f.center.addObserver(kCustomMenuShouldCloseSubmenus, nullptr,
                         [&](const Notification&) { order.push_back("close"); });
    f.view->searchField()->setText("e");
    f.type(Qt::Key_Down);
    f.cache.insert(f.cache.begin(), row("delta"));
    f.height = 424;  // the panel grew by the new row
    f.center.post(Notification{kCustomMenuContentDidChange, nullptr, {}});
    f.loop.runPending();
    EXPECT_EQ(order, std::vector<std::string>{"close"});
    EXPECT_EQ(f.view->query(), "e");
    EXPECT_EQ(f.view->height(), 424);
    // The new first column holds the matches of the new list, with no selection carried over.
    const auto& nodes = f.view->column()->model().nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].title, "delta");
    EXPECT_EQ(nodes[1].title, "beta");
    EXPECT_FALSE(f.view->column()->model().keyboardNavigationActive());
}

TEST(CustomMenuRootView, AChangedRowIsReplacedInTheShownColumnWithoutAReloadOrClosing) {
    RootFixture f;
    int closings = 0;
    f.center.addObserver(kCustomMenuShouldCloseSubmenus, nullptr, [&](const Notification&) { ++closings; });
    f.type(Qt::Key_Down);
    f.type(Qt::Key_Down);
    const auto* column = f.view->column();
    CustomMenuNode changed = row("beta");
    changed.id = f.cache[1].id;
    changed.children = {row("answer")};
    f.center.post(Notification{kCustomMenuRowDidChange, nullptr, {{"node", changed}}});
    f.loop.runPending();
    // The same column, its selection kept, with the new row in its place.
    EXPECT_EQ(f.view->column(), column);
    EXPECT_EQ(closings, 0);
    EXPECT_TRUE(f.view->column()->model().keyboardNavigationActive());
    const auto& nodes = f.view->column()->model().nodes();
    ASSERT_EQ(nodes.size(), 3u);
    ASSERT_EQ(nodes[1].children.size(), 1u);
    EXPECT_EQ(nodes[1].children.front().title, "answer");
    // A later search reads the new row too.
    f.type(Qt::Key_B, "b");
    ASSERT_EQ(f.view->column()->model().nodes().size(), 1u);
    EXPECT_EQ(f.view->column()->model().nodes().front().children.size(), 1u);
}

// The view keeps every row of its opening through searches and the clearing of them, and the next
// opening's rows replace them, whether or not a search was left in the field.
TEST(CustomMenuRootView, EveryRowOutlastsASearchAndTheNextOpeningBringsItsOwnRows) {
    const auto titles = [](const auto& nodes) {
        std::vector<std::string> out;
        for (const auto& node : nodes) out.push_back(node.title);
        return out;
    };
    const std::vector<std::string> all{"alpha", "beta", "gamma"};
    for (const QString& leftInTheField : {QString(), QString("g")}) {
        SCOPED_TRACE(leftInTheField.toStdString());
        RootFixture f;
        EXPECT_EQ(titles(f.view->nodes()), all);
        f.view->searchField()->setText("b");
        EXPECT_EQ(titles(f.view->column()->model().nodes()), std::vector<std::string>{"beta"});
        EXPECT_EQ(titles(f.view->nodes()), all);
        f.view->searchField()->setText("");
        EXPECT_EQ(titles(f.view->column()->model().nodes()), all);
        EXPECT_EQ(titles(f.view->nodes()), all);
        f.view->searchField()->setText(leftInTheField);

        // The next opening: the same rows with commands of its own.
        f.view->park();
        CustomMenuRootArgs next{
            .nodes = {row("alpha"), row("beta"), row("gamma")},
            .menuHeight = 400,
            .onReload = [&f] { return f.cache; },
            .onReloadHeight = [&f] { return f.height; },
            .onPerform = [&f](CustomMenuCommandPtr c) { f.performed.push_back(c->title()); },
            .onClose = [&f] { ++f.closes; }};
        const auto commands = std::vector<CustomMenuCommandPtr>{next.nodes[0].command, next.nodes[1].command,
                                                                next.nodes[2].command};
        ASSERT_TRUE(f.view->startAgain(next));
        EXPECT_EQ(f.view->query(), "");
        for (const auto* nodes : {&f.view->nodes(), &f.view->column()->model().nodes()}) {
            ASSERT_EQ(nodes->size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ((*nodes)[i].command, commands[i]) << i;
        }
        f.view->searchField()->setText("gam");
        f.type(Qt::Key_Return, "\r");
        EXPECT_EQ(f.performed, std::vector<std::string>{"gamma"});
        EXPECT_EQ(titles(f.view->nodes()), all);
    }
}

// A window of the panel drawn by Qt, with nothing of a window system behind it.
struct HostWindow : QtPanelContentWindow {
    HostWindow() { new QVBoxLayout(this); }
    WindowId windowId() const override { return 1; }
    void setFrame(const ScreenRect&) override {}
    ScreenRect frame() const override { return {}; }
    void show(bool) override {}
    void orderOut() override {}
    bool isVisible() const override { return false; }
    void setParentWindow(PanelWindow*) override {}
    PanelWindow* parentWindow() const override { return nullptr; }
    std::vector<PanelWindow*> childWindows() const override { return {}; }
    void setOnHiddenElsewhere(std::function<void()>) override {}
    void setOnResignKey(std::function<void()>) override {}
};

// The root view kept in the window for the next opening is taken again for the same rows; when the rows
// change while the panel is closed, it lets go of them at once, so that the only list left holding them
// may change them where they are: a library of tens of thousands of rows is not copied for that.
TEST(CustomMenuRootView, AParkedViewIsTakenAgainForTheSameRowsAndLetsGoOfThemWhenTheyChange) {
    app();
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    QtCustomMenuContentFactory factory(center, nullptr, nullptr, &loop);
    HostWindow window;
    const auto opening = [](const CustomMenuNodeList& nodes) {
        return CustomMenuRootArgs{.nodes = nodes,
                                  .menuHeight = 400,
                                  .onReload = {},
                                  .onReloadHeight = {},
                                  .onPerform = [](CustomMenuCommandPtr) {},
                                  .onClose = [] {}};
    };
    CustomMenuNodeList rows{row("alpha"), row("beta"), row("gamma")};
    auto content = factory.makeRootContent(window, opening(rows));
    QWidget* const view = window.contentWidget();
    ASSERT_NE(view, nullptr);
    content.reset();
    content = factory.makeRootContent(window, opening(rows));
    EXPECT_EQ(window.contentWidget(), view);
    content.reset();

    factory.releaseParkedContent(window);
    EXPECT_EQ(window.contentWidget(), nullptr);
    const CustomMenuNode* const before = &rows[1];
    rows = std::move(rows).changingEach([](CustomMenuNode& node, std::size_t) { node.title += " moved"; });
    EXPECT_EQ(&rows[1], before);
    EXPECT_EQ(rows[1].title, "beta moved");
}

}  // namespace
}  // namespace corvane

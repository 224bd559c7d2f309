#include "platform/desktop/qt_menu_renderer.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWheelEvent>
#include <QWidgetAction>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/log.h"
#include "base/tool_tip_text.h"
#include "platform/desktop/qt_menu_item_view.h"
#include "platform/modifiers.h"
#include "viewkit/qt_image.h"
#include "viewkit/title_cut.h"

namespace corvane {

namespace {

constexpr QChar kIndentUnit(0x2003);  // one em space per indentation level
// A menu at least as tall as the screen's free height less this scrolls.
constexpr int kScreenEdgeSlack = 8;

// A row drawn by a widget. The QMenu shows the widget of a row that becomes visible again, but leaves
// the widget of a hidden row where it was; hiding it is up to the action.
class RowWidgetAction : public QWidgetAction {
  public:
    using QWidgetAction::QWidgetAction;

    // The widget that shows the row in `menu`, once made.
    QWidget* widgetIn(const QWidget* menu) const {
        for (QWidget* widget : createdWidgets())
            if (widget->parentWidget() == menu) return widget;
        return nullptr;
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ActionChanged && !isVisible())
            for (QWidget* widget : createdWidgets()) widget->hide();
        return QWidgetAction::event(event);
    }
};

// A row whose title is rich text: a label that lets the menu handle the pointer, so hovering and
// clicking behave like on any other row.
class RichTitleAction final : public RowWidgetAction {
  public:
    using RowWidgetAction::RowWidgetAction;

    void setContent(const QString& html, int indentation) {
        if (html == html_ && indentation == indentation_) return;
        html_ = html;
        indentation_ = indentation;
        for (QWidget* widget : createdWidgets()) configure(static_cast<QLabel*>(widget));
    }

    void setHighlighted(bool highlighted) {
        if (highlighted == highlighted_) return;
        highlighted_ = highlighted;
        for (QWidget* widget : createdWidgets()) paintHighlight(widget);
    }

  protected:
    QWidget* createWidget(QWidget* parent) override {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::RichText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAutoFillBackground(true);
        configure(label);
        paintHighlight(label);
        return label;
    }

  private:
    void configure(QLabel* label) const {
        const QStyle* style = label->style();
        const int hMargin = style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, label);
        const int iconColumn = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, label) + 8;
        const int indent = indentation_ * label->fontMetrics().horizontalAdvance(kIndentUnit);
        label->setContentsMargins(hMargin + iconColumn + indent, 3, hMargin + 12, 3);
        label->setText(html_);
    }

    void paintHighlight(QWidget* widget) const {
        widget->setBackgroundRole(highlighted_ ? QPalette::Highlight : QPalette::Window);
        widget->setForegroundRole(highlighted_ ? QPalette::HighlightedText : QPalette::WindowText);
    }

    QString html_;
    int indentation_ = 0;
    bool highlighted_ = false;
};

// A row drawn by a view of the logic.
class ViewAction final : public RowWidgetAction {
  public:
    ViewAction(std::shared_ptr<MenuItemView> view, QtMenuItemView* factory, QObject* parent)
        : RowWidgetAction(parent), view_(std::move(view)), factory_(factory) {}

  protected:
    QWidget* createWidget(QWidget* parent) override { return factory_->createWidget(parent); }

  private:
    std::shared_ptr<MenuItemView> view_;  // keeps the factory alive
    QtMenuItemView* factory_;
};

// The mark of a row in the mixed state: a short dash where the check mark would be.
const ImageRef& mixedStateMark() {
    static const ImageRef mark = [] {
        auto image = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        for (int y = 7; y <= 8; ++y)
            for (int x = 3; x <= 12; ++x) image->setPixelColor(x, y, Qt::black);
        ImageRef ref;
        ref.bitmap = std::move(image);
        ref.isTemplate = true;
        return ref;
    }();
    return mark;
}

QString displayTitle(const MenuItem& item) {
    const auto& attributed = item.attributedTitle();
    if (attributed && !attributed->plainText.empty()) return QString::fromStdString(attributed->plainText);
    return QString::fromStdString(item.title());
}

// A row that is read, not picked: disabled, without action or submenu (the menu's hint). Its title is
// shown whole, the menu as wide as it needs up to the screen's width.
bool onlyInforms(const MenuItem& item) {
    return !item.isEnabled() && !item.action() && !item.submenu();
}

// Modifier keys pressed alone. The QMenu would take a bare Alt as the start of menu-bar navigation and
// close; the open menu reads these keys through the event monitors instead.
bool isBareModifierKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return true;
        default:
            return false;
    }
}

// Keys that move the highlight row by row or page by page, and so may come to the rows of a long menu
// that have no action yet. Home and End go to its first and last rows, which it always holds; any other
// key (Escape, Return, a letter) goes to no row.
bool movesThroughRows(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            return false;
    }
}

// How often a scroll arrow scrolls its menu by a row while the pointer rests on it, as Qt's own does.
constexpr int kArrowScrollMilliseconds = 50;

// The application's style, except that a menu taller than the screen scrolls, as a desktop menu does,
// instead of being laid out in columns side by side.
class ScrollingMenuStyle final : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Menu_Scrollable) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every menu. A widget does not own the style it is given, and a menu may outlive the
// application object in tests, so the style is never deleted.
QStyle* scrollingMenuStyle() {
    static QStyle* const style = new ScrollingMenuStyle(QApplication::style()->name());
    return style;
}

// What a QMenu adds to the width of its widest row: its frame, its margins and what its style draws
// around the rows.
int menuChrome(const QMenu& menu) {
    const QStyle* style = menu.style();
    const int hMargin = style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, &menu);
    const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu);
    const QMargins margins = menu.contentsMargins();
    const int styled = style->sizeFromContents(QStyle::CT_Menu, nullptr, QSize(0, 0), &menu).width();
    return 2 * (hMargin + frame) + margins.left() + margins.right() + styled;
}

// The widest a row of `menu` may be for the menu to stay within its screen's width.
int screenRoom(const QMenu& menu) {
    const QScreen* screen = menu.screen() ? menu.screen() : QGuiApplication::primaryScreen();
    return (screen ? screen->availableGeometry().width() : QtMenuRenderer::widthBound(menu)) -
           menuChrome(menu);
}

QString keyName(const QString& key) {
    static const std::unordered_map<char16_t, Qt::Key> named = {
        {u'\r', Qt::Key_Return},      {u'\n', Qt::Key_Return},   {u'\t', Qt::Key_Tab},
        {u' ', Qt::Key_Space},        {u'\x1b', Qt::Key_Escape}, {u'\b', Qt::Key_Backspace},
        {u'\x7f', Qt::Key_Backspace},
    };
    if (key.size() == 1) {
        if (auto it = named.find(key.front().unicode()); it != named.end())
            return QKeySequence(it->second).toString(QKeySequence::NativeText);
    }
    return key.toUpper();
}

}  // namespace

QtMenuRenderer::QtMenuRenderer(MenuPtr menu, QMenu* qmenu)
    : QObject(qmenu), menu_(std::move(menu)), qmenu_(qmenu) {
    qmenu_->setToolTipsVisible(true);
    qmenu_->setStyle(scrollingMenuStyle());
    // The model decides where separators go, also next to hidden rows.
    qmenu_->setSeparatorsCollapsible(false);
    qmenu_->installEventFilter(this);
    arrowTimer_.setInterval(kArrowScrollMilliseconds);
    connect(&arrowTimer_, &QTimer::timeout, this, &QtMenuRenderer::scrollAtArrow);
    connect(qmenu_, &QMenu::aboutToShow, this, &QtMenuRenderer::willShow);
    connect(qmenu_, &QMenu::aboutToHide, this, &QtMenuRenderer::didHide);
    connect(qmenu_, &QMenu::hovered, this, [this](QAction* action) {
        // Emitted before the QMenu opens the row's submenu, by pointer or by key.
        makeSubmenuFor(action);
        checkHighlight();
    });
}

QtMenuRenderer::~QtMenuRenderer() {
    // Only our own observers: the submenus' renderers go with their QMenus, which may already be gone.
    if (observerToken_ != 0) menu_->removeChangeObserver(observerToken_);
    if (updateToken_ != 0) menu_->removeUpdateObserver(updateToken_);
    if (menu_->highlightedItem() && menu_->highlightedItem() == highlightedItem_.lock())
        menu_->setHighlightedItem(nullptr);
}

void QtMenuRenderer::detach() {
    if (observerToken_ != 0) menu_->removeChangeObserver(observerToken_);
    if (updateToken_ != 0) menu_->removeUpdateObserver(updateToken_);
    observerToken_ = 0;
    updateToken_ = 0;
    syncPending_ = false;
    for (auto& entry : entries_)
        if (entry.submenuRenderer) entry.submenuRenderer->detach();
}

void QtMenuRenderer::render() {
    if (observerToken_ == 0) {
        observerToken_ = menu_->addChangeObserver([this](Menu&) {
            if (!holdChanges_) scheduleSync();
        });
        updateToken_ = menu_->addUpdateObserver([this](Menu&) { flush(); });
    }
    sync();
}

void QtMenuRenderer::scheduleSync() {
    if (syncPending_) return;
    syncPending_ = true;
    // Posted: it runs once the code that is changing the model now has returned to the loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (syncPending_) sync();
        },
        Qt::QueuedConnection);
}

void QtMenuRenderer::flush() {
    if (syncPending_) sync();
    for (auto& entry : entries_)
        if (entry.submenuRenderer) entry.submenuRenderer->flush();
}

QString QtMenuRenderer::plainToolTip(const std::string& tip) {
    if (tip.empty()) return {};
    // Escaped and set in a paragraph, so that Qt takes it as rich text that holds no markup.
    return Qt::convertFromPlainText(QString::fromStdString(tip), Qt::WhiteSpaceNormal);
}

QString QtMenuRenderer::shortcutText(const std::string& key, std::uint64_t modifierMask) {
    if (key.empty()) return {};
    return QString::fromStdString(modifierDisplayPrefix(modifierMask)) + keyName(QString::fromStdString(key));
}

int QtMenuRenderer::keyColumnWidth(const QMenu& menu) {
    // Measured as the QMenu measures it: the text after the tab, in the menu's font.
    const QFontMetrics metrics(menu.font());
    int width = 0;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const QString text = action->text();
        if (const auto tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
            width = std::max(width, metrics.horizontalAdvance(text.mid(tab + 1)));
    }
    return width;
}

int QtMenuRenderer::widthBound(const QMenu& menu) {
    const QScreen* screen = menu.screen() ? menu.screen() : QGuiApplication::primaryScreen();
    const int third = screen ? screen->availableGeometry().width() / 3 : 0;
    return std::max(third, menu.minimumWidth());
}

int QtMenuRenderer::rowWidthBound(const QMenu& menu) {
    return widthBound(menu) - menuChrome(menu);
}

MenuItemPtr QtMenuRenderer::itemForAction(const QAction* action) const {
    if (!action) return nullptr;
    for (const auto& entry : entries_)
        if (entry.action == action) return entry.item;
    return nullptr;
}

QtMenuRenderer::Kind QtMenuRenderer::kindFor(const MenuItem& item) {
    if (dynamic_cast<QtMenuItemView*>(item.view().get())) return Kind::view;
    if (item.attributedTitle() && !item.attributedTitle()->html.empty()) return Kind::richTitle;
    return Kind::plain;
}

QtMenuRenderer::Entry QtMenuRenderer::makeEntry(const MenuItemPtr& item) {
    Entry entry;
    entry.item = item;
    entry.kind = kindFor(*item);
    entry.view = item->view().get();
    switch (entry.kind) {
        case Kind::plain:
            entry.action = new QAction(qmenu_);
            break;
        case Kind::richTitle:
            entry.action = new RichTitleAction(qmenu_);
            break;
        case Kind::view:
            entry.action =
                new ViewAction(item->view(), dynamic_cast<QtMenuItemView*>(item->view().get()), qmenu_);
            break;
    }
    // The row an action stands for may change when the action is reused; it is looked up when chosen.
    QAction* action = entry.action;
    connect(action, &QAction::triggered, this, [this, action] { chosen(action); });
    return entry;
}

void QtMenuRenderer::chosen(QAction* action) {
    MenuItemPtr item = itemForAction(action);
    if (!item) return;
    // Like a native menu: the action reaches its target after the menu has closed, on the next turn
    // of the loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [item] { item->sendAction(); }, Qt::QueuedConnection);
}

void QtMenuRenderer::apply(Entry& entry) {
    const MenuItem& item = *entry.item;
    QAction* action = entry.action;
    action->setSeparator(item.isSeparatorItem());
    action->setVisible(!item.isHidden());
    if (item.isSeparatorItem()) {
        // An action that showed a row before may still carry that row's submenu, and its title: the
        // QMenu would draw a separator with a text as a section heading.
        action->setText(QString());
        action->setToolTip(QString());
        if (entry.iconApplied) action->setIcon(QIcon());
        entry.iconApplied = false;
        applySubmenu(entry);
        return;
    }

    const QString title = displayTitle(item);
    switch (entry.kind) {
        case Kind::plain: {
            // A tab would start the shortcut column.
            QString plain = QString(item.indentationLevel(), kIndentUnit) + title;
            plain.replace(QLatin1Char('\t'), QLatin1Char(' '));
            QString shortcut = shortcutText(item.keyEquivalent(), item.keyEquivalentModifierMask());
            if (plain != entry.title || shortcut != entry.shortcut) {
                entry.title = std::move(plain);
                entry.shortcut = std::move(shortcut);
                entry.elidedTitle.clear();
                entry.shownTitleWidth = -1;
                // In a menu whose titles had to be shortened, a new title is cut to the same room at
                // once: the QMenu is then laid out once, at the width it keeps. A row that only tells
                // something is not: the room was measured for the rows of then, and the menu widens
                // for it (see elideWidestTitles).
                if (titleRoom_ >= 0 && !onlyInforms(item)) {
                    const QFontMetrics metrics(qmenu_->font());
                    if (metrics.horizontalAdvance(entry.title) > titleRoom_)
                        elide(entry, titleRoom_, metrics);
                }
            } else if (!entry.elidedTitle.isEmpty() && onlyInforms(item) &&
                       QFontMetrics(qmenu_->font()).horizontalAdvance(entry.title) <= screenRoom(*qmenu_)) {
                // Cut while it could be picked, and now only telling something: shown whole again.
                entry.elidedTitle.clear();
                entry.shownTitleWidth = -1;
            }
            showPlainRow(entry);
            break;
        }
        case Kind::richTitle:
            static_cast<RichTitleAction*>(action)->setContent(
                QString::fromStdString(item.attributedTitle()->html), item.indentationLevel());
            action->setText(title);
            break;
        case Kind::view:
            action->setText(title);
            break;
    }
    applyToolTip(entry);
    action->setEnabled(item.isEnabled());
    const bool on = item.state() == ControlState::on;
    action->setCheckable(on);
    action->setChecked(on);
    applyIcon(entry);
    applySubmenu(entry);
}

void QtMenuRenderer::showPlainRow(const Entry& entry) {
    QString text = entry.elidedTitle.isEmpty() ? entry.title : entry.elidedTitle;
    // '&' would mark a mnemonic.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (!entry.shortcut.isEmpty()) text += QLatin1Char('\t') + entry.shortcut;
    entry.action->setText(text);
}

void QtMenuRenderer::applyToolTip(const Entry& entry) {
    const MenuItem& item = *entry.item;
    if (item.toolTip()) {
        entry.action->setToolTip(plainToolTip(toolTipHead(*item.toolTip())));
    } else if (entry.kind == Kind::plain && !entry.elidedTitle.isEmpty()) {
        // A shortened title shows whole in the tool tip.
        qsizetype indent = 0;
        while (indent < entry.title.size() && entry.title.at(indent) == kIndentUnit) ++indent;
        entry.action->setToolTip(Qt::convertFromPlainText(entry.title.mid(indent), Qt::WhiteSpaceNormal));
    } else {
        entry.action->setToolTip(QString());
    }
}

void QtMenuRenderer::applyIcon(Entry& entry) {
    const MenuItem& item = *entry.item;
    if (entry.iconApplied && entry.shownState == item.state() && entry.shownImage == item.image()) return;
    const ImageRef& shown = item.state() == ControlState::mixed ? mixedStateMark() : item.image();
    entry.action->setIcon(iconForImage(shown, qmenu_->palette()));
    // Pixels made when shown are asked for by the rows of a menu on screen (or opening): a closed menu
    // keeps following the model, and its rows ask when it opens again (see willShow).
    if (shown.madeWhenShown && (opening_ || qmenu_->isVisible())) shown.madeWhenShown->shown();
    entry.shownImage = item.image();
    entry.shownState = item.state();
    entry.iconApplied = true;
}

void QtMenuRenderer::applySubmenu(Entry& entry) {
    const MenuPtr& model = entry.item->submenu();
    const Menu* current = entry.submenuRenderer ? entry.submenuRenderer->menu().get() : nullptr;
    if (model && current == model.get()) return;
    dropSubmenu(entry);
    if (!model) {
        if (entry.action->menu()) entry.action->setMenu(static_cast<QMenu*>(nullptr));
        return;
    }
    // A menu may hold tens of thousands of rows with submenus, and a QMenu each would cost more than
    // the rows themselves: a row's QMenu is made when the row is highlighted, which comes before the
    // QMenu opens a submenu. Until then its action carries one shared empty QMenu, so that it is drawn
    // and measured with its submenu arrow. The highlighted row gets its own at once, as a key may open
    // its submenu without highlighting it again.
    if (entry.action == qmenu_->activeAction()) {
        makeSubmenu(entry);
        return;
    }
    if (!unopenedSubmenu_) unopenedSubmenu_ = new QMenu(qmenu_);
    if (entry.action->menu() != unopenedSubmenu_) entry.action->setMenu(unopenedSubmenu_);
}

void QtMenuRenderer::makeSubmenu(Entry& entry) {
    entry.submenu = new QMenu(qmenu_);
    entry.submenuRenderer = new QtMenuRenderer(entry.item->submenu(), entry.submenu);
    entry.submenuRenderer->setTitleWidth(titleWidth_);
    entry.action->setMenu(entry.submenu);
}

void QtMenuRenderer::makeSubmenuFor(const QAction* action) {
    if (!action || !unopenedSubmenu_ || action->menu() != unopenedSubmenu_) return;
    for (auto& entry : entries_) {
        if (entry.action != action) continue;
        if (!entry.item || !entry.item->submenu() || entry.submenu) return;
        // The row looks the same with its own QMenu, so the QMenu is not laid out again for it: a shown
        // QMenu would take the height of all its rows, past the screen.
        const bool batching = std::exchange(batching_, true);
        const bool held = heldLayout_;
        makeSubmenu(entry);
        heldLayout_ = held;
        batching_ = batching;
        return;
    }
}

void QtMenuRenderer::dropSubmenu(Entry& entry) {
    if (!entry.submenu) return;
    // Its renderer stops following the model now; the QMenu goes later, as it may be handling an event.
    entry.submenuRenderer->detach();
    entry.action->setMenu(static_cast<QMenu*>(nullptr));
    entry.submenu->hide();
    entry.submenu->deleteLater();
    entry.submenu = nullptr;
    entry.submenuRenderer = nullptr;
}

void QtMenuRenderer::destroyEntry(Entry& entry) {
    dropSubmenu(entry);
    if (highlighted_ == entry.action) highlighted_ = nullptr;
    qmenu_->removeAction(entry.action);
    // Later: the QMenu may be in the middle of handling an event for this very action.
    entry.action->deleteLater();
}

void QtMenuRenderer::park(Entry& entry) {
    dropSubmenu(entry);
    if (highlighted_ == entry.action) highlighted_ = nullptr;
    entry.item.reset();
    entry.action->setVisible(false);
    parked_.push_back(std::move(entry));
}

void QtMenuRenderer::sync() {
    syncPending_ = false;
    if (syncing_) {
        dirty_ = true;
        return;
    }
    syncing_ = true;
    const bool shown = qmenu_->isVisible();
    // The highlighted row, so that the row that takes its place keeps the highlight.
    std::optional<std::size_t> activeIndex;
    MenuItemPtr activeItem;
    QMenu* openSubmenu = nullptr;
    if (shown) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].action != qmenu_->activeAction()) continue;
            activeIndex = i;
            activeItem = entries_[i].item;
            if (entries_[i].submenu && entries_[i].submenu->isVisible()) openSubmenu = entries_[i].submenu;
        }
    }
    // How tall the rows made the shown menu, and the menu itself, before the changes.
    const int rowsHeightBefore = shown ? qmenu_->sizeHint().height() : 0;
    const int heightBefore = qmenu_->height();
    // A shown QMenu resizes itself to all its rows after a change: never past the screen's height.
    if (shown && qmenu_->screen()) qmenu_->setMaximumHeight(qmenu_->screen()->availableGeometry().height());
    batching_ = shown;
    do {
        dirty_ = false;
        syncEntries();
    } while (dirty_);
    relayoutHeld();
    // Measured only for a menu on the screen or about to be: a hidden one is measured when it opens.
    if (shown || opening_) keepWithinWidthBound();
    batching_ = false;
    syncing_ = false;
    // A change made while the rows were measured is applied on the next turn.
    if (std::exchange(dirty_, false)) scheduleSync();
    // Rows taken in below the shown ones change nothing of what is shown, nor where it scrolls to.
    if (shown && !extending_) fitToScreen(rowsHeightBefore, heightBefore);
    if (shown) keepHighlight(activeIndex, activeItem, openSubmenu);
    emit synced();
}

void QtMenuRenderer::relayoutHeld() {
    if (!heldLayout_) return;
    heldLayout_ = false;
    // One relayout for all the changed actions: what the QMenu does after each of them.
    if (!qmenu_->actions().isEmpty()) {
        const bool batching = std::exchange(batching_, false);
        QActionEvent relayout(QEvent::ActionChanged, qmenu_->actions().front());
        QCoreApplication::sendEvent(qmenu_, &relayout);
        batching_ = batching;
    }
}

void QtMenuRenderer::keepWithinWidthBound() {
    // The QMenu measures its rows for its size hint once after a change and keeps the result; it shows
    // at that size, so a menu within its bound costs nothing more. Over it, the titles are measured and
    // cut; measured again, as the style pads rows with a key equivalent or a submenu otherwise than
    // others, so the widest title need not be on the widest row. Three times at most.
    const int bound = widthBound(*qmenu_);
    // The room titles were cut to is the bound less the column of key equivalents: a menu shown again
    // with another column measures its titles anew, as it does on another screen. Within one showing,
    // titles once cut stay cut.
    const bool otherKeyColumn =
        opening_ && titleRoom_ >= 0 && keyColumnWidth(*qmenu_) != titlesCutBesideKeys_;
    if (bound != titlesCutFor_ || otherKeyColumn) {
        // Titles cut for another screen show whole again, to be measured for this one.
        for (Entry& entry : entries_) {
            if (entry.elidedTitle.isEmpty()) continue;
            entry.elidedTitle.clear();
            entry.shownTitleWidth = -1;
            showPlainRow(entry);
            applyToolTip(entry);
        }
        titlesCutFor_ = bound;
        titleRoom_ = -1;
        relayoutHeld();
    }
    for (int pass = 0; pass < 3; ++pass) {
        const int width = qmenu_->sizeHint().width();
        if (width <= bound) return;
        // A row drawn by a widget that is the widest is left as it is: shorter titles would not make
        // the menu narrower.
        const int keys = keyColumnWidth(*qmenu_);
        const int widestRow = width - menuChrome(*qmenu_) - keys;
        if (widestWidgetRow() >= widestRow) return;
        if (!elideWidestTitles(width - bound)) return;
        titlesCutBesideKeys_ = keys;
        relayoutHeld();
    }
}

int QtMenuRenderer::widestWidgetRow() const {
    int widest = 0;
    for (const Entry& entry : entries_) {
        if (entry.kind == Kind::plain || !entry.action->isVisible()) continue;
        const QWidget* widget = static_cast<const RowWidgetAction*>(entry.action)->widgetIn(qmenu_);
        if (!widget) continue;
        // As the QMenu sizes a row's widget.
        const QSize size = widget->sizeHint()
                               .expandedTo(widget->minimumSize())
                               .expandedTo(widget->minimumSizeHint())
                               .boundedTo(widget->maximumSize());
        widest = std::max(widest, size.width());
    }
    return widest;
}

bool QtMenuRenderer::elideWidestTitles(int excess) {
    // The plain titles wider than the widest one less the excess are cut to that width in the middle,
    // each from its whole title; the column of key equivalents stays as it is.
    const QFontMetrics metrics(qmenu_->font());
    // Each title is measured once for as long as it is shown in the same font, not at every opening.
    if (qmenu_->font() != measuredFont_) {
        for (Entry& entry : entries_) entry.shownTitleWidth = -1;
        measuredFont_ = qmenu_->font();
    }
    std::vector<std::pair<Entry*, int>> shown;
    int widest = 0;
    // A row that only tells something (disabled, without action or submenu: the menu's hint) is read,
    // not picked, and cut it would no longer say it: it is shown whole, and the menu is as wide as it
    // needs, up to the screen's width. The other titles are then not cut below its width, which would
    // not make the menu narrower.
    const int screenRoom = corvane::screenRoom(*qmenu_);
    int informing = 0;
    for (Entry& entry : entries_) {
        if (entry.kind != Kind::plain || !entry.action->isVisible() || entry.item->isSeparatorItem())
            continue;
        if (entry.shownTitleWidth < 0)
            entry.shownTitleWidth =
                metrics.horizontalAdvance(entry.elidedTitle.isEmpty() ? entry.title : entry.elidedTitle);
        const int width = entry.shownTitleWidth;
        if (onlyInforms(*entry.item) && width <= screenRoom) {
            informing = std::max(informing, width);
            continue;
        }
        widest = std::max(widest, width);
        shown.emplace_back(&entry, width);
    }
    const int target = std::max(widest - excess, informing);
    bool changed = false;
    for (auto [entry, width] : shown) {
        if (width <= target) continue;
        elide(*entry, target, metrics);
        showPlainRow(*entry);
        applyToolTip(*entry);
        changed = true;
    }
    if (changed) titleRoom_ = titleRoom_ < 0 ? target : std::min(titleRoom_, target);
    return changed;
}

void QtMenuRenderer::elide(Entry& entry, int room, const QFontMetrics& metrics) {
    // The indentation stays whole; the title after it is cut.
    qsizetype indent = 0;
    while (indent < entry.title.size() && entry.title.at(indent) == kIndentUnit) ++indent;
    const QString indentation = entry.title.left(indent);
    const QString title = entry.title.mid(indent);
    const int titleRoom = std::max(0, room - metrics.horizontalAdvance(indentation));
    QString cut = cutToRoom(title, titleRoom, metrics);
    if (cut.isEmpty()) cut = QString(QChar(0x2026));
    entry.elidedTitle = indentation + cut;
    entry.shownTitleWidth = -1;
}

QString QtMenuRenderer::cutToRoom(const QString& title, int room, const QFontMetrics& metrics) {
    return cutTitleToRoom(title, room, metrics);
}

void QtMenuRenderer::fitToScreen(int rowsHeightBefore, int heightBefore) {
    // A shown QMenu takes the height of its rows after any change of its actions (no taller than the
    // screen, see sync), and keeps the scrolling it was given when it opened, or none. A menu whose rows
    // changed their height while it scrolled, or so that it has to scroll now, or that runs past the
    // screen, is shown again where it stands: that lays it out for the screen anew.
    const QScreen* screen = qmenu_->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int room = area.height() - kScreenEdgeSlack;
    const bool pastTheScreen = !area.contains(qmenu_->frameGeometry());
    const bool scrollingChanged =
        qmenu_->sizeHint().height() != rowsHeightBefore && (heightBefore >= room || qmenu_->height() >= room);
    if (!pastTheScreen && !scrollingChanged) return;
    QAction* active = qmenu_->activeAction();
    const bool submenuOpen = active && active->menu() && active->menu()->isVisible();
    {
        const QSignalBlocker quiet(qmenu_);  // no second opening for the delegate
        qmenu_->popup(qmenu_->pos());
    }
    // Shown again scrolled to the top: the highlighted row is brought back into view.
    if (active && active->isVisible()) highlight(active, submenuOpen);
}

void QtMenuRenderer::highlight(QAction* action, bool withSubmenu) {
    // The QMenu opens the submenu of the row it is told to highlight, at once: a closed one is closed
    // again before it is drawn, or clearing a search left "More clips" open by itself.
    qmenu_->setActiveAction(action);
    if (!withSubmenu && action->menu() && action->menu()->isVisible()) action->menu()->hide();
}

void QtMenuRenderer::syncEntries() {
    // No QMenu::setTitle: for a submenu it would rename the row that opens it.

    const auto& allItems = menu_->items();
    const auto notMade = rowsNotMade(allItems.size());
    std::vector<const MenuItemPtr*> items;
    items.reserve(allItems.size() - (notMade.second - notMade.first));
    for (std::size_t i = 0; i < allItems.size(); ++i)
        if (i < notMade.first || i >= notMade.second) items.push_back(&allItems[i]);
    headEntries_ = notMade.first;
    // Actions of a long menu are kept hidden for the rows the window takes in later, also while the
    // menu is hidden: taking each out of the QMenu would cost a scan of all its actions.
    const bool windowed = allItems.size() > kWholeMenuRows;
    std::vector<Entry> previous = std::move(entries_);
    entries_.clear();
    entries_.reserve(items.size());
    std::unordered_multimap<const MenuItem*, std::size_t> byItem;
    for (std::size_t i = 0; i < previous.size(); ++i) byItem.emplace(previous[i].item.get(), i);
    std::vector<bool> taken(previous.size(), false);
    std::vector<std::optional<std::size_t>> kept;  // the previous entry each row keeps, if any
    kept.reserve(items.size());
    for (const MenuItemPtr* row : items) {
        const MenuItemPtr& item = *row;
        std::optional<std::size_t> match;
        auto [from, to] = byItem.equal_range(item.get());
        for (auto it = from; it != to; ++it) {
            const Entry& old = previous[it->second];
            if (!taken[it->second] && old.kind == kindFor(*item) && old.view == item->view().get()) {
                match = it->second;
                taken[it->second] = true;
                break;
            }
        }
        kept.push_back(match);
    }
    // Rows that left give their actions to rows that arrived, in order, kind for kind.
    std::vector<Entry> spare;
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (!taken[i]) spare.push_back(std::move(previous[i]));
    for (auto& entry : parked_) spare.push_back(std::move(entry));
    parked_.clear();
    // Where the search for a spare action of each kind goes on; spares before it are taken or of
    // another kind.
    std::size_t nextSpare[3] = {0, 0, 0};
    std::size_t index = 0;
    for (const MenuItemPtr* row : items) {
        const MenuItemPtr& item = *row;
        const std::optional<std::size_t> match = kept[index++];
        if (match) {
            entries_.push_back(std::move(previous[*match]));
            continue;
        }
        const Kind kind = kindFor(*item);
        std::size_t& next = nextSpare[static_cast<int>(kind)];
        while (next < spare.size() && (spare[next].action == nullptr || spare[next].kind != kind)) ++next;
        // A custom row's widget comes from its own view; only that view's row can use it.
        if (kind == Kind::view || next == spare.size()) {
            entries_.push_back(makeEntry(item));
            continue;
        }
        Entry entry = std::move(spare[next]);
        spare[next].action = nullptr;
        entry.item = item;
        entry.view = item->view().get();
        entries_.push_back(std::move(entry));
    }
    for (auto& entry : spare) {
        if (!entry.action) continue;
        // Kept, hidden, while the menu is shown: removing an action from a shown QMenu lays it out anew.
        // A custom row's action serves its own view only.
        if (qmenu_->isVisible() || (windowed && entry.kind != Kind::view))
            park(entry);
        else
            destroyEntry(entry);
    }
    for (auto& entry : entries_) apply(entry);
    orderActions();
    // The menu is as wide from its first opening on as once every row has its action.
    qmenu_->setMinimumWidth(std::max(qRound(menu_->minimumWidth()), widthOfRowsNotMade(notMade)));
}

int QtMenuRenderer::widthOfRowsNotMade(std::pair<std::size_t, std::size_t> notMade) const {
    const auto& items = menu_->items();
    if (notMade.first >= notMade.second) return 0;
    const auto complete = [&](int rowWidth) {
        if (rowWidth == 0) return 0;
        return std::min(rowWidth + keyColumnWidth(*qmenu_) + menuChrome(*qmenu_), widthBound(*qmenu_));
    };
    // The same rows as last time, unless one of them was retitled to a title of another length.
    std::size_t titleBytes = 0;
    for (std::size_t i = notMade.first; i < notMade.second; ++i) titleBytes += items[i]->title().size();
    auto& known = rowsNotMadeWidth_;
    if (known.first == items[notMade.first].get() && known.last == items[notMade.second - 1].get() &&
        known.count == notMade.second - notMade.first && known.titleBytes == titleBytes &&
        known.titleRoom == titleRoom_ && known.font.isCopyOf(qmenu_->font()))
        return complete(known.rowWidth);
    const QFontMetrics metrics(qmenu_->font());
    const auto measured = [&](const std::string& title) {
        return titleWidth_ ? titleWidth_(title) : metrics.horizontalAdvance(QString::fromStdString(title));
    };
    // The widest few titles as measured elsewhere, then measured as the QMenu measures them: the two
    // measures may differ by a pixel, not in which titles are the widest.
    constexpr std::size_t kCandidates = 8;
    std::vector<std::pair<double, const MenuItem*>> widest;
    bool images = false;
    for (const auto& item : items) images = images || !item->image().empty();
    for (std::size_t i = notMade.first; i < notMade.second; ++i) {
        const MenuItem& item = *items[i];
        if (item.isSeparatorItem() || item.isHidden() || kindFor(item) != Kind::plain) continue;
        const auto& attributed = item.attributedTitle();
        const double width =
            measured(attributed && !attributed->plainText.empty() ? attributed->plainText : item.title());
        if (widest.size() == kCandidates && width <= widest.back().first) continue;
        if (widest.size() == kCandidates) widest.pop_back();
        widest.emplace_back(width, &item);
        std::sort(widest.begin(), widest.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    const QStyle* style = qmenu_->style();
    int rows = 0;
    for (const auto& [approximate, item] : widest) {
        QString title = QString(item->indentationLevel(), kIndentUnit) + displayTitle(*item);
        title.replace(QLatin1Char('\t'), QLatin1Char(' '));
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        int textWidth =
            metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, title).width();
        // A title too wide for the menu is shortened to the room the others were cut to.
        if (titleRoom_ >= 0) textWidth = std::min(textWidth, titleRoom_);
        // As the QMenu sizes a plain row of this title.
        QStyleOptionMenuItem option;
        option.initFrom(qmenu_);
        option.menuItemType =
            item->hasSubmenu() ? QStyleOptionMenuItem::SubMenu : QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        option.maxIconWidth = images ? style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, qmenu_) + 4 : 0;
        option.font = qmenu_->font();
        option.fontMetrics = metrics;
        option.text = title;
        const QSize size =
            style->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(textWidth, metrics.height()), qmenu_);
        rows = std::max(rows, size.width());
    }
    known = {items[notMade.first].get(),
             items[notMade.second - 1].get(),
             notMade.second - notMade.first,
             titleBytes,
             titleRoom_,
             qmenu_->font(),
             rows};
    return complete(rows);
}

void QtMenuRenderer::orderActions() {
    // Parked actions are hidden and may stay anywhere; only the rows' order matters.
    std::unordered_set<const QAction*> parked;
    for (const Entry& entry : parked_) parked.insert(entry.action);
    auto isParked = [&parked](const QAction* action) { return parked.contains(action); };
    QList<QAction*> current = qmenu_->actions();
    // The menu's list is followed here rather than asked for again after each insertion, which made a
    // menu of many new rows cost the square of their number.
    std::unordered_set<const QAction*> inMenu(current.begin(), current.end());
    qsizetype at = 0;
    for (const Entry& entry : entries_) {
        while (at < current.size() && isParked(current[at])) ++at;
        if (at < current.size() && current[at] == entry.action) {
            ++at;
            continue;
        }
        const bool moved = inMenu.contains(entry.action);
        moving_ = moved;
        qmenu_->insertAction(at < current.size() ? current[at] : nullptr, entry.action);
        moving_ = false;
        // An action already in the menu moved: everything before `at` is in place, so it stood after.
        if (moved || !inMenu.insert(entry.action).second)
            if (const qsizetype old = current.indexOf(entry.action, at); old >= 0) current.removeAt(old);
        current.insert(at, entry.action);
        ++at;
    }
}

void QtMenuRenderer::keepHighlight(std::optional<std::size_t> index, const MenuItemPtr& before,
                                   QMenu* openSubmenu) {
    if (!index || !qmenu_->isVisible()) return;
    if (*index >= entries_.size()) {
        scheduleHighlightCheck();
        return;
    }
    const Entry& now = entries_[*index];
    if (now.item == before) return;
    // The highlighted row only moved: the QMenu keeps its highlight on it.
    if (before &&
        std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.item == before; }))
        return;
    // Another row took the highlighted row's place: it is highlighted in turn, with its submenu open
    // when the one it replaced had its submenu open.
    const MenuItem& item = *now.item;
    const bool selectable = !item.isSeparatorItem() && !item.isHidden() && item.isEnabled();
    if (selectable && (now.action != qmenu_->activeAction() || (openSubmenu && now.submenu != openSubmenu)))
        highlight(now.action, openSubmenu != nullptr);
    scheduleHighlightCheck();
}

void QtMenuRenderer::willShow() {
    highlighted_ = nullptr;
    setModelHighlight(nullptr);
    // The delegate may rebuild the menu here; render once afterwards rather than after every change.
    holdChanges_ = true;
    if (auto delegate = menu_->delegate()) delegate->menuWillOpen(*menu_);
    holdChanges_ = false;
    // Titles keep the room they were cut to when the menu last showed: a title that arrives is cut at
    // once and the menu laid out once, where measuring them all again would lay out every row twice
    // more. On another screen, or beside another column of key equivalents, they are measured anew
    // (see keepWithinWidthBound).
    opening_ = true;
    // A long menu opens with the rows of its first screens, whatever the last opening scrolled to.
    windowRows_ = windowStep();
    tailRows_ = windowRows_;
    render();
    // Rows that got their images while the menu was closed show them now.
    for (const auto& entry : entries_)
        if (entry.shownImage.madeWhenShown && entry.shownImage == entry.item->image())
            entry.shownImage.madeWhenShown->shown();
    opening_ = false;
}

bool QtMenuRenderer::takesRowsInWhileShown() {
    static const bool reachable = [] {
        const QMetaObject& meta = QMenu::staticMetaObject;
        const bool found =
            meta.indexOfSlot("_q_actionTriggered()") >= 0 && meta.indexOfSlot("_q_actionHovered()") >= 0;
        if (!found)
            logError(
                logAreas::menu,
                "Qt's menu has no slots for the rows given to it while shown; a long menu gets all its rows "
                "at each opening");
        return found;
    }();
    return reachable;
}

std::pair<std::size_t, std::size_t> QtMenuRenderer::rowsNotMade(std::size_t total) const {
    if (total <= kWholeMenuRows || !takesRowsInWhileShown()) return {total, total};
    const std::size_t step = windowStep();
    const std::size_t first = std::min(total, std::max(windowRows_, step));
    const std::size_t tail = std::max(tailRows_, step);
    const std::size_t last = total > tail ? total - tail : 0;
    return first < last ? std::pair{first, last} : std::pair{total, total};
}

std::size_t QtMenuRenderer::windowStep() const {
    // Three screens of rows no taller than a line of the menu's font; rows are taller, so these fill
    // more than three.
    const QScreen* screen = qmenu_->screen() ? qmenu_->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 1080;
    const int rowHeight = std::max(1, QFontMetrics(qmenu_->font()).height());
    return std::max<std::size_t>(200, 3 * static_cast<std::size_t>(screenHeight / rowHeight));
}

void QtMenuRenderer::keepRowsAhead() {
    if (!qmenu_->isVisible() || syncing_ || headEntries_ == 0 || headEntries_ >= entries_.size()) return;
    // Where the rows without actions would stand: between the last first row and the first last row,
    // as the menu's own scrolling has put them; above the menu's top once it has scrolled past them.
    std::optional<int> gap;
    for (std::size_t i = headEntries_; i < entries_.size() && !gap; ++i) {
        const QRect rect = qmenu_->actionGeometry(entries_[i].action);
        if (!rect.isNull()) gap = rect.top();
    }
    if (!gap) return;
    const QScreen* screen = qmenu_->screen();
    const int screenHeight = screen ? screen->availableGeometry().height() : qmenu_->height();
    if (*gap > qmenu_->height() + 2 * screenHeight || *gap < -2 * screenHeight) return;
    // Grown by half at least, so that scrolling through every row makes each row a few times at most:
    // the first rows when they are come to from above, the last ones when from below.
    const std::size_t step = windowStep();
    if (*gap >= qmenu_->height() / 2) {
        extendWindow(headEntries_ + std::max(step, headEntries_ / 2), false);
    } else {
        const std::size_t tail = entries_.size() - headEntries_;
        extendWindow(tail + std::max(step, tail / 2), true);
    }
}

void QtMenuRenderer::extendWindow(std::size_t rows, bool aboveTheShownRows) {
    if (syncing_) return;
    if (!aboveTheShownRows) {
        if (rows <= windowRows_) return;
        windowRows_ = rows;
        extending_ = true;
        sync();
        extending_ = false;
        return;
    }
    if (rows <= tailRows_) return;
    // The row the user is on, or else the one in the middle of the menu: the rows taken in above push it
    // down by their height, and it is scrolled back to the middle of the menu, where it was or near.
    QAction* anchor = qmenu_->activeAction();
    if (!anchor || !qmenu_->rect().contains(qmenu_->actionGeometry(anchor)))
        anchor = qmenu_->actionAt(QPoint(qmenu_->width() / 2, qmenu_->height() / 2));
    const bool submenuOpen = anchor && anchor->menu() && anchor->menu()->isVisible();
    tailRows_ = rows;
    extending_ = anchor != nullptr;
    sync();
    extending_ = false;
    if (anchor && anchor->isVisible()) highlight(anchor, submenuOpen);
}

void QtMenuRenderer::didHide() {
    highlighted_ = nullptr;
    setModelHighlight(nullptr);
    for (auto& entry : entries_)
        if (entry.kind == Kind::richTitle) static_cast<RichTitleAction*>(entry.action)->setHighlighted(false);
    // Spare actions stay, hidden, for the rows of the next opening: the QMenu may be kept for it, and
    // taking one action out of a QMenu costs a scan of all of them, as putting one in does.
    // Told on the next turn, so that an action chosen in the menu is already queued for its target.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [menu = menu_] {
            if (auto delegate = menu->delegate()) delegate->menuDidClose(*menu);
        },
        Qt::QueuedConnection);
}

bool QtMenuRenderer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qmenu_) {
        switch (event->type()) {
            case QEvent::Resize:
                // A QMenu lays out all its rows again on every resize event, and it gets one each time
                // it shows. Its rows' layout does not depend on its size, and rows that changed since
                // they were laid out are laid out when it shows: a menu of tens of thousands of rows
                // would otherwise be laid out twice at every opening. What the QMenu does besides, the
                // mask its style may give it, is done here.
                if (!qmenu_->isVisible()) {
                    QStyleHintReturnMask mask;
                    QStyleOption option;
                    option.initFrom(qmenu_);
                    if (qmenu_->style()->styleHint(QStyle::SH_Menu_Mask, &option, qmenu_, &mask))
                        qmenu_->setMask(mask.region);
                    return true;
                }
                break;
            case QEvent::PaletteChange:
                // Template images are tinted for the palette: once the desktop's colours change, the
                // icons are made anew, in a shown menu at once and in a hidden one when it shows.
                for (auto& entry : entries_) entry.iconApplied = false;
                if (qmenu_->isVisible()) scheduleSync();
                break;
            case QEvent::ActionChanged:
                if (batching_) {
                    heldLayout_ = true;
                    return true;
                }
                break;
            case QEvent::ActionAdded:
                // Rows taken into the shown menu (a few screens of them, as it scrolls): what the
                // QMenu does for an added action, but its layout of every row, which is done once for
                // them all; laid out after each, thousands of rows would cost the square of their number.
                // The slots are known to be there (takesRowsInWhileShown); a connection already made, of
                // an action moved within the menu, is kept.
                if (batching_ && takesRowsInWhileShown()) {
                    QAction* added = static_cast<QActionEvent*>(event)->action();
                    if (!qobject_cast<QWidgetAction*>(added)) {
                        connect(added, SIGNAL(triggered()), qmenu_, SLOT(_q_actionTriggered()),
                                Qt::UniqueConnection);
                        connect(added, SIGNAL(hovered()), qmenu_, SLOT(_q_actionHovered()),
                                Qt::UniqueConnection);
                        heldLayout_ = true;
                        return true;
                    }
                }
                break;
            case QEvent::ActionRemoved:
                // An action moved within the shown menu (a spare one taken for a row elsewhere) is put
                // back at once: the QMenu would lay out every row for taking it out as well.
                if (moving_ && batching_ && takesRowsInWhileShown() &&
                    !qobject_cast<QWidgetAction*>(static_cast<QActionEvent*>(event)->action())) {
                    heldLayout_ = true;
                    return true;
                }
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                // The application-wide monitors have seen the key on the window before it got here.
                const auto& key = static_cast<const QKeyEvent&>(*event);
                if (isBareModifierKey(key)) return true;
                if (event->type() == QEvent::KeyPress) {
                    // Before the QMenu moves: the row it moves to has its action by then.
                    if (movesThroughRows(key.key())) {
                        keepRowsAhead();
                        keyMovedHighlight_ = true;
                    }
                    scheduleHighlightCheck();
                }
                break;
            }
            case QEvent::Wheel:
                if (scrollMenuUnderPointer(static_cast<const QWheelEvent&>(*event))) return true;
                // Scrolling by the wheel: rows are made ahead of it.
                keepRowsAhead();
                break;
            case QEvent::Timer:
                // The QMenu's own scrolling while the pointer rests on its scroll arrow, if it scrolls.
                keepRowsAhead();
                break;
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                // The pointer on a scroll arrow scrolls the menu, and neither highlights the row under
                // the arrow nor opens its submenu. Qt's menu would do so only while none of its
                // submenus has opened since it showed, which in a menu of groups is almost never.
                const auto& mouse = static_cast<const QMouseEvent&>(*event);
                if (const int arrow =
                        scrollArrowAt(qmenu_->mapFromGlobal(mouse.globalPosition().toPoint()))) {
                    closeOpenSubmenu();
                    if (!arrowTimer_.isActive()) {
                        scrollOneRow(arrow);
                        arrowTimer_.start();
                    }
                    return true;
                }
                arrowTimer_.stop();
                // The menu changes its highlight while handling the event; look once it is done.
                if (event->type() == QEvent::MouseMove) scheduleHighlightCheck();
                if (event->type() == QEvent::MouseButtonPress) rememberPress(mouse);
                if (event->type() == QEvent::MouseButtonRelease && pickPressedRow(mouse)) return true;
                break;
            }
            case QEvent::Leave:
                arrowTimer_.stop();
                scheduleHighlightCheck();
                break;
            case QEvent::Paint:
                if (!paintingMenu_ && !scrollArrowWidgets().empty()) {
                    paintWithQuietScrollArrows(event);
                    return true;
                }
                break;
            case QEvent::Hide:
                arrowTimer_.stop();
                press_.reset();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool QtMenuRenderer::scrollMenuUnderPointer(const QWheelEvent& wheel) {
    const QPoint global = wheel.globalPosition().toPoint();
    if (qmenu_->rect().contains(qmenu_->mapFromGlobal(global))) return false;
    // The menus that opened this one, from the nearest on; a submenu's QMenu is a child of its menu's.
    for (auto* menu = qobject_cast<QMenu*>(qmenu_->parentWidget()); menu;
         menu = qobject_cast<QMenu*>(menu->parentWidget())) {
        if (!menu->isVisible() || !menu->rect().contains(menu->mapFromGlobal(global))) continue;
        // Its rows move away from the submenu that one of them opened.
        if (auto* renderer = menu->findChild<QtMenuRenderer*>(QString(), Qt::FindDirectChildrenOnly))
            renderer->closeOpenSubmenu();
        QWheelEvent forwarded(menu->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                              wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                              wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
        QCoreApplication::sendEvent(menu, &forwarded);
        return true;
    }
    return false;
}

int QtMenuRenderer::scrollArrowAt(QPoint pos) const {
    if (!qmenu_->isVisible() || !qmenu_->rect().contains(pos)) return 0;
    // Where the QMenu draws its arrows, and whether it shows them: a row above its top, or below its
    // bottom.
    const QStyle* style = qmenu_->style();
    const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, qmenu_) +
                      style->pixelMetric(QStyle::PM_MenuVMargin, nullptr, qmenu_);
    const int arrow = style->pixelMetric(QStyle::PM_MenuScrollerHeight, nullptr, qmenu_);
    const QMargins margins = qmenu_->contentsMargins();
    const int top = frame + margins.top();
    const int bottom = qmenu_->height() - frame - margins.bottom();
    const QList<QAction*> actions = qmenu_->actions();
    const auto shownRow = [&](auto from, auto to) -> QRect {
        for (auto it = from; it != to; ++it)
            if ((*it)->isVisible())
                if (const QRect rect = qmenu_->actionGeometry(*it); !rect.isNull()) return rect;
        return {};
    };
    if (pos.y() <= top + arrow) {
        const QRect first = shownRow(actions.cbegin(), actions.cend());
        return !first.isNull() && first.top() < top ? -1 : 0;
    }
    if (pos.y() >= bottom - arrow) {
        const QRect last = shownRow(actions.crbegin(), actions.crend());
        return !last.isNull() && last.top() + last.height() > bottom ? 1 : 0;
    }
    return 0;
}

void QtMenuRenderer::scrollOneRow(int direction) {
    const QPointF at(qmenu_->width() / 2.0, qmenu_->height() / 2.0);
    QWheelEvent notch(at, qmenu_->mapToGlobal(at), QPoint(), QPoint(0, direction < 0 ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(qmenu_, &notch);
}

void QtMenuRenderer::scrollAtArrow() {
    const int arrow = scrollArrowAt(qmenu_->mapFromGlobal(QCursor::pos()));
    if (arrow == 0) {
        arrowTimer_.stop();
        return;
    }
    scrollOneRow(arrow);
}

void QtMenuRenderer::paintWithQuietScrollArrows(QEvent* event) {
    // A QMenu holding a row drawn by a widget draws its scroll arrows with two widgets of its own, and
    // raises each above the other at every painting of the menu. While both show (a scrolled menu, away
    // from its ends), each raise changes their order, and a widget raised asks for its area to be
    // painted again: the menu would paint itself again and again, a thousand times a second, for as long
    // as both arrows show. The arrows are painted in the same pass, after the menu, wherever they stand
    // by then: what they ask for while the menu paints itself is not needed, so they ask nothing then.
    std::vector<QWidget*> quieted;
    for (const QPointer<QWidget>& arrow : scrollArrows_) {
        if (!arrow || arrow->testAttribute(Qt::WA_UpdatesDisabled)) continue;
        // The attribute itself, not setUpdatesEnabled: enabling again would ask for a painting.
        arrow->setAttribute(Qt::WA_UpdatesDisabled, true);
        quieted.push_back(arrow);
    }
    paintingMenu_ = true;
    QCoreApplication::sendEvent(qmenu_, event);
    paintingMenu_ = false;
    for (QWidget* arrow : quieted) arrow->setAttribute(Qt::WA_UpdatesDisabled, false);
}

const std::vector<QPointer<QWidget>>& QtMenuRenderer::scrollArrowWidgets() {
    // Made by the QMenu once, with its first row drawn by a widget, and kept as long as it lives.
    if (!scrollArrows_.empty()) return scrollArrows_;
    bool widgetRows = false;
    std::unordered_set<const QWidget*> rows;
    for (const auto* entries : {&entries_, &parked_}) {
        for (const Entry& entry : *entries) {
            if (entry.kind == Kind::plain || !entry.action) continue;
            widgetRows = true;
            if (const QWidget* row = static_cast<const RowWidgetAction*>(entry.action)->widgetIn(qmenu_))
                rows.insert(row);
        }
    }
    if (!widgetRows) return scrollArrows_;
    // Plain widgets of the QMenu's own, not a row's: its classes are private, the arrows' among them.
    for (QObject* child : qmenu_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->metaObject() == &QWidget::staticMetaObject && !widget->isWindow() &&
            !rows.contains(widget))
            scrollArrows_.emplace_back(widget);
    }
    return scrollArrows_;
}

void QtMenuRenderer::closeOpenSubmenu() {
    for (const Entry& entry : entries_)
        if (entry.submenu && entry.submenu->isVisible()) entry.submenu->hide();
}

void QtMenuRenderer::rememberPress(const QMouseEvent& mouse) {
    press_.reset();
    if (mouse.button() != Qt::LeftButton) return;
    const QPoint at = mouse.globalPosition().toPoint();
    if (MenuItemPtr item = itemForAction(qmenu_->actionAt(qmenu_->mapFromGlobal(at))))
        press_ = Press{item, at, item->title(), item->action(), item->representedString()};
}

QAction* QtMenuRenderer::actionOfPressedRow(const Press& press) const {
    if (const MenuItemPtr item = press.item.lock())
        for (const auto& entry : entries_)
            if (entry.item == item) return entry.action;
    // Rebuilt meanwhile: the row with the same title, action and object, when there is exactly one.
    QAction* found = nullptr;
    for (const auto& entry : entries_) {
        const MenuItem& item = *entry.item;
        if (item.title() != press.title || item.action() != press.action ||
            item.representedString() != press.represented)
            continue;
        if (found) return nullptr;
        found = entry.action;
    }
    return found;
}

bool QtMenuRenderer::pickPressedRow(const QMouseEvent& mouse) {
    const auto press = std::exchange(press_, std::nullopt);
    if (!press || mouse.button() != Qt::LeftButton) return false;
    // The pointer went on to another row while the button was down: the QMenu's own pick of that one.
    const QPoint at = mouse.globalPosition().toPoint();
    if ((at - press->at).manhattanLength() > QApplication::startDragDistance()) return false;
    const QPointer<QAction> action = actionOfPressedRow(*press);
    if (!action || !action->isVisible() || !action->isEnabled() || action->isSeparator() || action->menu())
        return false;
    // The QMenu picks the row under the pointer at the release only while that row is its highlighted
    // one and the pointer has moved since the menu was shown. A change of the menu while the button is
    // down, which a busy machine makes likely (a row taken in above, the menu shown again to fit the
    // screen, a highlight kept on the row that took another's place), would otherwise close it with
    // nothing picked, or pick the row that moved under the pointer. The release is taken here, and the
    // row pressed is picked as the QMenu picks one, once the release is handled: the menus close, then
    // the row's action goes.
    QMetaObject::invokeMethod(
        qmenu_,
        [action] {
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                if (popup->isVisible()) break;  // it refused to close
            }
            if (action) action->activate(QAction::Trigger);
        },
        Qt::QueuedConnection);
    return true;
}

void QtMenuRenderer::scheduleHighlightCheck() {
    if (highlightCheckPending_) return;
    highlightCheckPending_ = true;
    QMetaObject::invokeMethod(this, &QtMenuRenderer::checkHighlight, Qt::QueuedConnection);
}

void QtMenuRenderer::checkHighlight() {
    highlightCheckPending_ = false;
    const bool keyMoved = std::exchange(keyMovedHighlight_, false);
    if (!qmenu_->isVisible()) return;
    QAction* active = qmenu_->activeAction();
    // The QMenu highlights a row by key without scrolling to it when no row was highlighted (Up from
    // the top goes to the last row), and goes on from there without scrolling while it shows its first
    // rows: the row the keys went to is brought into view.
    if (keyMoved && active && active->isVisible()) {
        const QRect row = qmenu_->actionGeometry(active);
        if (!row.isNull() && !qmenu_->rect().contains(row)) highlight(active, false);
    }
    MenuItemPtr item = itemForAction(active);
    if (active == highlighted_ && item == highlightedItem_.lock()) return;
    highlighted_ = active;
    for (auto& entry : entries_)
        if (entry.kind == Kind::richTitle)
            static_cast<RichTitleAction*>(entry.action)->setHighlighted(entry.action == active);
    setModelHighlight(item);
    if (auto delegate = menu_->delegate()) delegate->menuWillHighlight(*menu_, item.get());
}

void QtMenuRenderer::setModelHighlight(const MenuItemPtr& item) {
    highlightedItem_ = item;
    menu_->setHighlightedItem(item);
}

}  // namespace corvane

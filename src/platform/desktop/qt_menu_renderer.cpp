#include "platform/desktop/qt_menu_renderer.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>
#include <unordered_map>

#include "platform/desktop/qt_image.h"
#include "platform/desktop/qt_menu_item_view.h"
#include "platform/modifiers.h"

namespace corvane {

namespace {

constexpr QChar kIndentUnit(0x2003);  // one em space per indentation level

// A row whose title is rich text: a label that lets the menu handle the pointer, so hovering and
// clicking behave like on any other row.
class RichTitleAction final : public QWidgetAction {
  public:
    using QWidgetAction::QWidgetAction;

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
class ViewAction final : public QWidgetAction {
  public:
    ViewAction(std::shared_ptr<MenuItemView> view, QtMenuItemView* factory, QObject* parent)
        : QWidgetAction(parent), view_(std::move(view)), factory_(factory) {}

  protected:
    QWidget* createWidget(QWidget* parent) override { return factory_->createWidget(parent); }

  private:
    std::shared_ptr<MenuItemView> view_;  // keeps the factory alive
    QtMenuItemView* factory_;
};

bool sameImage(const ImageRef& a, const ImageRef& b) {
    return a.assetName == b.assetName && a.bitmap == b.bitmap && a.isTemplate == b.isTemplate &&
           a.pointWidth == b.pointWidth && a.pointHeight == b.pointHeight;
}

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
    // The model decides where separators go, also next to hidden rows.
    qmenu_->setSeparatorsCollapsible(false);
    qmenu_->installEventFilter(this);
    connect(qmenu_, &QMenu::aboutToShow, this, &QtMenuRenderer::willShow);
    connect(qmenu_, &QMenu::aboutToHide, this, &QtMenuRenderer::didHide);
    connect(qmenu_, &QMenu::hovered, this, [this](QAction*) { checkHighlight(); });
}

QtMenuRenderer::~QtMenuRenderer() {
    // Only our own observer: the submenus' renderers go with their QMenus, which may already be gone.
    if (observerToken_ != 0) menu_->removeChangeObserver(observerToken_);
}

void QtMenuRenderer::detach() {
    if (observerToken_ != 0) menu_->removeChangeObserver(observerToken_);
    observerToken_ = 0;
    for (auto& entry : entries_)
        if (entry.submenuRenderer) entry.submenuRenderer->detach();
}

void QtMenuRenderer::render() {
    if (observerToken_ == 0) {
        observerToken_ = menu_->addChangeObserver([this](Menu&) {
            if (!holdChanges_) sync();
        });
    }
    sync();
}

QString QtMenuRenderer::shortcutText(const std::string& key, std::uint64_t modifierMask) {
    if (key.empty()) return {};
    return QString::fromStdString(modifierDisplayPrefix(modifierMask)) + keyName(QString::fromStdString(key));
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
    std::weak_ptr<MenuItem> weak = item;
    connect(entry.action, &QAction::triggered, this, [this, weak] { chosen(weak); });
    return entry;
}

void QtMenuRenderer::chosen(const std::weak_ptr<MenuItem>& weak) {
    auto item = weak.lock();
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
    if (item.isSeparatorItem()) return;

    const QString title = displayTitle(item);
    switch (entry.kind) {
        case Kind::plain: {
            QString text = QString(item.indentationLevel(), kIndentUnit) + title;
            // '&' would mark a mnemonic and a tab would start the shortcut column.
            text.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
            const QString shortcut = shortcutText(item.keyEquivalent(), item.keyEquivalentModifierMask());
            if (!shortcut.isEmpty()) text += QLatin1Char('\t') + shortcut;
            action->setText(text);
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
    action->setToolTip(item.toolTip() ? QString::fromStdString(*item.toolTip()) : QString());
    action->setEnabled(item.isEnabled());
    const bool on = item.state() == ControlState::on;
    action->setCheckable(on);
    action->setChecked(on);
    applyIcon(entry);
    applySubmenu(entry);
}

void QtMenuRenderer::applyIcon(Entry& entry) {
    const MenuItem& item = *entry.item;
    if (entry.iconApplied && entry.shownState == item.state() && sameImage(entry.shownImage, item.image()))
        return;
    const ImageRef& shown = item.state() == ControlState::mixed ? mixedStateMark() : item.image();
    entry.action->setIcon(iconForImage(shown, qmenu_->palette()));
    entry.shownImage = item.image();
    entry.shownState = item.state();
    entry.iconApplied = true;
}

void QtMenuRenderer::applySubmenu(Entry& entry) {
    const MenuPtr& model = entry.item->submenu();
    const Menu* current = entry.submenuRenderer ? entry.submenuRenderer->menu().get() : nullptr;
    if (current == model.get()) return;
    if (entry.submenu) {
        entry.submenuRenderer->detach();
        entry.action->setMenu(static_cast<QMenu*>(nullptr));
        entry.submenu->hide();
        entry.submenu->deleteLater();
        entry.submenu = nullptr;
        entry.submenuRenderer = nullptr;
    }
    if (model) {
        entry.submenu = new QMenu(qmenu_);
        entry.submenuRenderer = new QtMenuRenderer(model, entry.submenu);
        entry.action->setMenu(entry.submenu);
    }
}

void QtMenuRenderer::destroyEntry(Entry& entry) {
    if (entry.submenuRenderer) entry.submenuRenderer->detach();
    if (entry.submenu) {
        entry.submenu->hide();
        entry.submenu->deleteLater();
    }
    if (highlighted_ == entry.action) highlighted_ = nullptr;
    qmenu_->removeAction(entry.action);
    // Later: the QMenu may be in the middle of handling an event for this very action.
    entry.action->deleteLater();
}

void QtMenuRenderer::sync() {
    if (syncing_) {
        dirty_ = true;
        return;
    }
    syncing_ = true;
    do {
        dirty_ = false;
        // No QMenu::setTitle: for a submenu it would rename the row that opens it.
        qmenu_->setMinimumWidth(qRound(menu_->minimumWidth()));

        std::unordered_multimap<const MenuItem*, Entry> previous;
        for (auto& entry : entries_) previous.emplace(entry.item.get(), std::move(entry));
        entries_.clear();
        for (const auto& item : menu_->items()) {
            auto found = previous.find(item.get());
            if (found != previous.end() && found->second.kind == kindFor(*item) &&
                found->second.view == item->view().get()) {
                entries_.push_back(std::move(found->second));
                previous.erase(found);
            } else {
                entries_.push_back(makeEntry(item));
            }
        }
        for (auto& [key, entry] : previous) destroyEntry(entry);
        for (auto& entry : entries_) apply(entry);
        orderActions();
    } while (dirty_);
    syncing_ = false;
}

void QtMenuRenderer::orderActions() {
    QList<QAction*> current = qmenu_->actions();
    for (qsizetype i = 0; i < qsizetype(entries_.size()); ++i) {
        QAction* wanted = entries_[std::size_t(i)].action;
        if (i < current.size() && current[i] == wanted) continue;
        qmenu_->insertAction(i < current.size() ? current[i] : nullptr, wanted);
        current = qmenu_->actions();
    }
}

void QtMenuRenderer::willShow() {
    highlighted_ = nullptr;
    // The delegate may rebuild the menu here; render once afterwards rather than after every change.
    holdChanges_ = true;
    if (auto delegate = menu_->delegate()) delegate->menuWillOpen(*menu_);
    holdChanges_ = false;
    render();
}

void QtMenuRenderer::didHide() {
    highlighted_ = nullptr;
    for (auto& entry : entries_)
        if (entry.kind == Kind::richTitle) static_cast<RichTitleAction*>(entry.action)->setHighlighted(false);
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
            case QEvent::MouseMove:
            case QEvent::Leave:
            case QEvent::KeyPress:
                // The menu changes its highlight while handling the event; look once it is done.
                scheduleHighlightCheck();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QtMenuRenderer::scheduleHighlightCheck() {
    if (highlightCheckPending_) return;
    highlightCheckPending_ = true;
    QMetaObject::invokeMethod(this, &QtMenuRenderer::checkHighlight, Qt::QueuedConnection);
}

void QtMenuRenderer::checkHighlight() {
    highlightCheckPending_ = false;
    if (!qmenu_->isVisible()) return;
    QAction* active = qmenu_->activeAction();
    if (active == highlighted_) return;
    highlighted_ = active;
    for (auto& entry : entries_)
        if (entry.kind == Kind::richTitle)
            static_cast<RichTitleAction*>(entry.action)->setHighlighted(entry.action == active);
    MenuItemPtr item = itemForAction(active);
    if (auto delegate = menu_->delegate()) delegate->menuWillHighlight(*menu_, item.get());
}

}  // namespace corvane

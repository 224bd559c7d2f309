#include "platform/desktop/qt_menu_presenter.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "platform/desktop/qt_menu_renderer.h"

namespace corvane {

namespace {

// Submenus are separate popup windows, so the widget ancestry stops at them; the object tree does not.
bool ownedBy(const QObject* object, const QObject* owner) {
    for (; object; object = object->parent())
        if (object == owner) return true;
    return false;
}

}  // namespace

QtMenuPresenter::QtMenuPresenter() {
    // Found, and logged if it fails, when the application starts rather than at the first long menu.
    QtMenuRenderer::takesRowsInWhileShown();
}

QtMenuPresenter::~QtMenuPresenter() {
    if (kept_ && kept_ != qmenu_) {
        kept_->disconnect(this);
        delete kept_.data();
    }
    if (qmenu_) {
        QMenu* qmenu = qmenu_;
        qmenu_ = nullptr;
        qmenu->disconnect(this);
        delete qmenu;
    }
}

void QtMenuPresenter::popUp(const MenuPtr& menu, ScreenPoint at) {
    if (!menu) return;
    cancelTracking();
    QMenu* qmenu = nullptr;
    if (kept_ && keptRenderer_->menu() == menu) {
        qmenu = std::exchange(kept_, nullptr);
        renderer_ = std::exchange(keptRenderer_, nullptr);
    } else {
        qmenu = new QMenu;
        renderer_ = new QtMenuRenderer(menu, qmenu);
        renderer_->setTitleWidth(
            [presenter = QPointer<const QtMenuPresenter>(this)](const std::string& title) {
                return presenter ? presenter->menuTitleWidth(title) : 0.0;
            });
        connect(qmenu, &QMenu::aboutToHide, this, [this, qmenu] { closed(qmenu); });
    }
    qmenu_ = qmenu;
    open_ = menu;
    qmenu->popup(QPoint(qRound(at.x), qRound(at.y)));
}

void QtMenuPresenter::closed(QMenu* qmenu) {
    QtMenuRenderer* renderer = qmenu->findChild<QtMenuRenderer*>(QString(), Qt::FindDirectChildrenOnly);
    if (qmenu_ == qmenu) {
        qmenu_ = nullptr;
        renderer_ = nullptr;
        open_.reset();
    }
    // The last menu closed is kept for its next opening: a QMenu costs the most when its rows are first
    // added and laid out, which for a menu of tens of thousands of rows takes seconds. It stops
    // following its model until then.
    if (kept_ && kept_ != qmenu) kept_->deleteLater();
    kept_ = qmenu;
    keptRenderer_ = renderer;
    if (renderer) renderer->detach();
}

void QtMenuPresenter::cancelTracking() {
    if (!qmenu_) return;
    // Close open submenus first (the innermost is the active popup), then the menu itself.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup == qmenu_ || !ownedBy(popup, qmenu_)) break;
        popup->close();
    }
    if (qmenu_) qmenu_->close();
}

void QtMenuPresenter::popUpAbove(const MenuPtr& menu, ScreenPoint bottomLeft) {
    popUp(menu, bottomLeft);
    if (!qmenu_ || !qmenu_->isVisible()) return;
    // The menu's height is known once it is shown; Qt itself would only keep it on the screen, over
    // the point.
    const QRect screen = qmenu_->screen()->availableGeometry();
    const int top = std::max(screen.top(), qRound(bottomLeft.y) - qmenu_->height());
    qmenu_->move(qmenu_->x(), top);
}

ScreenRect QtMenuPresenter::openMenuFrame() const {
    if (!qmenu_ || !qmenu_->isVisible()) return {};
    const QRect frame = qmenu_->geometry();
    return {double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())};
}

void QtMenuPresenter::moveOpenMenu(ScreenPoint at) {
    if (!qmenu_ || !qmenu_->isVisible()) return;
    QPoint topLeft(qRound(at.x), qRound(at.y));
    // Kept on the screen, as Qt keeps a menu it pops up.
    const QScreen* screen = QGuiApplication::screenAt(topLeft);
    if (!screen) screen = qmenu_->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(
            std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - qmenu_->width())));
        topLeft.setY(
            std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - qmenu_->height())));
    }
    qmenu_->move(topLeft);
}

bool QtMenuPresenter::isOpen() const {
    return open_ != nullptr;
}

MenuPtr QtMenuPresenter::openMenu() const {
    return open_;
}

}  // namespace corvane

namespace corvane {

double QtMenuPresenter::menuTitleWidth(const std::string& title) const {
    const QFont font = qmenu_ ? qmenu_->font() : QApplication::font("QMenu");
    // Kept for the titles of a few large menus at most.
    constexpr std::size_t kMostKeptWidths = 200'000;
    // Asked for every row of a long menu at each opening: a font shared with the last one is the same
    // font, found without comparing every property.
    if (!font.isCopyOf(titleWidthsFont_)) {
        if (font != titleWidthsFont_) titleWidths_.clear();
        titleWidthsFont_ = font;
    }
    if (titleWidths_.size() >= kMostKeptWidths) titleWidths_.clear();
    const auto [at, added] = titleWidths_.try_emplace(title, 0.0);
    if (added) at->second = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(title));
    return at->second;
}

double QtMenuPresenter::openMenuWidth() const {
    // A QMenu not shown yet has the default size of a new widget, not the one it will show with.
    if (!qmenu_ || !qmenu_->isVisible()) return 0;
    // The width of the menu's rows: every row is as wide as the widest one plus the column of key
    // equivalents, which the QMenu adds to every row, custom ones too. A row sized to the whole width
    // would widen the menu by that column again at every layout.
    int rows = 0;
    for (QAction* action : qmenu_->actions())
        if (action->isVisible() && !action->isSeparator())
            rows = std::max(rows, qmenu_->actionGeometry(action).width());
    return rows > 0 ? rows - QtMenuRenderer::keyColumnWidth(*qmenu_) : qmenu_->width();
}

}  // namespace corvane

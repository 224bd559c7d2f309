#include "custommenu/views/immediate_menu_hover_view.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextOption>
#include <QTransform>

#include "base/uuid.h"
#include "custommenu/custom_menu_layout.h"
#include "custommenu/views/custom_menu_palette.h"
#include "viewkit/plain_tool_tip.h"
#include "viewkit/qt_image.h"
#include "viewkit/qt_panel_content_window.h"
#include "viewkit/title_cut.h"

namespace corvane {

namespace {

QStaticText plainStaticText(const QString& text) {
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    shaped.setTextOption(option);
    return shaped;
}

// Every row with a submenu draws the same chevron: it is looked up once per text colour.
const QIcon& chevronIcon(const QPalette& palette) {
    static std::map<QRgb, QIcon> icons;
    const QColor colour = customMenuSecondaryTextColor(palette);
    auto it = icons.find(colour.rgba());
    if (it != icons.end()) return it->second;
    QPalette secondary = palette;
    secondary.setColor(QPalette::Text, colour);
    return icons[colour.rgba()] = iconForImage(ImageRef{"chevron.right", nullptr, true, 8, 12}, secondary);
}

class RowAnchor : public CustomSubmenuAnchor {
  public:
    explicit RowAnchor(ImmediateMenuHoverView* view) : view_(view) {}

    PanelWindow* window() const override {
        if (!view_) return nullptr;
        return dynamic_cast<QtPanelContentWindow*>(view_->window());
    }
    // The row with the padding its column leaves on either side: a bubble beside it then overlaps the
    // window the row is in by one point only. Without a compositor the toolkit leaves the part of a
    // shaped window's box outside its shape unpainted, so a wider overlap would show as a dark strip.
    ScreenRect screenRect() const override {
        if (!view_) return {};
        const QWidget* column = view_->parentWidget();
        const int left = column ? 0 : view_->x();
        const int right = column ? column->width() : view_->x() + view_->width();
        const QPoint topLeft =
            column ? column->mapToGlobal(QPoint(left, view_->y())) : view_->mapToGlobal(QPoint(0, 0));
        const ScreenRect desktop{double(topLeft.x()), double(topLeft.y()), double(right - left),
                                 double(view_->height())};
        return view_->screens ? view_->screens->desktopCoordinates().toPlacement(desktop) : desktop;
    }

  private:
    QPointer<ImmediateMenuHoverView> view_;
};

}  // namespace

ImmediateMenuHoverView::ImmediateMenuHoverView(QWidget* parent)
    : QWidget(parent), anchor_(std::make_shared<RowAnchor>(this)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    setFocusPolicy(Qt::NoFocus);
    scopeID = Uuid::random().uuidString();
}

ImmediateMenuHoverView::~ImmediateMenuHoverView() = default;

void ImmediateMenuHoverView::configure(const CustomMenuNode& node) {
    title_ = QString::fromStdString(collapsedTitle(node.title));
    setToolTip(plainToolTip(customMenuRowToolTip(node)));
    checkmark_ = node.state == ControlState::on;
    tinted_ = false;
    if (checkmark_) {
        icon_ = iconForImage(ImageRef{"checkmark", nullptr, true, 11, 11}, palette());
    } else if (node.image) {
        tinted_ = node.image->isTemplate;
        QPalette secondary = palette();
        secondary.setColor(QPalette::Text, customMenuSecondaryTextColor(palette()));
        // A disabled row's symbol takes its title's grey.
        secondary.setColor(QPalette::Disabled, QPalette::Text,
                           palette().color(QPalette::Disabled, QPalette::WindowText));
        icon_ = iconForImage(*node.image, tinted_ ? secondary : palette());
        // A row is configured as it comes into sight: pixels made when shown are asked for here.
        if (node.image->madeWhenShown) node.image->madeWhenShown->shown();
    } else {
        icon_ = QIcon();
    }
    shortcut_ = node.shortcut ? QString::fromStdString(*node.shortcut) : QString();
    forgetShapedTexts();
    chevron_ = node.hasSubmenu();
    setEnabled(node.isEnabled);
    setAccessibleName(QString::fromStdString(node.title));
    setAccessibleDescription(QStringLiteral("button"));
    update();
}

void ImmediateMenuHoverView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    ++repaintRequests_;
    // Drawn at once, without waiting for the next batch of updates.
    if (isVisible())
        repaint();
    else
        update();
}

void ImmediateMenuHoverView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlighted_) {
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.18);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, accent);
    }
    const int left = 10;
    int right = width() - 10;
    const int mid = height() / 2;
    int x = left;
    if (!icon_.isNull()) {
        icon_.paint(&painter, QRect(x, mid - 9, 18, 18), Qt::AlignCenter,
                    isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    x += 18 + 9;
    if (chevron_) {
        chevronIcon(palette()).paint(&painter, QRect(right - 8, mid - 6, 8, 12));
        right -= 8 + 9;
    }
    QColor text = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // The texts are shaped once and kept (the title per width it is cut to): every opening paints every
    // row, and shaping the same texts again cost more than the rest of a row's paint. Drawn at the very
    // pixels a centred text in the row's rectangle takes.
    if (!shortcut_.isEmpty()) {
        QFont small = font();
        small.setPixelSize(11);
        if (!shortcutShaped_) {
            shortcutWidth_ = QFontMetrics(small).horizontalAdvance(shortcut_);
            shortcutText_ = plainStaticText(shortcut_);
            // Laid out in its font now: its width places it.
            shortcutText_.prepare(QTransform(), small);
            shortcutLineHeight_ = QFontMetricsF(small).height();
            shortcutShaped_ = true;
        }
        const int w = shortcutWidth_;
        painter.setFont(small);
        painter.setPen(customMenuSecondaryTextColor(palette()));
        painter.drawStaticText(
            QPointF(right - shortcutText_.size().width(), (height() - shortcutLineHeight_) / 2),
            shortcutText_);
        right -= w + 9;
    }
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    const int room = std::max(0, right - x);
    if (titleRoom_ != room) {
        const QFontMetrics metrics(titleFont);
        titleText_ = plainStaticText(cutTitleToRoom(title_, room, metrics, Qt::ElideRight));
        titleLineHeight_ = QFontMetricsF(titleFont).height();
        titleRoom_ = room;
    }
    painter.setFont(titleFont);
    painter.setPen(text);
    painter.drawStaticText(QPointF(x, (height() - titleLineHeight_) / 2), titleText_);
}

void ImmediateMenuHoverView::changeEvent(QEvent* event) {
    // Another font shapes the texts anew.
    if (event->type() == QEvent::FontChange) forgetShapedTexts();
    QWidget::changeEvent(event);
}

void ImmediateMenuHoverView::forgetShapedTexts() {
    titleRoom_ = -1;
    shortcutShaped_ = false;
}

ScreenPoint ImmediateMenuHoverView::screenPosition(QPointF global) const {
    const ScreenPoint desktop{global.x(), global.y()};
    return screens ? screens->desktopCoordinates().toPlacement(desktop) : desktop;
}

void ImmediateMenuHoverView::enterEvent(QEnterEvent* event) {
    const QPointF global = event->globalPosition();
    onPointerMove(screenPosition(global));
    // A panel that opens under the pointer, or a new column of rows for a changed search, puts a row
    // there without the pointer entering it: the row is entered once the pointer moves (as a tracking
    // area that starts with the pointer inside reports no entry), so only a moving pointer lights a row
    // and opens its submenu.
    auto* host = dynamic_cast<QtPanelContentWindow*>(window());
    if (host && host->pointerRests(global)) {
        entryAwaitsMove_ = true;
        return;
    }
    enter();
}

void ImmediateMenuHoverView::enter() {
    entryAwaitsMove_ = false;
    ImmediateMenuHoverRegistry::activate(this, scopeID);
    onHover(true, this);
}

void ImmediateMenuHoverView::leaveEvent(QEvent*) {
    onPointerMove(screenPosition(QCursor::pos()));
    entryAwaitsMove_ = false;
    onHover(false, this);
}

void ImmediateMenuHoverView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF global = event->globalPosition();
    onPointerMove(screenPosition(global));
    auto* host = dynamic_cast<QtPanelContentWindow*>(window());
    const bool moved = !host || !host->pointerRests(global);
    if (host) host->pointerSeenAt(global);
    if (entryAwaitsMove_ && moved) enter();
}

void ImmediateMenuHoverView::mousePressEvent(QMouseEvent* event) {
    // The row acts on release; the press is only accepted so that the release comes here.
    event->accept();
}

void ImmediateMenuHoverView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onActivate();
}

namespace ImmediateMenuHoverRegistry {

namespace {

std::map<std::string, std::vector<QPointer<ImmediateMenuHoverView>>>& table() {
    static std::map<std::string, std::vector<QPointer<ImmediateMenuHoverView>>> views;
    return views;
}

std::vector<QPointer<ImmediateMenuHoverView>>* liveList(const std::string& scope) {
    auto it = table().find(scope);
    if (it == table().end()) return nullptr;
    std::erase_if(it->second, [](const QPointer<ImmediateMenuHoverView>& v) { return v.isNull(); });
    if (it->second.empty()) {
        table().erase(it);
        return nullptr;
    }
    return &it->second;
}

}  // namespace

void registerView(ImmediateMenuHoverView* view, const std::string& scope) {
    auto* list = liveList(scope);
    if (!list) list = &table()[scope];
    for (const auto& v : *list)
        if (v == view) return;
    list->push_back(view);
    // The scope goes with its last row.
    QObject::connect(view, &QObject::destroyed, [scope] {
        QMetaObject::invokeMethod(
            qApp, [scope] { liveList(scope); }, Qt::QueuedConnection);
    });
}

void activate(ImmediateMenuHoverView* view, const std::string& scope) {
    auto* list = liveList(scope);
    if (!list) return;
    for (const auto& v : *list) v->setHighlighted(v == view);
}

std::vector<ImmediateMenuHoverView*> views(const std::string& scope) {
    std::vector<ImmediateMenuHoverView*> out;
    if (auto* list = liveList(scope))
        for (const auto& v : *list) out.push_back(v);
    return out;
}

std::size_t scopeCount() {
    return table().size();
}

}  // namespace ImmediateMenuHoverRegistry

}  // namespace corvane

/*
 * Builds what a submenu panel shows. The step list from customSubmenuBubblePath becomes one
 * QPainterPath, which fills the bubble, clips the column and is stroked by a pointer-transparent
 * outline widget lying over the column. The factory wraps a new column in a bubble and sends arrow
 * keys and Return to the column through an event filter. It makes the bubble the window's content
 * and masks the window to the bubble unless the window is translucent. The returned handle closes
 * the column's own submenu and hands the bubble back to the window when it is destroyed.
 */
#include "custommenu/views/custom_submenu_panel_content.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegion>

#include "custommenu/views/custom_menu_column_view.h"
#include "custommenu/views/custom_menu_palette.h"
#include "viewkit/qt_panel_content_window.h"
#include "viewkit/shape_mask.h"

namespace corvane {

QPainterPath customSubmenuBubblePainterPath(CustomSubmenuSide side, double arrowCenterY, double width,
                                            double height) {
    // Each step maps to one QPainterPath call, in order; a quad step bends toward its control
    // point.
    QPainterPath path;
    for (const BubblePathStep& step : customSubmenuBubblePath(side, arrowCenterY, width, height)) {
        switch (step.kind) {
            case BubblePathStep::Kind::move:
                path.moveTo(step.to.x, step.to.y);
                break;
            case BubblePathStep::Kind::line:
                path.lineTo(step.to.x, step.to.y);
                break;
            case BubblePathStep::Kind::quad:
                path.quadTo(step.control.x, step.control.y, step.to.x, step.to.y);
                break;
            case BubblePathStep::Kind::close:
                path.closeSubpath();
                break;
        }
    }
    return path;
}

namespace {

// The outline lies over the column, so it is drawn by a sibling above it that lets the pointer through.
class BubbleOutline : public QWidget {
  public:
    BubbleOutline(CustomSubmenuPanelContent* bubble, bool translucent)
        : QWidget(bubble), bubble_(bubble), translucent_(translucent) {
        // Clicks and movement fall through to the column's rows underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Cut to the bubble, only the inner half of a line reaches the screen: it is twice as wide there.
        QPen pen(customMenuSeparatorQColor(palette()), translucent_ ? 0.5 : 1.0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // A high miter limit keeps the path's sharp corners pointed instead of letting them fall
        // back to a bevel.
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(bubble_->bubblePath());
    }

  private:
    CustomSubmenuPanelContent* bubble_;
    bool translucent_;
};

// Arrow keys, Return and Enter of a submenu that took the keyboard go to its column.
class SubmenuKeys : public QObject {
  public:
    SubmenuKeys(QWidget* host, CustomMenuColumnView* column) : QObject(host), column_(column) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Once the column is deleted the QPointer reads null, and every key passes on untouched.
        if (event->type() != QEvent::KeyPress || !column_) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (const auto direction = customMenuMoveDirection(key)) {
            column_->model().handleMoveCommand(*direction);
            // Returning true consumes the key, so the bubble does not handle it as well.
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        column_->activateKeyboardSelection();
        return true;
    }

  private:
    QPointer<CustomMenuColumnView> column_;
};

class QtSubmenuContent : public CustomSubmenuContent {
  public:
    QtSubmenuContent(QtPanelContentWindow* window, CustomSubmenuPanelContent* bubble,
                     CustomMenuColumnView* column)
        : window_(window), bubble_(bubble), column_(column) {}
    ~QtSubmenuContent() override {
        // The column's own submenu closes now, not when the toolkit gets round to deleting the column.
        if (column_) column_->model().disappear();
        QtPanelContentWindow::releaseContent(window_, bubble_);
    }

  private:
    // Guarded pointers go null if the toolkit deletes the widgets first, which is why the
    // destructor tests column_ before using it.
    QPointer<QtPanelContentWindow> window_;
    QPointer<CustomSubmenuPanelContent> bubble_;
    QPointer<CustomMenuColumnView> column_;
};

}  // namespace

CustomSubmenuPanelContent::CustomSubmenuPanelContent(CustomSubmenuSide side, double arrowCenterY,
                                                     double bodyWidth, double height, QWidget* content,
                                                     bool translucent, QWidget* parent)
    : QWidget(parent),
      side_(side),
      arrowCenterY_(arrowCenterY),
      translucent_(translucent),
      content_(content) {
    // The widget spans the body plus the arrow's depth, truncated to whole pixels.
    const int width = int(bodyWidth + kSubmenuArrowDepth);
    setFixedSize(width, int(height));
    setFocusPolicy(Qt::StrongFocus);
    content_->setParent(this);
    // On the right side the arrow sits at the left edge, so the content starts after it; on the
    // left side the arrow lies past the body's right edge.
    const int x = side == CustomSubmenuSide::right ? int(kSubmenuArrowDepth) : 0;
    content_->setGeometry(x, 0, int(bodyWidth), int(height));
    // The column is cut to the bubble, so its rows never cover the rounded corners.
    content_->setMask(shapeMaskOf(bubblePath().translated(-x, 0)));
    outline_ = new BubbleOutline(this, translucent);
    // The outline covers the whole bubble and is raised above the content so its line is drawn
    // over the rows.
    outline_->setGeometry(rect());
    outline_->raise();
}

QPainterPath CustomSubmenuPanelContent::bubblePath() const {
    return customSubmenuBubblePainterPath(side_, arrowCenterY_, width(), height());
}

void CustomSubmenuPanelContent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bubblePath(), customMenuColor(customMenuSurfaceColor(), palette()));
}

std::unique_ptr<CustomSubmenuContent> QtCustomSubmenuContentFactory::makeSubmenuContent(
    PanelWindow& panel, CustomMenuColumnConfig config, const CustomSubmenuEnvironment& environment,
    const CustomSubmenuPlacement& placement) {
    auto* host = dynamic_cast<QtPanelContentWindow*>(&panel);
    // A panel that is not one of the toolkit's content windows gets no submenu content.
    if (!host) return nullptr;
    const double height = placement.frame.height;
    auto* column = new CustomMenuColumnView(std::move(config), center_, environment);
    // The window's translucency decides both the window mask below and the outline's pen width.
    const bool translucent = host->testAttribute(Qt::WA_TranslucentBackground);
    auto* bubble = new CustomSubmenuPanelContent(placement.side, placement.arrowCenterY, kSubmenuBodyWidth,
                                                 height, column, translucent);
    // The filter is a child of the bubble, so it is deleted together with the bubble.
    bubble->installEventFilter(new SubmenuKeys(bubble, column));
    host->setContentWidget(bubble);
    // Without a compositor nothing outside a window can show through it: the window takes the bubble's
    // shape instead.
    if (translucent)
        host->clearMask();
    else
        host->setMask(shapeMaskOf(bubble->bubblePath()));
    // Focus on the bubble is what brings key presses to its filter; the constructor made it accept
    // focus.
    bubble->setFocus(Qt::OtherFocusReason);
    return std::make_unique<QtSubmenuContent>(host, bubble, column);
}

}  // namespace corvane

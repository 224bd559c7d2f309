#include "viewkit/banded_fill.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QStyleOptionComplex>
#include <QStyleOptionSlider>
#include <algorithm>
#include <deque>
#include <utility>

namespace corvane {

void fillInBands(QPainter& painter, const QRect& rect, const QBrush& brush) {
    for (int top = rect.top(); top <= rect.bottom(); top += kPaintBandRows)
        painter.fillRect(
            QRect(rect.left(), top, rect.width(), std::min(kPaintBandRows, rect.bottom() - top + 1)), brush);
}

namespace {

// Everything the drawing of a scroll bar depends on.
QString scrollBarKey(const QStyleOptionSlider& bar, qreal ratio) {
    return QStringLiteral(
               "corvane-banded-scroll-bar-%1x%2@%3-s%4-a%5-c%6-o%7-r%8,%9-p%10,%11-st%12,%13-u%14-d%15-pal%"
               "16")
        .arg(bar.rect.width())
        .arg(bar.rect.height())
        .arg(ratio)
        .arg(int(bar.state))
        .arg(int(bar.activeSubControls))
        .arg(int(bar.subControls))
        .arg(int(bar.orientation))
        .arg(bar.minimum)
        .arg(bar.maximum)
        .arg(bar.sliderPosition)
        .arg(bar.sliderValue)
        .arg(bar.pageStep)
        .arg(bar.singleStep)
        .arg(bar.upsideDown)
        .arg(int(bar.direction))
        .arg(bar.palette.cacheKey());
}

class BandedScrollBarStyle : public QProxyStyle {
  public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_ScrollBar || !painter || option->rect.height() < kPaintBandRows) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // A bar that fades in and out draws differently at every paint, and a scaled painter needs another
        // resolution: neither is kept.
        if (!bar || painter->worldTransform().type() > QTransform::TxTranslate ||
            proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
            drawInBands(control, option, painter, widget);
            return;
        }
        // Drawn once per look and kept: the same bar is drawn again at every opening of a menu, and its
        // gradients drawn strip by strip cost more than the rest of the menu's rows.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QString key = scrollBarKey(*bar, ratio);
        auto known =
            std::find_if(kept_.begin(), kept_.end(), [&](const auto& look) { return look.first == key; });
        if (known == kept_.end()) {
            QPixmap drawn((QSizeF(bar->rect.size()) * ratio).toSize());
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter into(&drawn);
            into.setRenderHints(painter->renderHints());
            QStyleOptionSlider atOrigin = *bar;
            atOrigin.rect.moveTopLeft(QPoint(0, 0));
            drawInBands(control, &atOrigin, &into, widget);
            into.end();
            // The looks drawn last only: scrolling makes a new look at every step.
            if (kept_.size() >= kKeptLooks) kept_.pop_back();
            kept_.emplace_front(key, std::move(drawn));
            known = kept_.begin();
        }
        const QPixmap& drawn = known->second;
        const QRect area = option->rect;
        for (int top = 0; top < area.height(); top += kPaintBandRows) {
            const int rows = std::min(kPaintBandRows, area.height() - top);
            painter->drawPixmap(QRect(area.left(), area.top() + top, area.width(), rows), drawn,
                                QRectF(0, top * ratio, area.width() * ratio, rows * ratio));
        }
    }

  private:
    static constexpr std::size_t kKeptLooks = 4;
    // The looks drawn last, newest first (the style is shared by the bars of the main thread only).
    mutable std::deque<std::pair<QString, QPixmap>> kept_;

    void drawInBands(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                     const QWidget* widget) const {
        const QRect area = option->rect;
        for (int top = area.top(); top <= area.bottom(); top += kPaintBandRows) {
            painter->save();
            painter->setClipRect(QRect(area.left(), top, area.width(), kPaintBandRows), Qt::IntersectClip);
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            painter->restore();
        }
    }
};

}  // namespace

QStyle* bandedScrollBarStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new BandedScrollBarStyle;
        // Goes with the application.
        style->setParent(qApp);
    }
    return style;
}

}  // namespace corvane

#include "viewkit/banded_fill.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionComplex>
#include <algorithm>

namespace corvane {

void fillInBands(QPainter& painter, const QRect& rect, const QBrush& brush) {
    for (int top = rect.top(); top <= rect.bottom(); top += kPaintBandRows)
        painter.fillRect(
            QRect(rect.left(), top, rect.width(), std::min(kPaintBandRows, rect.bottom() - top + 1)), brush);
}

namespace {

class BandedScrollBarStyle : public QProxyStyle {
  public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_ScrollBar || !painter || option->rect.height() < kPaintBandRows) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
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

/*
 * Fills an antialiased rounded rectangle, stroking a one-pixel outline over it when an outline
 * colour is given.
 */
#include "editors/views/rounded_box.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

RoundedBox::RoundedBox(double radius, QColor fill, std::optional<QColor> outline, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(fill), outline_(outline) {}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset half a pixel so a one-pixel stroke centred on the edge is not half clipped by the
    // widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, radius_, radius_);
    painter.fillPath(path, fill_);
    if (outline_) {
        painter.setPen(QPen(*outline_, 1));
        painter.drawPath(path);
    }
}

}  // namespace corvane

#include "editors/views/view_style.h"

#include <QApplication>
#include <QPalette>

namespace corvane {

QFont systemFont(int pointSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    // Sizes are in logical pixels, as the rest of the layout.
    font.setPixelSize(pointSize);
    font.setWeight(weight);
    return font;
}

void setSecondaryForeground(QWidget& widget) {
    QPalette palette = widget.palette();
    QColor text = palette.color(QPalette::WindowText);
    text.setAlphaF(0.6f);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    widget.setPalette(palette);
}

}  // namespace corvane

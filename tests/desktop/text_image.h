// PNG images of text, drawn by the test, for the text recognition checks.
#pragma once

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <string>
#include <vector>

#include "qt_app_fixture.h"

namespace corvane::testing {

// Black lines of text on white, one line of the image per entry; large and clear unless `pixelSize` asks
// for the small print of an interface.
inline std::string pngOfText(const std::vector<std::string>& lines, int pixelSize = 40) {
    ensureQApplication();  // fonts need the GUI application
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    const int lineHeight = pixelSize * 8 / 5;
    QImage image(900, 40 + lineHeight * static_cast<int>(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        int y = 20 + pixelSize * 6 / 5;
        for (const auto& line : lines) {
            painter.drawText(30, y, QString::fromStdString(line));
            y += lineHeight;
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out.toStdString();
}

}  // namespace corvane::testing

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

// Black lines of text on white, large and clear; one line of the image per entry.
inline std::string pngOfText(const std::vector<std::string>& lines) {
    ensureQApplication();  // fonts need the GUI application
    QFont font("DejaVu Sans");
    font.setPixelSize(40);
    const int lineHeight = 64;
    QImage image(900, 40 + lineHeight * static_cast<int>(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        int y = 20 + 48;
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

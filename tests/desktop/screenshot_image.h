// Screenshot-like PNG images drawn by the test: a desktop with windows of small interface text, and the
// same desktop without any text. They need a running Qt GUI application (fonts).
#pragma once

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <string>
#include <vector>

namespace corvane::testing {

// The lines of the main window's document, in order; every one is drawn in 12 px interface text.
inline const std::vector<std::string>& screenshotDocumentLines() {
    static const std::vector<std::string> lines = {
        "Quarterly report for the northern warehouse",
        "Shipments left the dock on time in March and April",
        "The forklift fleet needs new batteries before summer",
        "Contact the facilities team about the broken loading gate",
        "Inventory counts match the ledger within two percent",
        "Overtime hours fell after the second shift was added",
        "Please review the attached budget before Friday",
        "Next meeting is scheduled for Tuesday at ten",
        "Temperature in the cold room stayed between two and four degrees",
        "Two pallets of glassware arrived damaged and were returned",
        "The new scanner software reads labels twice as fast",
        "Security badges expire at the end of the month",
        "Order more shrink wrap and packing tape for the summer season",
        "Driver schedules for May are pinned on the notice board",
        "The parking lot will be resurfaced during the holiday weekend",
        "Thank you all for the careful work during the audit",
    };
    return lines;
}

namespace detail {

inline std::string encodePNG(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out.toStdString();
}

// A wallpaper with soft colour blobs, and window frames with title bars, toolbars and buttons.
inline void paintDesktop(QPainter& painter, const QSize& size) {
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(38, 70, 120));
    sky.setColorAt(1, QColor(150, 90, 140));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);
    for (int i = 0; i < 6; ++i) {
        QRadialGradient blob(QPointF(200 + i * 300, 250 + (i % 3) * 250), 260);
        blob.setColorAt(0, QColor(255, 220, 180, 90));
        blob.setColorAt(1, QColor(255, 220, 180, 0));
        painter.fillRect(QRect(QPoint(0, 0), size), blob);
    }
    // Top panel, then two windows.
    painter.fillRect(0, 0, size.width(), 28, QColor(30, 30, 30));
    for (const QRect& frame : {QRect(60, 80, 1180, 900), QRect(1290, 140, 560, 760)}) {
        painter.fillRect(frame, QColor(246, 245, 244));
        painter.fillRect(frame.left(), frame.top(), frame.width(), 34, QColor(222, 221, 218));
        painter.setPen(QColor(190, 190, 190));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        for (int b = 0; b < 3; ++b) {
            painter.setBrush(QColor(200, 80 + b * 40, 80));
            painter.drawEllipse(frame.right() - 26 - b * 24, frame.top() + 10, 14, 14);
        }
        painter.setBrush(Qt::NoBrush);
        for (int t = 0; t < 8; ++t) {
            painter.fillRect(frame.left() + 12 + t * 40, frame.top() + 62, 28, 28, QColor(210, 214, 220));
        }
    }
}

}  // namespace detail

// A 1920×1080 screenshot of a desktop whose windows show menus, a sidebar and a document in 12 px text.
inline std::string screenshotWithText() {
    const QSize size(1920, 1080);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    detail::paintDesktop(painter, size);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(240, 240, 240));
    painter.drawText(12, 19, "Activities");
    painter.drawText(1800, 19, "10:42");
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(80, 102, "report.txt - Text Editor");
    painter.drawText(1310, 162, "Files");
    const char* sidebar[] = {"Recent",    "Starred", "Home",     "Documents",
                             "Downloads", "Music",   "Pictures", "Videos"};
    int y = 260;
    for (const char* entry : sidebar) {
        painter.drawText(1310, y, entry);
        y += 24;
    }
    painter.fillRect(61, 114, 1178, 22, QColor(235, 235, 235));
    painter.drawText(72, 130, "File   Edit   View   Search   Tools   Help");
    y = 220;
    for (const auto& line : screenshotDocumentLines()) {
        painter.drawText(90, y, QString::fromStdString(line));
        y += 20;
    }
    painter.end();
    return detail::encodePNG(image);
}

// The same desktop without any text.
inline std::string screenshotWithoutText() {
    const QSize size(1920, 1080);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    detail::paintDesktop(painter, size);
    painter.end();
    return detail::encodePNG(image);
}

}  // namespace corvane::testing

/*
 * Answers every resource request without reading its URL: an image gets one shared transparent 1x1
 * pixel, built once, anything else an empty QVariant.
 */
#include "viewkit/resourceless_text_document.h"

#include <QImage>

namespace corvane {

QVariant ResourcelessTextDocument::loadResource(int type, const QUrl&) {
    if (type == QTextDocument::ImageResource) {
        static const QImage placeholder = [] {
            QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
            pixel.fill(Qt::transparent);
            return pixel;
        }();
        return placeholder;
    }
    return {};
}

}  // namespace corvane

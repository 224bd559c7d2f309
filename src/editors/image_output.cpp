/*
 * Encodes an image as PNG into an in-memory buffer and copies the bytes out. It returns nothing on
 * a null image, a failed write or empty output.
 */
#include "editors/image_output.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

namespace corvane {

std::optional<Bytes> pngData(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image) || encoded.isEmpty()) return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

}  // namespace corvane

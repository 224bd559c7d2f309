#include "paste/edited_image_item.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "clips/image_limits.h"

namespace corvane {

std::optional<Bytes> tiffFormOfPNG(ByteView pngData) {
    if (pngData.empty()) return std::nullopt;
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(pngData.data()),
                                             static_cast<qsizetype>(pngData.size()));
    QBuffer in(&raw);
    in.open(QIODevice::ReadOnly);
    ImageLimits::allowImageReading();
    QImageReader reader(&in, "png");
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "tiff");
    // Lossless and compact; a TIFF reader of any age knows LZW.
    writer.setCompression(1);
    if (!writer.write(image) || encoded.isEmpty()) return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

PasteboardItem editedImageItem(Bytes pngData) {
    PasteboardItem item;
    SharedBytes png(std::move(pngData));
    item.payloadByType.emplace_back(PasteboardType::Png, png);
    // Decoding a large picture and writing it as TIFF takes seconds, and few readers ask for TIFF: it is
    // made when one does. Data that is no PNG promises none.
    if (ImageLimits::readPngHeader(png.bytes()))
        item.promisedByType.push_back({PasteboardType::Tiff, [png] { return tiffFormOfPNG(png.bytes()); }});
    return item;
}

std::vector<std::string> editedImageTypes() {
    return {PasteboardType::Png, PasteboardType::Tiff};
}

}  // namespace corvane

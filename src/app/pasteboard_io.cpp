/*
 * Moves clips between the general pasteboard and the clip model. A capture reads every item with
 * all its typed data, then picks one PNG image from those items, re-encoding another image type
 * through Qt when no PNG pair exists. A write replaces the pasteboard's whole contents with stored
 * items or a bare string. The two string readers differ in trimming, and both give nothing for an
 * absent or empty result.
 */
#include "app/pasteboard_io.h"

#include <QBuffer>
#include <QImage>

#include "base/text.h"

namespace corvane {

namespace {

// Only image types are decoded: some plain texts happen to be valid images (a PBM header, say).
bool isImageType(const std::string& type) {
    static const char* const kImageTypes[] = {PasteboardType::Tiff, PasteboardType::Jpeg, PasteboardType::Webp,
                                              "com.compuserve.gif", "com.microsoft.bmp"};
    for (const char* t : kImageTypes)
        if (type == t) return true;
    // A prefix test, so MIME-style types such as image/png also count as images.
    return type.rfind("image/", 0) == 0;
}

}  // namespace

std::vector<ClipboardSnapshotItem> PasteboardIO::capturePasteboardItems() { return pasteboard_.items(); }

std::optional<Bytes> reencodeAsPNG(const Bytes& imageData) {
    QImage image;
    // Empty data is refused before Qt sees it; the size is narrowed to int for loadFromData.
    if (imageData.empty() ||
        !image.loadFromData(reinterpret_cast<const uchar*>(imageData.data()), static_cast<int>(imageData.size())))
        return std::nullopt;
    if (image.isNull()) return std::nullopt;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // An encoder failure gives nothing rather than partial bytes.
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

std::optional<Bytes> PasteboardIO::capturePasteboardPNGData(const std::vector<ClipboardSnapshotItem>& items) {
    // The PNG pass runs over all items first, so a PNG pair on a later item wins over a TIFF on an
    // earlier one.
    for (const auto& item : items)
        for (const auto& [type, data] : item.payloadByType)
            if (type == PasteboardType::Png) return data;
    // No PNG pair: take the first representation that decodes as an image (TIFF, JPEG, WebP, …).
    for (const auto& item : items) {
        for (const auto& [type, data] : item.payloadByType) {
            if (!isImageType(type)) continue;
            // A type that fails to decode is skipped and the search goes on.
            if (auto png = reencodeAsPNG(data)) return png;
        }
    }
    return std::nullopt;
}

void PasteboardIO::writeClipToPasteboard(const std::vector<ClipboardSnapshotItem>& items, const std::string& text) {
    pasteboard_.clearContents();
    if (!items.empty()) {
        // A copy, so the caller's items keep their original string pair.
        auto written = items;
        if (!text.empty()) {
            // The given text replaces a captured plain-text value of the first item.
            auto& pairs = written.front().payloadByType;
            // Every existing plain-string pair goes, leaving exactly one, appended after the
            // item's other pairs.
            std::erase_if(pairs, [](const auto& p) { return p.first == PasteboardType::String; });
            pairs.emplace_back(PasteboardType::String, bytesFromString(text));
        }
        pasteboard_.writeItems(written);
        return;
    }
    // With no items and empty text, the pasteboard is left cleared.
    if (!text.empty()) pasteboard_.writeString(text);
}

std::optional<std::string> PasteboardIO::currentPasteboardString() {
    auto s = pasteboard_.string();
    if (!s || s->empty()) return std::nullopt;
    return s;
}

std::optional<std::string> PasteboardIO::currentPasteboardTrimmedString() {
    auto s = pasteboard_.string();
    if (!s) return std::nullopt;
    auto t = trimmed(*s);
    if (t.empty()) return std::nullopt;
    return t;
}

}  // namespace corvane

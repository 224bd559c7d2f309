#include "capture/pasteboard_io.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/log.h"
#include "base/text.h"
#include "clips/image_limits.h"
#include "clips/png_rows.h"

namespace corvane {

namespace {

QByteArray borrowed(ByteView data) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                   static_cast<qsizetype>(data.size()));
}

// The size an image representation states in its header when that size is past the caps; nothing
// otherwise (within the caps, or no size stated). Only the header is read.
std::optional<std::pair<std::int64_t, std::int64_t>> statedSizePastTheCaps(const std::string& type,
                                                                           ByteView data) {
    std::int64_t width = 0, height = 0;
    if (type == PasteboardType::Png) {
        const auto header = ImageLimits::readPngHeader(data);
        if (!header) return std::nullopt;
        width = header->width;
        height = header->height;
    } else {
        QByteArray raw = borrowed(data);
        QBuffer input(&raw);
        input.open(QIODevice::ReadOnly);
        const QSize stated = QImageReader(&input).size();
        if (!stated.isValid()) return std::nullopt;
        width = stated.width();
        height = stated.height();
    }
    if (ImageLimits::fits(width, height)) return std::nullopt;
    return std::pair{width, height};
}

// The picture alone: its pixels, colour table and colour space, without what its file carried beside
// them (text chunks with dates, resolution, offsets), and with every bit past the last pixel of a row
// cleared. A decoder leaves those bits as the file or the memory had them, and the encoder writes them:
// the same picture from two files, or decoded twice, would give other bytes and so another clip.
QImage pictureWithoutMetadata(const QImage& image) {
    QImage clean(image.size(), image.format());
    if (clean.isNull()) return clean;
    clean.fill(0);
    clean.setColorTable(image.colorTable());
    clean.setColorSpace(image.colorSpace());
    const qsizetype usedBits = qsizetype(image.width()) * image.depth();
    const qsizetype wholeBytes = usedBits / 8;
    const int restBits = int(usedBits % 8);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* from = image.constScanLine(y);
        uchar* to = clean.scanLine(y);
        std::copy(from, from + wholeBytes, to);
        if (restBits == 0) continue;
        // The pixels of a byte run from its high bits down, except in the one format that runs the other way.
        const uchar kept = image.format() == QImage::Format_MonoLSB ? uchar((1u << restBits) - 1)
                                                                    : uchar(0xFFu << (8 - restBits));
        to[wholeBytes] = from[wholeBytes] & kept;
    }
    return clean;
}

}  // namespace

// Only image types are decoded: some plain texts happen to be valid images (a PBM header, say).
bool isImageType(const std::string& type) {
    static const char* const kImageTypes[] = {PasteboardType::Png,  PasteboardType::Tiff,
                                              PasteboardType::Jpeg, PasteboardType::Webp,
                                              "com.compuserve.gif", "com.microsoft.bmp"};
    for (const char* t : kImageTypes)
        if (type == t) return true;
    return type.rfind("image/", 0) == 0;
}

std::vector<ClipboardSnapshotItem> PasteboardIO::capturePasteboardItems() {
    return pasteboard_.items();
}

bool decodesAsPNG(ByteView data, const std::atomic<bool>* stop) {
    return PngRows::decodes(data, stop);
}

std::optional<SharedBytes> wholePNGDataAsRead(const std::vector<ClipboardSnapshotItem>& items,
                                              const std::atomic<bool>* stop) {
    for (const auto& item : items)
        for (const auto& [type, data] : item.payloadByType)
            if (type == PasteboardType::Png && !PngRows::statedSize(data).isEmpty() &&
                ImageLimits::hasWholePngChunks(data, stop))
                return data;
    return std::nullopt;
}

namespace {
std::atomic<std::size_t> conversionsLeft{0};
}  // namespace

std::size_t conversionsLeftRunning() {
    return conversionsLeft.load();
}

std::optional<Bytes> reencodeAsPNGUnlessStopped(const SharedBytes& imageData, const std::atomic<bool>* stop) {
    if (stop == nullptr) return reencodeAsPNG(imageData);
    if (stop->load()) return std::nullopt;
    // Shared with the thread, which holds the bytes it converts for as long as it runs.
    struct Conversion {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool leftBehind = false;
        std::optional<Bytes> png;
    };
    auto conversion = std::make_shared<Conversion>();
    std::thread([conversion, imageData] {
        auto png = reencodeAsPNG(imageData);
        std::lock_guard lock(conversion->mutex);
        conversion->done = true;
        if (conversion->leftBehind) {
            --conversionsLeft;
            return;
        }
        conversion->png = std::move(png);
        conversion->ended.notify_all();
    }).detach();
    // The stop flag is looked at this often: a quit stops the check within as long.
    constexpr auto kStopLook = std::chrono::milliseconds(20);
    std::unique_lock lock(conversion->mutex);
    while (!conversion->ended.wait_for(lock, kStopLook, [&] { return conversion->done; })) {
        if (!stop->load()) continue;
        conversion->leftBehind = true;
        ++conversionsLeft;
        return std::nullopt;
    }
    return std::move(conversion->png);
}

std::optional<Bytes> reencodeAsPNG(ByteView imageData) {
    if (imageData.empty()) return std::nullopt;
    ImageLimits::allowImageReading();
    QByteArray raw = borrowed(imageData);
    QBuffer input(&raw);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    // The size a file states is checked before its pixels are allocated.
    const QSize stated = reader.size();
    if (stated.isValid() && !ImageLimits::fits(stated.width(), stated.height())) return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull() || !ImageLimits::fits(image.width(), image.height()))
        return std::nullopt;
    image = pictureWithoutMetadata(image);
    if (image.isNull()) return std::nullopt;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

bool carriesImage(const std::vector<ClipboardSnapshotItem>& items) {
    for (const auto& item : items)
        for (const auto& pair : item.payloadByType)
            if (isImageType(pair.first)) return true;
    return false;
}

std::optional<SharedBytes> capturePasteboardPNGData(const std::vector<ClipboardSnapshotItem>& items,
                                                    const std::atomic<bool>* stop) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    // A picture dropped for its size is logged with the caps, or the user never learns why the copy
    // made no image clip.
    std::optional<std::pair<std::int64_t, std::int64_t>> oversized;
    const auto noteSize = [&](const std::string& type, ByteView data) {
        if (!oversized) oversized = statedSizePastTheCaps(type, data);
    };
    bool unreadablePng = false;
    for (const auto& item : items) {
        for (const auto& [type, data] : item.payloadByType) {
            if (type != PasteboardType::Png) continue;
            if (decodesAsPNG(data, stop)) return data;
            if (stopped()) return std::nullopt;
            noteSize(type, data);
            unreadablePng = true;
        }
    }
    // No PNG pair: take the first representation that decodes as an image (TIFF, JPEG, BMP, …).
    for (const auto& item : items) {
        for (const auto& [type, data] : item.payloadByType) {
            if (type == PasteboardType::Png || !isImageType(type)) continue;
            if (stopped()) return std::nullopt;
            if (auto png = reencodeAsPNGUnlessStopped(data, stop)) return SharedBytes(std::move(*png));
            if (stopped()) return std::nullopt;
            noteSize(type, data);
        }
    }
    if (oversized)
        logLine(logAreas::pasteboard, "the copied image of " + std::to_string(oversized->first) + " × " +
                                          std::to_string(oversized->second) + " pixels is not kept: " +
                                          ImageLimits::whyItDoesNotFit(oversized->first, oversized->second));
    else if (unreadablePng)
        logLine(logAreas::pasteboard,
                "the copied PNG image is not kept: its data is cut short, damaged or does not "
                "decode");
    return std::nullopt;
}

std::vector<ClipboardSnapshotItem> itemsKeepingOneImage(std::vector<ClipboardSnapshotItem> items,
                                                        const std::optional<SharedBytes>& png,
                                                        const std::atomic<bool>* stop) {
    bool placed = false;
    for (auto& item : items) {
        std::vector<std::pair<std::string, SharedBytes>> kept;
        kept.reserve(item.payloadByType.size());
        for (auto& pair : item.payloadByType) {
            if (!isImageType(pair.first)) {
                kept.push_back(std::move(pair));
            } else if (png) {
                if (!placed) kept.emplace_back(PasteboardType::Png, *png);
                placed = true;
            } else if (pair.first != PasteboardType::Png || decodesAsPNG(pair.second, stop)) {
                kept.push_back(std::move(pair));
            }
        }
        item.payloadByType = std::move(kept);
    }
    return items;
}

std::optional<std::string> pasteboardString(const std::vector<ClipboardSnapshotItem>& items) {
    for (const auto& item : items)
        if (const SharedBytes* data = item.dataForType(PasteboardType::String)) return stringFromBytes(*data);
    return std::nullopt;
}

std::optional<SharedText> pasteboardText(const std::vector<ClipboardSnapshotItem>& items) {
    for (const auto& item : items)
        if (const SharedBytes* data = item.dataForType(PasteboardType::String)) return data->text();
    return std::nullopt;
}

PasteboardWriteResult PasteboardIO::writeClipToPasteboard(const std::vector<ClipboardSnapshotItem>& items,
                                                          const SharedText& text) {
    // Each write replaces the whole content: a clear before it would leave the clipboard empty when the
    // write is refused.
    if (!items.empty()) {
        auto written = items;
        if (!text.empty()) {
            // The given text replaces a captured plain-text value of the first item, unless that value
            // already is the text.
            auto& pairs = written.front().payloadByType;
            const auto isText = [&](const auto& p) {
                return p.first == PasteboardType::String && p.second.isTextOf(text);
            };
            if (std::none_of(pairs.begin(), pairs.end(), isText)) {
                std::erase_if(pairs, [](const auto& p) { return p.first == PasteboardType::String; });
                pairs.emplace_back(PasteboardType::String, SharedBytes(text));
            }
        }
        return pasteboard_.writeItems(written);
    }
    if (!text.empty()) return pasteboard_.writeString(text);
    return pasteboard_.writeItems({});
}

std::optional<std::string> PasteboardIO::currentPasteboardString() {
    auto snapshot = pasteboard_.snapshot(SnapshotDeadlines::within(kSnapshotDeadline));
    if (!snapshot || snapshot->concealed || snapshot->ownerChanged) return std::nullopt;
    auto s = pasteboardString(snapshot->items);
    if (!s || s->empty()) return std::nullopt;
    return s;
}

PasteboardIO::TextRead PasteboardIO::readPasteboardTextForPaste() {
    for (int attempt = 1;; ++attempt) {
        auto snapshot = pasteboard_.snapshot(SnapshotDeadlines::within(kSnapshotDeadline));
        if (!snapshot) return {std::nullopt, "the clipboard's owner did not answer in time"};
        if (snapshot->ownerChanged) {
            if (attempt < kTextReadAttempts) continue;
            return {std::nullopt, "the clipboard changed during every read"};
        }
        if (snapshot->concealed) return {std::nullopt, "the clipboard holds a concealed copy"};
        if (!snapshot->lateType.empty())
            return {std::nullopt, "the clipboard's owner did not send its " +
                                      mimeTypeForPasteboardType(snapshot->lateType) + " in time"};
        auto s = pasteboardString(snapshot->items);
        if (!s || s->empty()) return {std::nullopt, "the clipboard holds no text"};
        return {std::move(s), {}};
    }
}

PasteboardContentRead PasteboardIO::readContentToKeep() {
    for (int attempt = 1;; ++attempt) {
        auto snapshot = pasteboard_.contentSnapshot(kContentReadDeadline);
        // Its owner, or another read of the clipboard, held it up.
        if (!snapshot)
            return {std::nullopt, "the clipboard could not be read within " +
                                      std::to_string(kContentReadDeadline.count()) + " ms"};
        if (snapshot->ownerChanged) {
            if (attempt < kTextReadAttempts) continue;
            return {std::nullopt, "the clipboard changed during every read"};
        }
        if (!snapshot->lateType.empty())
            return {std::nullopt, "the clipboard's owner did not send its " +
                                      mimeTypeForPasteboardType(snapshot->lateType) + " in time"};
        return {std::move(snapshot), {}};
    }
}

std::optional<std::string> PasteboardIO::currentPasteboardTrimmedString() {
    auto s = currentPasteboardString();
    if (!s) return std::nullopt;
    auto t = trimmed(*s);
    if (t.empty()) return std::nullopt;
    return t;
}

}  // namespace corvane

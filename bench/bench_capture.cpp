// Capturing a 3840×2160 picture that its owner offers under the 19 targets a Qt program lists: one
// snapshot of the X11 clipboard, against reading every picture target as a reader that takes each type
// would. Needs an X server ($DISPLAY; scripts/run-benchmarks.sh starts Xvfb when there is none).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app_bench_support.h"
#include "platform/desktop/mime_types.h"
#include "platform/desktop/x11_clipboard_reader.h"
#include "platform/desktop/x11_pasteboard.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// Something like a screenshot: flat panels, gradients and a noisy photo area, so the PNG is a few MB.
Bytes screenshotLikePng() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            if (y < 80) {
                line[x] = qRgb(40, 44, 52);
            } else if (x < 600) {
                line[x] = qRgb(230, 230, 235 - (y % 40 == 0 ? 30 : 0));
            } else if (x > 2400 && y > 600 && y < 1800) {
                line[x] = qRgb(static_cast<int>(random() % 256), (x / 7) % 256, (y / 5) % 256);
            } else {
                line[x] = qRgb(255 - x % 256 / 8, 250, 245 - y % 256 / 8);
            }
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(png.begin(), png.end());
}

// The content targets a Qt 6 program offers for one copied picture, in its order.
const std::vector<std::string>& qtPictureTargets() {
    static const std::vector<std::string> targets{"application/x-qt-image",
                                                  "image/png",
                                                  "image/bmp",
                                                  "image/cur",
                                                  "image/icns",
                                                  "image/ico",
                                                  "image/jpeg",
                                                  "image/jpg",
                                                  "image/pbm",
                                                  "BITMAP",
                                                  "image/pgm",
                                                  "image/ppm",
                                                  "PIXMAP",
                                                  "image/tif",
                                                  "image/tiff",
                                                  "image/wbmp",
                                                  "image/webp",
                                                  "image/xbm",
                                                  "image/xpm"};
    return targets;
}

// A second pasteboard in this process owns the clipboard and serves the picture from its own thread:
// PNG under "image/png", and under every other target a buffer the size of the raw pixels, as BMP,
// PPM or TIFF would be.
struct PictureOwner {
    PictureOwner() : png(screenshotLikePng()) {
        SharedBytes raw(Bytes(static_cast<std::size_t>(kWidth) * kHeight * 4, 0x7f));
        PasteboardItem item;
        for (const auto& target : qtPictureTargets()) {
            auto type = pasteboardTypeForSelectionTarget(target).value_or(target);
            item.payloadByType.emplace_back(type, type == PasteboardType::Png ? SharedBytes(png) : raw);
        }
        item.payloadByType.emplace_back(PasteboardType::String, bytesFromString("screenshot.png"));
        ready = static_cast<bool>(owner.writeItems({item}));
    }
    SharedBytes png;
    X11Pasteboard owner;
    bool ready = false;
};

PictureOwner& pictureOwner() {
    static PictureOwner owner;
    return owner;
}

void BM_SnapshotOfA4kPictureUnder19Targets(benchmark::State& state) {
    auto& source = pictureOwner();
    X11Pasteboard reader;
    if (!source.ready || !reader.isConnected()) {
        state.SkipWithError("the clipboard could not be owned");
        return;
    }
    std::size_t bytesRead = 0;
    for (auto _ : state) {
        auto snap = reader.snapshot(SnapshotDeadlines::within(30s));
        if (!snap || snap->items.empty()) {
            state.SkipWithError("no snapshot");
            return;
        }
        bytesRead = 0;
        for (const auto& [type, data] : snap->items.front().payloadByType) bytesRead += data.size();
        const SharedBytes* png = snap->items.front().dataForType(PasteboardType::Png);
        if (png == nullptr || *png != source.png) {
            state.SkipWithError("the picture did not arrive whole");
            return;
        }
        benchmark::DoNotOptimize(snap);
    }
    state.counters["bytes_read"] = static_cast<double>(bytesRead);
    state.counters["png_bytes"] = static_cast<double>(source.png.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesRead));
}
BENCHMARK(BM_SnapshotOfA4kPictureUnder19Targets)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: every offered picture target read, one after the other.
void BM_ReadingEveryPictureTarget(benchmark::State& state) {
    auto& source = pictureOwner();
    X11ClipboardReader reader;
    if (!source.ready || !reader.isOpen()) {
        state.SkipWithError("the clipboard could not be owned");
        return;
    }
    std::size_t bytesRead = 0;
    for (auto _ : state) {
        bytesRead = 0;
        auto deadline = std::chrono::steady_clock::now() + 120s;
        auto targets = reader.targets(deadline);
        if (!targets) {
            state.SkipWithError("no targets");
            return;
        }
        for (const auto& target : *targets) {
            if (!isImageSelectionTarget(target)) continue;
            if (auto answer = reader.convert(target, 5s, deadline)) bytesRead += answer->data.size();
        }
    }
    state.counters["bytes_read"] = static_cast<double>(bytesRead);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesRead));
}
BENCHMARK(BM_ReadingEveryPictureTarget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnDisplay("bench_capture", argc, argv);
}

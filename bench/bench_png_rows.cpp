// A 6000 × 6000 picture (a drawn page, about 1.4 MB as a PNG) decoded the way the capture and the menus
// decode copied pictures, plain and interlaced (Adam7): made smaller to a 256-pixel thumbnail, and the
// page the text recognition reads (scaled to 4096 × 4096). The time, and how much the process's peak
// resident memory grows over the decode (peakGrowthMiB); the file itself is made before the peak is
// reset. Goal: the interlaced file costs about what the plain one does.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <map>
#include <utility>

#include "../tests/capture/png_bytes.h"
#include "base/bytes.h"
#include "base/shared_bytes.h"
#include "capture/image_ocr.h"
#include "clips/png_rows.h"
#include "process_memory.h"

namespace corvane {
namespace {

constexpr int kSide = 6000;

// Bands of colour with boxes and lines on them, as a large screenshot or scan has.
QImage drawnPage() {
    QImage page(kSide, kSide, QImage::Format_RGB32);
    page.fill(QColor(250, 250, 247));
    QPainter painter(&page);
    for (int band = 0; band < kSide; band += 600) painter.fillRect(0, band, kSide, 40, QColor(40, 90, 160));
    for (int y = 80; y < kSide; y += 24)
        for (int x = 100 + (y * 7) % 300; x < kSide - 400; x += 700)
            painter.fillRect(x, y, 200 + (x * 3 + y) % 380, 10, QColor(30, 30, 30));
    for (int i = 0; i < 60; ++i)
        painter.fillRect((i * 977) % (kSide - 500), (i * 613) % (kSide - 400), 480, 360,
                         QColor::fromHsv((i * 37) % 360, 120, 220));
    painter.end();
    // Speckle over the page, as scanning and anti-aliasing leave: the file is about 1.4 MB.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kSide; y += 8) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = y % 13; x < kSide; x += 13) {
            seed = seed * 1664525u + 1013904223u;
            const int grey = 200 + int(seed >> 26);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return page;
}

const SharedBytes& file(bool interlaced) {
    static std::map<bool, SharedBytes> files;
    auto it = files.find(interlaced);
    if (it == files.end()) {
        Bytes png = testing_png::libpngEncoded(drawnPage(), false, interlaced);
        it = files.emplace(interlaced, SharedBytes(std::move(png))).first;
    }
    return it->second;
}

template <typename Decode>
void measure(benchmark::State& state, Decode decode) {
    const bool interlaced = state.range(0) != 0;
    const SharedBytes& png = file(interlaced);
    double growth = 0;
    for (auto _ : state) {
        bench::resetPeakResident();
        const double before = bench::residentMiB();
        benchmark::DoNotOptimize(decode(png));
        growth = std::max(growth, bench::peakResidentMiB() - before);
    }
    state.counters["fileMB"] = double(png.size()) / 1e6;
    state.counters["peakGrowthMiB"] = growth;
}

void BM_ThumbnailOf6000Square(benchmark::State& state) {
    measure(state,
            [](const SharedBytes& png) { return PngRows::decodeFitting(png.bytes(), QSize(256, 256)); });
}
BENCHMARK(BM_ThumbnailOf6000Square)->ArgName("interlaced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RecognitionPageOf6000Square(benchmark::State& state) {
    measure(state, [](const SharedBytes& png) { return ImageOCR::recognitionPicture(png); });
}
BENCHMARK(BM_RecognitionPageOf6000Square)
    ->ArgName("interlaced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

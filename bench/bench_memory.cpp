// Resident memory of the clip history after recording 20 screenshot-sized PNG images and writing the
// history file, as the screenshot import and the capture record them. Its own program, so no other
// benchmark's allocations count.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "history/clip_history.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// VmRSS of this process in MiB.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// A 1920×1080 picture shaped like a screenshot: flat panels, many small widgets and one photo-like
// area, which compresses to roughly what screenshots of a desktop do.
Bytes screenshotPNG(unsigned seed) {
    std::mt19937 rng(seed);
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    for (int i = 0; i < 3000; ++i) {
        const QColor color(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                           static_cast<int>(rng() % 256));
        painter.fillRect(static_cast<int>(rng() % 1900), static_cast<int>(rng() % 1060),
                         4 + static_cast<int>(rng() % 40), 2 + static_cast<int>(rng() % 12), color);
    }
    painter.end();
    for (int y = 500; y < 900; ++y)
        for (int x = 1100; x < 1660; ++x) image.setPixel(x, y, qRgb(rng() % 256, rng() % 256, rng() % 256));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(out.begin(), out.end());
}

void BM_ResidentAfterTwentyScreenshots(benchmark::State& state) {
    std::vector<Bytes> screenshots;
    for (unsigned i = 0; i < 20; ++i) screenshots.push_back(screenshotPNG(i));
    double pngBytes = 0;
    for (const auto& png : screenshots) pngBytes += static_cast<double>(png.size());
    const auto dir =
        std::filesystem::temp_directory_path() / ("corvane-bench-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const double before = residentMiB();
    for (auto _ : state) {
        SimMainLoop loop;
        SimUserDefaults defaults;
        SimSerialQueue queue(loop, "write");
        ClipHistory history(loop, defaults, SmartPluginRegistry::shared(), dir / "clipboard-history.json",
                            &queue, ClipHistory::Hooks{});
        for (auto& png : screenshots) {
            // The capture hands over the PNG it read; the clip's payload carries the same image.
            std::optional<SharedBytes> image = SharedBytes(std::move(png));
            history.recordClipboardEntry("", {PasteboardItem{{{PasteboardType::Png, *image}}}}, image,
                                         "Screenshot", std::string("com.apple.screencapture"));
            loop.advance(0.5);
            queue.drain();
        }
        history.persistHistoryNow(true);
        state.counters["residentMiB"] = residentMiB();
        state.counters["addedMiB"] = residentMiB() - before;
        state.counters["pngMiB"] = pngBytes / (1 << 20);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResidentAfterTwentyScreenshots)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

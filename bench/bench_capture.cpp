// Capturing a 3840×2160 picture that its owner offers under the 19 targets a Qt program lists: one
// snapshot of the X11 clipboard, against reading every picture target as a reader that takes each type
// would. And capturing a 50 MB text that xclip serves in INCR pieces, against `xclip -o` reading the
// same text: the X transfer itself. Needs an X server ($DISPLAY; scripts/run-benchmarks.sh starts Xvfb
// when there is none).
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

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include "app_bench_support.h"
#include "platform/desktop/mime_types.h"
#include "platform/desktop/process_memory.h"
#include "platform/desktop/x11_clipboard_reader.h"
#include "platform/desktop/x11_pasteboard.h"
#include "process_memory.h"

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

// The processor time of the calling thread, in seconds.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time of the children waited for so far, in seconds.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr std::size_t kBigTextBytes = 50'000'000;

// xclip serves a 50 MB text from a process of its own, in INCR pieces, until the clipboard is taken.
struct BigTextOwner {
    BigTextOwner() : text(bench::bigText(kBigTextBytes, "\nend of the big text")) {
        if (!bench::onPath("xclip")) return;
        FILE* input = popen("xclip -selection clipboard -i", "w");
        if (input == nullptr) return;
        std::fwrite(text.data(), 1, text.size(), input);
        // xclip leaves a child of its own serving the text once its input ends.
        ready = pclose(input) == 0;
    }
    // Taking the clipboard ends xclip.
    ~BigTextOwner() {
        if (!ready) return;
        X11Pasteboard taker;
        static_cast<void>(taker.writeString(SharedText(std::string("the benchmark's text is done"))));
    }
    BigTextOwner(const BigTextOwner&) = delete;
    BigTextOwner& operator=(const BigTextOwner&) = delete;
    std::string text;
    bool ready = false;
};

// Made when first asked for, and let go in main before the process ends (X is not for static
// destructors).
std::unique_ptr<BigTextOwner> bigText;

BigTextOwner& bigTextOwner() {
    if (!bigText) bigText = std::make_unique<BigTextOwner>();
    return *bigText;
}

// One capture of the text: processor time of the reading thread, and what the read left resident.
void BM_SnapshotOfA50MBText(benchmark::State& state) {
    auto& source = bigTextOwner();
    X11Pasteboard reader;
    if (!source.ready || !reader.isConnected()) {
        state.SkipWithError("xclip could not own the clipboard");
        return;
    }
    double cpu = 0;
    double residentGrowth = 0;
    for (auto _ : state) {
        const double residentBefore = bench::residentMiB();
        bench::resetPeakResident();
        const double cpuBefore = threadCpuSeconds();
        auto snap = reader.snapshot(SnapshotDeadlines::within(60s));
        cpu += threadCpuSeconds() - cpuBefore;
        const SharedBytes* text =
            snap && !snap->items.empty() ? snap->items.front().dataForType(PasteboardType::String) : nullptr;
        if (text == nullptr || text->size() != source.text.size()) {
            state.SkipWithError("the text did not arrive whole");
            return;
        }
        residentGrowth = std::max(residentGrowth, bench::peakResidentMiB() - residentBefore);
        benchmark::DoNotOptimize(snap);
    }
    state.counters["cpu_ms_per_MB"] = cpu * 1000 / static_cast<double>(state.iterations()) / 50;
    state.counters["reader_cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["peak_resident_growth_MiB"] = residentGrowth;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.text.size()));
}
BENCHMARK(BM_SnapshotOfA50MBText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// For comparison, the X transfer itself: `xclip -o` reading the same text into /dev/null.
void BM_XclipReadingA50MBText(benchmark::State& state) {
    auto& source = bigTextOwner();
    if (!source.ready) {
        state.SkipWithError("xclip could not own the clipboard");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double before = childrenCpuSeconds();
        if (std::system("xclip -selection clipboard -o > /dev/null") != 0) {
            state.SkipWithError("xclip -o failed");
            return;
        }
        cpu += childrenCpuSeconds() - before;
    }
    state.counters["xclip_cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.text.size()));
}
BENCHMARK(BM_XclipReadingA50MBText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    // As the application does, so that resident memory is what it would hold.
    corvane::returnLargeBlocksWhenFreed();
    const int status = corvane::bench::runBenchmarksOnDisplay("bench_capture", argc, argv);
    corvane::bigText.reset();
    return status;
}

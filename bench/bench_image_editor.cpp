// The image editor's render pipeline on a 4K screenshot-sized source (3840 × 2160), and encoding its
// result. Each run reports the resident memory after the render and the process's peak.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <string>

#include "editors/image_output.h"
#include "editors/image_renderer.h"
#include "paste/edited_image_item.h"
#include "process_memory.h"

namespace corvane {
namespace {

// Smooth gradients with a little texture, like a screenshot with photos in it.
const QImage& source4K() {
    // The picture is built once, on the first call, and every later call returns that same image,
    // so the first benchmark to run pays for the 3840 × 2160 fill. renderCase takes it before its
    // timed loop.
    static const QImage image = [] {
        QImage made(3840, 2160, QImage::Format_ARGB32);
        for (int y = 0; y < made.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(made.scanLine(y));
            for (int x = 0; x < made.width(); ++x)
                line[x] = qRgb((x / 15 + (x * y) % 7) & 255, (y / 9) & 255, ((x + y) / 24) & 255);
        }
        return made;
    }();
    return image;
}

// Shared by the full-size render cases. Only the options differ between them, and each iteration
// renders the whole source from scratch.
void renderCase(benchmark::State& state, const ImageEditOptions& options) {
    const QImage& source = source4K();
    QSize size;
    for (auto _ : state) {
        ImageRenderResult result = renderEditedImage(source, options);
        size = result.image.size();
        // Read inside the timed loop, so its cost is part of each iteration's time. The counter is
        // overwritten each time, so the last iteration's figure is the one reported.
        state.counters["residentMiB"] = bench::residentMiB();
        benchmark::DoNotOptimize(result);
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    // Read after every iteration has run, so it covers the highest resident memory the process
    // reached up to this point, including earlier benchmarks.
    state.counters["peakMiB"] = bench::peakResidentMiB();
}

void BM_Render4KUnchanged(benchmark::State& state) {
    // Default-constructed options, the baseline against which the other render cases compare.
    renderCase(state, {});
}
BENCHMARK(BM_Render4KUnchanged)->Unit(benchmark::kMillisecond);

void BM_Render4KVividWidth1024(benchmark::State& state) {
    ImageEditOptions options;
    options.effect = ImageEditEffect::vivid;
    options.sizePreset = ImageEditSizePreset::width1024;
    renderCase(state, options);
}
BENCHMARK(BM_Render4KVividWidth1024)->Unit(benchmark::kMillisecond);

void BM_Render4KWarmSunsetFramed(benchmark::State& state) {
    ImageEditOptions options;
    options.effect = ImageEditEffect::warm;
    options.background = ImageEditBackground::sunset;
    options.padding = 64;
    options.cornerRadius = 24;
    options.shadow = 0.45;
    renderCase(state, options);
}
BENCHMARK(BM_Render4KWarmSunsetFramed)->Unit(benchmark::kMillisecond);

void BM_Render4KDouble(benchmark::State& state) {
    ImageEditOptions options;
    options.sizePreset = ImageEditSizePreset::retina2x;
    renderCase(state, options);
}
BENCHMARK(BM_Render4KDouble)->Unit(benchmark::kMillisecond);

// The editor's live preview of the framed case, rendered at the pane's scale.
void BM_Preview4KWarmSunsetFramed(benchmark::State& state) {
    ImageEditOptions options;
    options.effect = ImageEditEffect::warm;
    options.background = ImageEditBackground::sunset;
    options.padding = 64;
    options.cornerRadius = 24;
    options.shadow = 0.45;
    for (auto _ : state) {
        ImageRenderResult result = renderEditedImagePreview(source4K(), options, 534);
        benchmark::DoNotOptimize(result);
    }
    // Read once after the loop rather than per iteration as in renderCase, so the memory reading
    // adds nothing to the timed preview renders.
    state.counters["residentMiB"] = bench::residentMiB();
}
BENCHMARK(BM_Preview4KWarmSunsetFramed)->Unit(benchmark::kMillisecond);

const QImage& rendered4K() {
    // Rendered once with default options and shared by both encode benchmarks, so they encode the
    // same pixels.
    static const QImage image = renderEditedImage(source4K(), {}).image;
    return image;
}

void BM_Encode4KAsPNG(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto data = pngData(rendered4K());
        // A failed encode records 0 bytes rather than stopping the run.
        bytes = data ? data->size() : 0;
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Encode4KAsPNG)->Unit(benchmark::kMillisecond);

void BM_Encode4KAsTIFF(benchmark::State& state) {
    // Encoded once before the loop, so only the PNG-to-TIFF conversion is timed.
    const Bytes png = *pngData(rendered4K());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto tiff = tiffFormOfPNG(png);  // decodes the PNG, as the pasteboard item is made from it
        bytes = tiff ? tiff->size() : 0;
        benchmark::DoNotOptimize(tiff);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Encode4KAsTIFF)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

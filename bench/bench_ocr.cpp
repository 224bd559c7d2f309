// Text recognition of full-screen screenshots (1920×1080, with 12 px interface text and without any):
// CPU time of the whole process per image, with the engine already loaded and with the engine loaded
// again first (the first image after an idle minute), and the memory the engine holds.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/desktop/tesseract_text_recognizer.h"
#include "screenshot_image.h"

namespace corvane {
namespace {

const std::atomic<bool> kNeverCancelled{false};

// Kilobytes of /proc/self/status's field: VmRSS now, VmHWM the peak so far.
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    return -1;
}

QGuiApplication& guiApplication() {
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_ocr";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

const Bytes& screenshot(bool withText) {
    guiApplication();
    static const Bytes with = bytesFromString(testing::screenshotWithText());
    static const Bytes without = bytesFromString(testing::screenshotWithoutText());
    return withText ? with : without;
}

void recognise(benchmark::State& state, bool withText, bool loadEngineEachTime) {
    const Bytes& png = screenshot(withText);
    TesseractTextRecognizer recognizer;
    const long before = statusKilobytes("VmRSS");
    std::size_t characters = 0;
    if (!loadEngineEachTime) recognizer.recognizeText(png, kNeverCancelled);  // loads the engine
    for (auto _ : state) {
        if (loadEngineEachTime) recognizer.releaseEngine();
        auto text = recognizer.recognizeText(png, kNeverCancelled);
        if (!text) state.SkipWithError("recognition failed");
        characters = text ? text->size() : 0;
    }
    const long loaded = statusKilobytes("VmRSS");
    recognizer.releaseEngine();
    const long released = statusKilobytes("VmRSS");
    state.counters["chars"] = static_cast<double>(characters);
    state.counters["peak_MB"] = statusKilobytes("VmHWM") / 1024.0;
    state.counters["engine_MB"] = (loaded - before) / 1024.0;
    state.counters["released_MB"] = (released - before) / 1024.0;
}

void BM_RecogniseScreenshotWithText(benchmark::State& state) {
    recognise(state, true, false);
}
void BM_RecogniseScreenshotWithoutText(benchmark::State& state) {
    recognise(state, false, false);
}
void BM_RecogniseScreenshotWithTextLoadingTheEngine(benchmark::State& state) {
    recognise(state, true, true);
}
void BM_RecogniseScreenshotWithoutTextLoadingTheEngine(benchmark::State& state) {
    recognise(state, false, true);
}

// Process CPU time, so threads the engine might start are counted too.
BENCHMARK(BM_RecogniseScreenshotWithText)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK(BM_RecogniseScreenshotWithoutText)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK(BM_RecogniseScreenshotWithTextLoadingTheEngine)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK(BM_RecogniseScreenshotWithoutTextLoadingTheEngine)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

}  // namespace
}  // namespace corvane

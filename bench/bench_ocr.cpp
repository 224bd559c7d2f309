// Text recognition of full-screen screenshots (1920×1080, with 12 px interface text and without any):
// CPU time of the whole process per image, with the engine already loaded and with the engine loaded
// again first (the first image after the engine was released), and the memory the engine holds. And
// copied pictures as the application recognises them (its recognition queue and idle release, on the
// simulated clock), one copied every two minutes: the CPU time per picture, and how often the engine
// was loaded.
#include <benchmark/benchmark.h>

#include <time.h>
#include <QGuiApplication>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "capture/image_ocr.h"
#include "platform/desktop/tesseract_text_recognizer.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"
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

// Counts the engine's loads: a recognition that finds it released loads it again.
class CountingRecognizer : public TextRecognizer {
  public:
    std::optional<std::string> recognizeText(ByteView imageData,
                                             const std::atomic<bool>& cancelled) override {
        if (!loaded_) ++loads;
        loaded_ = true;
        return engine_.recognizeText(imageData, cancelled);
    }
    void releaseEngine() override {
        loaded_ = false;
        engine_.releaseEngine();
    }
    int loads = 0;

  private:
    TesseractTextRecognizer engine_;
    bool loaded_ = false;
};

double processCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_RecogniseCopiesTwoMinutesApart(benchmark::State& state) {
    const Bytes& png = screenshot(true);
    SimMainLoop loop;
    SimSerialQueue queue{loop, "image-ocr"};
    SimUserDefaults defaults;
    CountingRecognizer recognizer;
    ImageOCR ocr(loop, defaults, &recognizer, queue);
    int copied = 0;
    const auto copy = [&] {
        ocr.requestImageOCR("image:" + std::to_string(++copied), SharedBytes(png));
        queue.drain();
        loop.runPending();
        loop.advance(120);
        queue.drain();
    };
    copy();  // the first picture after the start loads the engine in any case
    const int loadsBefore = recognizer.loads;
    int pictures = 0;
    const double before = processCpuSeconds();
    for (auto _ : state) {
        copy();
        ++pictures;
    }
    state.counters["cpuMsPerPicture"] = (processCpuSeconds() - before) * 1e3 / pictures;
    state.counters["engineLoads"] = recognizer.loads - loadsBefore;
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

BENCHMARK(BM_RecogniseCopiesTwoMinutesApart)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(4);

}  // namespace
}  // namespace corvane

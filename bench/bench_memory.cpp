// Resident memory of the clip history after recording 20 screenshot-sized PNG images and writing the
// history file, as the screenshot import and the capture record them; and after reading a history of 20
// such screenshots at launch and writing it after a short copy. Its own program, so no other benchmark's
// allocations count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app_bench_support.h"
#include "history/clip_history.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// The 20 images are made before the timed part and before `before` is read, so their buffers
// already count in that reading; pngMiB gives their raw size to compare addedMiB against.
void BM_ResidentAfterTwentyScreenshots(benchmark::State& state) {
    std::vector<Bytes> screenshots;
    for (unsigned i = 0; i < 20; ++i) screenshots.push_back(bench::desktopScreenshotPNG(i));
    double pngBytes = 0;
    for (const auto& png : screenshots) pngBytes += static_cast<double>(png.size());
    // The process id in the directory name keeps two runs at the same time from sharing or
    // deleting each other's history file.
    const auto dir =
        std::filesystem::temp_directory_path() / ("corvane-bench-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const double before = bench::residentMiB();
    for (auto _ : state) {
        SimMainLoop loop;
        SimUserDefaults defaults;
        SimSerialQueue queue(loop, "write");
        ClipHistory history(loop, defaults, SmartPluginRegistry::shared(), dir / "clipboard-history.json",
                            &queue, ClipHistory::Hooks{});
        // Each PNG is moved out of `screenshots`, so a second iteration would record emptied
        // buffers; Iterations(1) keeps the body to one run.
        for (auto& png : screenshots) {
            // The capture hands over the PNG it read; the clip's payload carries the same image.
            std::optional<SharedBytes> image = SharedBytes(std::move(png));
            history.recordClipboardEntry("", {PasteboardItem{{{PasteboardType::Png, *image}}}}, image,
                                         "Screenshot", std::string("com.apple.screencapture"));
            // Half a second of simulated time passes per clip and the write queue is drained, so
            // the work one copy queues has run before the next copy is recorded.
            loop.advance(0.5);
            queue.drain();
        }
        // The history file is written before the counters are read, so the memory the write needs
        // is part of residentMiB.
        history.persistHistoryNow(true);
        state.counters["residentMiB"] = bench::residentMiB();
        state.counters["addedMiB"] = bench::residentMiB() - before;
        // Bytes to MiB by 1 << 20 = 1,048,576; for example, 15,728,640 PNG bytes give 15.0.
        state.counters["pngMiB"] = pngBytes / (1 << 20);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResidentAfterTwentyScreenshots)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ResidentAfterReadingTwentyScreenshotsAtLaunch(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("corvane-bench-loaded-" + std::to_string(::getpid()));
    const auto file = dir / "clipboard-history.json";
    std::filesystem::create_directories(dir);
    double pngBytes = 0;
    {
        ClipboardHistoryStoreData data;
        for (unsigned i = 0; i < 20; ++i) {
            PersistedRecentClipboardEntry record;
            record.id = Uuid::random();
            record.imagePNGData = SharedBytes(bench::desktopScreenshotPNG(i));
            record.autoTags = {"image"};
            // Each record is one second older than the one before it (1.7e9, 1.7e9 − 1, …), so all
            // 20 have distinct copy times.
            record.copiedAt = Date::fromSecondsSince1970(1.7e9 - i);
            pngBytes += static_cast<double>(record.imagePNGData->size());
            data.entries.push_back(std::move(record));
        }
        HistoryFileEncoder encoder;
        writeHistoryFile(file, encoder.encode(data));
    }
    const double before = bench::residentMiB();
    for (auto _ : state) {
        SimMainLoop loop;
        SimUserDefaults defaults;
        SimSerialQueue queue(loop, "write");
        ClipHistory history(loop, defaults, SmartPluginRegistry::shared(), file, &queue,
                            ClipHistory::Hooks{});
        // The queue is drained after the load, so any work the load puts on it has run before the
        // short copy is recorded and the file is written again.
        history.loadClipboardHistory();
        queue.drain();
        history.recordClipboardEntry("a short copy", {}, std::nullopt, "Editor",
                                     std::string("org.example.Editor"));
        history.persistHistoryNow(true);
        state.counters["residentMiB"] = bench::residentMiB();
        state.counters["addedMiB"] = bench::residentMiB() - before;
        state.counters["pngMiB"] = pngBytes / (1 << 20);
        // The file is measured after persistHistoryNow, so it holds the 20 screenshots plus the
        // short copy.
        state.counters["fileMiB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResidentAfterReadingTwentyScreenshotsAtLaunch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

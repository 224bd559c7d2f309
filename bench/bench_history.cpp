// Recording a clip (and a text of 50 MB) into a full history, and writing and reading a history of 200 clips
// of which 50 are 1 MB images: a whole write, the write after one text copy, and the main thread's share of a
// write. Also the write after one text copy when the history, with 20 screenshots, was read at launch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app_bench_support.h"
#include "history/clip_history.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

std::string textOfLength(std::size_t n, int seed) {
    std::string s = "clip " + std::to_string(seed) + " ";
    while (s.size() < n) s += "lorem ipsum dolor sit amet ";
    s.resize(n);
    return s;
}

Bytes noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& byte : b) byte = static_cast<std::uint8_t>(rng());
    return b;
}

struct Fixture {
    Fixture() : queue(loop, "write") {
        dir = std::filesystem::temp_directory_path() / ("corvane-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        defaults.set("clipboardHistoryLimit", 50);  // 200 stored clips
        history = std::make_unique<ClipHistory>(loop, defaults, SmartPluginRegistry::shared(),
                                                dir / "clipboard-history.json", &queue, ClipHistory::Hooks{});
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    void fill(int images) {
        // Texts first, so the images are the newest clips and stay while later copies push out texts.
        for (int i = 0; i < 200; ++i) {
            if (i >= 200 - images) {
                auto png = noise(1 << 20, static_cast<unsigned>(i));
                history->recordClipboardEntry("", {}, png, "Viewer", std::string("org.example.Viewer"));
            } else {
                history->recordClipboardEntry(textOfLength(200, i), {}, std::nullopt, "Editor",
                                              std::string("org.example.Editor"));
            }
        }
        queue.drain();
    }

    SimMainLoop loop;
    SimUserDefaults defaults;
    SimSerialQueue queue;
    std::filesystem::path dir;
    std::unique_ptr<ClipHistory> history;
};

void BM_RecordTextIntoFullHistory(benchmark::State& state) {
    Fixture f;
    f.fill(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        f.history->recordClipboardEntry(textOfLength(200, 100000 + i++), {}, std::nullopt, "Editor",
                                        std::string("org.example.Editor"));
    }
    state.counters["historySize"] = static_cast<double>(f.history->recentClipboard().size());
}
BENCHMARK(BM_RecordTextIntoFullHistory)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// A text of 50 MB (with accents, so it is no plain ASCII) recorded into a full history of 200 clips: the
// duplicate check reads the new text once for its hash, not once for each clip it is compared with.
void BM_RecordFiftyMBTextIntoFullHistory(benchmark::State& state) {
    Fixture f;
    f.fill(0);
    std::string big;
    big.reserve(50u << 20);
    while (big.size() < (50u << 20))
        big +=
            "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e ";
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SharedText text(big + std::to_string(i++));
        state.ResumeTiming();
        // The capture counts the characters and finds the tags off the main thread.
        f.history->recordClipboardEntry(text, {}, std::nullopt, "Editor", std::string("org.example.Editor"),
                                        {}, std::vector<ClipboardAutoTag>{}, text.size());
    }
}
BENCHMARK(BM_RecordFiftyMBTextIntoFullHistory)->Iterations(5)->Unit(benchmark::kMillisecond);

// What the main thread pays when the debounced write fires: taking the snapshot and handing it to the
// write queue (the encoding and the file write run on that queue).
void BM_PersistSnapshotOnMainThread(benchmark::State& state) {
    Fixture f;
    f.fill(50);
    for (auto _ : state) {
        f.history->persistHistoryNow(false);
        state.PauseTiming();
        f.queue.drain();
        state.ResumeTiming();
    }
}
// A fixed count: the timed part is small and every iteration also writes 67 MB, untimed.
BENCHMARK(BM_PersistSnapshotOnMainThread)->Iterations(30)->Unit(benchmark::kMillisecond);

// The write that follows one text copy when 50 images of 1 MB are stored: the clips that did not change
// since the last write should cost next to nothing to encode.
void BM_WriteAfterOneTextCopy(benchmark::State& state) {
    Fixture f;
    f.fill(50);
    f.history->persistHistoryNow(true);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.history->recordClipboardEntry(textOfLength(200, 200000 + i++), {}, std::nullopt, "Editor",
                                        std::string("org.example.Editor"));
        state.ResumeTiming();
        f.history->persistHistoryNow(true);
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(f.history->clipboardHistoryFileURL()));
}
BENCHMARK(BM_WriteAfterOneTextCopy)->Unit(benchmark::kMillisecond);

// The write after one text copy when the history was read at launch: 200 clips of which 20 are 1920×1080
// screenshots. The pictures' texts are the file's already, so each write should cost little more than
// with texts alone (the processor time of the whole process is measured: the write runs on the write
// queue). A fixed count of copies: each pushes the oldest clip out, and from the 29th on the pictures go
// too, so that a faster write would be measured over a smaller file. Each iteration's figure is one write.
void BM_WriteAfterOneTextCopyOverScreenshotsReadAtLaunch(benchmark::State& state) {
    Fixture f;
    {
        ClipboardHistoryStoreData data;
        for (unsigned i = 0; i < 200; ++i) {
            PersistedRecentClipboardEntry record;
            record.id = Uuid::random();
            record.copiedAt = Date::fromSecondsSince1970(1.7e9 - i);
            if (i % 9 == 0 && i / 9 < 20) {
                record.imagePNGData = SharedBytes(bench::desktopScreenshotPNG(i));
                record.autoTags = {"image"};
            } else {
                record.text = textOfLength(200, static_cast<int>(i));
                record.autoTags = {"text"};
            }
            data.entries.push_back(std::move(record));
        }
        HistoryFileEncoder encoder;
        if (!writeHistoryFile(f.history->clipboardHistoryFileURL(), encoder.encode(data))) {
            state.SkipWithError("cannot write the history");
            return;
        }
    }
    f.history->loadClipboardHistory();
    f.queue.drain();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.history->recordClipboardEntry(textOfLength(200, 300000 + i++), {}, std::nullopt, "Editor",
                                        std::string("org.example.Editor"));
        state.ResumeTiming();
        f.history->persistHistoryNow(true);
    }
    state.counters["clips"] = static_cast<double>(f.history->recentClipboard().size());
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(f.history->clipboardHistoryFileURL()));
}
BENCHMARK(BM_WriteAfterOneTextCopyOverScreenshotsReadAtLaunch)
    ->MeasureProcessCPUTime()
    ->Iterations(25)
    ->Unit(benchmark::kMillisecond);

void BM_WriteHistoryFile(benchmark::State& state) {
    Fixture f;
    f.fill(50);
    for (auto _ : state) f.history->persistHistoryNow(true);
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(f.history->clipboardHistoryFileURL()));
}
BENCHMARK(BM_WriteHistoryFile)->Unit(benchmark::kMillisecond);

void BM_LoadHistoryFile(benchmark::State& state) {
    Fixture f;
    f.fill(50);
    f.history->persistHistoryNow(true);
    for (auto _ : state) {
        f.history->loadClipboardHistory();
        benchmark::DoNotOptimize(f.history->recentClipboard().size());
    }
}
BENCHMARK(BM_LoadHistoryFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

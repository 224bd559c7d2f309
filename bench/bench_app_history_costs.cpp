// The real application under an X server with a big history or big settings, fed by a clipboard owner in
// this process: the launch, how long a copy takes to reach the history file, and how long a SIGTERM
// takes to end the process, with resident memory at its peak and after. The cases: a history holding one
// image record of 300 MB; a settings file of a million keys; a text of 50 MB copied over a history of 20
// screenshots; ten short copies over a history of 200 clips with 20, 66 or 190 screenshots, read at launch
// (the processor time each copy costs, the write of the whole history included). A copy should reach the file
// within 2 s in each, and the quit take at most 3 s. Each case starts its own corvane in private folders
// ($CORVANE_BENCH_APP names another build to run). Needs $DISPLAY (scripts/run-benchmarks.sh starts Xvfb).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app_bench_support.h"
#include "base/files.h"
#include "history/history_file.h"
#include "platform/desktop/file_user_defaults.h"
#include "platform/desktop/x11_pasteboard.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::secondsSince;
using bench::waitFor;

constexpr const char* kLaunchedLine = "launched, watching the clipboard";

// One corvane in folders of its own whose history and settings files the case writes before launch.
class App {
  public:
    App() : corvane_("corvane-bench-history") {}

    fs::path historyFile() const { return corvane_.root() / "data/CorvaneMenuBar/clipboard-history.json"; }
    fs::path defaultsFile() const { return corvane_.root() / "config/corvane/defaults.json"; }

    // Starts corvane and waits for its launch line; the seconds it took, or a negative number.
    double launch() {
        const auto start = Clock::now();
        if (!corvane_.start()) return -1;
        const bool launched = waitFor(
            [&] {
                return readWholeFile(corvane_.errorLog()).value_or("").find(kLaunchedLine) !=
                       std::string::npos;
            },
            180);
        return launched ? secondsSince(start) : -1;
    }

    // Sends SIGTERM and waits for the process to end; the seconds it took, or a negative number.
    double quit() {
        const auto start = Clock::now();
        return corvane_.stop(60) ? secondsSince(start) : -1;
    }

    double residentMiB() const { return bench::residentMiB(corvane_.pid()); }
    // Processor time of all its threads, in nanoseconds' precision.
    double runSeconds() const { return bench::processRunSeconds(corvane_.pid()); }
    double peakResidentMiB() const { return bench::peakResidentMiB(corvane_.pid()); }
    // Starts a new peak from the present resident size.
    void resetPeak() const { bench::resetPeakResident(corvane_.pid()); }

    // The wall-clock time the newest clip was recorded at (its "copiedAt"), in seconds since 1970; 0
    // when the file's head holds none.
    double newestRecordedAt() const {
        const std::string head = fileHead(historyFile(), 64 * 1024);
        const std::string key = "\"copiedAt\" : ";
        const auto at = head.find(key);
        if (at == std::string::npos) return 0;
        return std::strtod(head.c_str() + at + key.size(), nullptr) + 978307200.0;  // from 2001
    }

    // Waits until the head of the history file holds `marker` (the newest clip is the file's first
    // record, so the head is enough however big the file is); false after `limit` s.
    bool waitForRecorded(const std::string& marker, double limit) const {
        return waitFor([&] { return fileHead(historyFile(), 64 * 1024).find(marker) != std::string::npos; },
                       limit);
    }

  private:
    static std::string fileHead(const fs::path& file, std::size_t bytes) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {};
        std::string head(bytes, '\0');
        const ssize_t n = ::read(fd, head.data(), head.size());
        ::close(fd);
        head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return head;
    }

    bench::PrivateCorvane corvane_;
};

// The clipboard owner of every case: this process.
X11Pasteboard& owner() {
    static X11Pasteboard pasteboard;
    return pasteboard;
}

// Bytes that start like a PNG and go on as noise (which no compression shrinks).
Bytes pngLikeNoise(std::size_t bytes, unsigned seed) {
    std::mt19937_64 rng(seed);
    Bytes data(bytes);
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        const std::uint64_t word = rng();
        std::memcpy(data.data() + i, &word, 8);
    }
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::copy(std::begin(kSignature), std::end(kSignature), data.begin());
    return data;
}

PersistedRecentClipboardEntry imageRecord(Bytes png, int index) {
    PersistedRecentClipboardEntry record;
    record.id = Uuid::random();
    record.imagePNGData = SharedBytes(std::move(png));
    record.autoTags = {"image"};
    record.sourceAppName = "Viewer";
    record.sourceAppBundleIdentifier = "org.example.Viewer";
    record.copiedAt = Date::fromSecondsSince1970(1.7e9 + index);
    return record;
}

PersistedRecentClipboardEntry textRecord(const std::string& text, int index) {
    PersistedRecentClipboardEntry record;
    record.id = Uuid::random();
    record.text = text;
    record.autoTags = {"text"};
    record.copiedAt = Date::fromSecondsSince1970(1.7e9 + index);
    return record;
}

// Writes the history file the way corvane does (without a second copy of a big image in memory).
bool writeHistory(const fs::path& file, const ClipboardHistoryStoreData& data) {
    HistoryFileEncoder encoder;
    return static_cast<bool>(writeHistoryFile(file, encoder.encode(data)));
}

void writeDefaults(const fs::path& file, std::size_t extraKeys) {
    std::string json = R"({"launchAtLoginPromptShown": {"type": "bool", "value": true})";
    json.reserve(json.size() + extraKeys * 64);
    for (std::size_t i = 0; i < extraKeys; ++i)
        json += ",\n  \"imported.setting." + std::to_string(i) + R"(" : {"type": "integer", "value": )" +
                std::to_string(i) + "}";
    json += "}";
    writeFileAtomically(file, json);
}

// Launches `app`, copies two short texts one after the other (each waited for in the history file) and
// quits it: the launch, each copy's time to the file, the quit and resident memory.
void launchCopyAndQuit(benchmark::State& state, App& app) {
    const double launchS = app.launch();
    if (launchS < 0) {
        state.SkipWithError("corvane did not launch");
        return;
    }
    state.counters["launchS"] = launchS;
    state.counters["launchPeakMiB"] = app.peakResidentMiB();
    app.resetPeak();
    for (int copy = 1; copy <= 2; ++copy) {
        const std::string marker = "short copy " + std::to_string(copy) + " after the launch";
        const auto copied = Clock::now();
        if (!owner().writeString(marker)) {
            state.SkipWithError("the clipboard refused the copy");
            return;
        }
        if (!app.waitForRecorded(marker, 120)) {
            state.SkipWithError("a copy was not written");
            return;
        }
        state.counters["copy" + std::to_string(copy) + "WrittenS"] = secondsSince(copied);
    }
    state.counters["residentMiB"] = app.residentMiB();
    state.counters["copiesPeakMiB"] = app.peakResidentMiB();
    const double quitS = app.quit();
    if (quitS < 0) {
        state.SkipWithError("corvane did not quit");
        return;
    }
    state.counters["quitS"] = quitS;
}

// A history of one image record of `MB` megabytes (and a few texts).
void BM_HistoryWithBigImage(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        App app;
        {
            ClipboardHistoryStoreData data;
            data.entries.push_back(imageRecord(pngLikeNoise(bytes, 7), 10));
            for (int i = 0; i < 5; ++i)
                data.entries.push_back(textRecord("older text " + std::to_string(i), i));
            if (!writeHistory(app.historyFile(), data)) {
                state.SkipWithError("cannot write the history");
                return;
            }
        }
        writeDefaults(app.defaultsFile(), 0);
        state.counters["fileMB"] = static_cast<double>(fs::file_size(app.historyFile())) / (1 << 20);
        launchCopyAndQuit(state, app);
    }
}
BENCHMARK(BM_HistoryWithBigImage)
    ->ArgName("MB")
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A settings file of a million keys (and an empty history).
void BM_HugeSettingsFile(benchmark::State& state) {
    const auto keys = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        App app;
        writeDefaults(app.defaultsFile(), keys);
        state.counters["fileMB"] = static_cast<double>(fs::file_size(app.defaultsFile())) / (1 << 20);
        launchCopyAndQuit(state, app);
    }
}
BENCHMARK(BM_HugeSettingsFile)
    ->ArgName("keys")
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The store alone on the same settings file: the launch's reading of it, and the first encoding of every
// key that a quit right after the launch waits for (here on the calling thread).
void BM_HugeSettingsFileStore(benchmark::State& state) {
    const auto keys = static_cast<std::size_t>(state.range(0));
    const fs::path folder =
        fs::temp_directory_path() / ("corvane-bench-defaults-" + std::to_string(::getpid()));
    const fs::path file = folder / "defaults.json";
    fs::create_directories(folder);
    writeDefaults(file, keys);
    SimMainLoop loop;
    for (auto _ : state) {
        auto start = Clock::now();
        FileUserDefaults defaults(loop, file);
        state.counters["readS"] = secondsSince(start);
        start = Clock::now();
        defaults.encodeAhead();
        state.counters["firstEncodingS"] = secondsSince(start);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_HugeSettingsFileStore)
    ->ArgName("keys")
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A text of 50 MB copied over a history of 20 screenshots: the time to the file holding it, then a short
// copy after it.
void BM_BigTextOverScreenshots(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        App app;
        {
            ClipboardHistoryStoreData data;
            for (unsigned i = 0; i < 20; ++i)
                data.entries.push_back(imageRecord(bench::desktopScreenshotPNG(i), static_cast<int>(i)));
            if (!writeHistory(app.historyFile(), data)) {
                state.SkipWithError("cannot write the history");
                return;
            }
        }
        writeDefaults(app.defaultsFile(), 0);
        if (app.launch() < 0) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const std::string marker = "END-OF-THE-BIG-TEXT";
        const std::string text = bench::bigText(bytes, marker);
        app.resetPeak();
        const auto copied = Clock::now();
        const double copiedWall =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (!owner().writeString(text)) {
            state.SkipWithError("the clipboard refused the copy");
            return;
        }
        // The file is replaced whole, so its head holding the text's head shows the whole text written.
        if (!app.waitForRecorded(text.substr(0, 40), 120)) {
            state.SkipWithError("the big text was not written");
            return;
        }
        state.counters["bigWrittenS"] = secondsSince(copied);
        // How much of that the capture took (reading the owner's text in pieces) before the history
        // recorded the clip; the rest is the history's debounced write.
        state.counters["bigRecordedS"] = app.newestRecordedAt() - copiedWall;
        state.counters["fileMB"] = static_cast<double>(fs::file_size(app.historyFile())) / (1 << 20);
        const auto next = Clock::now();
        if (!owner().writeString("the copy after the big one")) {
            state.SkipWithError("the clipboard refused the copy");
            return;
        }
        if (!app.waitForRecorded("the copy after the big one", 120)) {
            state.SkipWithError("the next copy was not written");
            return;
        }
        state.counters["nextWrittenS"] = secondsSince(next);
        state.counters["residentMiB"] = app.residentMiB();
        state.counters["peakMiB"] = app.peakResidentMiB();
        state.counters["quitS"] = app.quit();
    }
}
BENCHMARK(BM_BigTextOverScreenshots)
    ->ArgName("MB")
    ->Arg(50)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Waits until `app` has used no processor time for a few looks in a row (its work for the last event is
// done); false after `limit` s.
bool waitUntilIdle(const App& app, double limit) {
    double last = app.runSeconds();
    int quiet = 0;
    return waitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const double now = app.runSeconds();
            quiet = now - last < 0.0005 ? quiet + 1 : 0;
            last = now;
            return quiet >= 3;
        },
        limit);
}

// Ten short copies over a history of 200 clips of which `pictures` are screenshots (spread evenly, about
// 1.1 MB of the file each: 20, 66 and 190 give files of about 20, 70 and 200 MB), read at launch: the
// processor time corvane spends on each copy (its capture, the history's update and the write of the
// whole file), as the median and the largest of the ten, and resident memory after them.
void BM_ShortCopiesOverScreenshotsReadAtLaunch(benchmark::State& state) {
    const auto pictures = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        App app;
        {
            ClipboardHistoryStoreData data;
            for (unsigned i = 0; i < 200; ++i) {
                const int age = 1000 - static_cast<int>(i);
                data.entries.push_back(
                    i * pictures % 200 < pictures
                        ? imageRecord(bench::desktopScreenshotPNG(i), age)
                        : textRecord("an older text clip number " + std::to_string(i), age));
            }
            if (!writeHistory(app.historyFile(), data)) {
                state.SkipWithError("cannot write the history");
                return;
            }
        }
        // The largest history limit: 200 stored clips.
        createPrivateFolders(app.defaultsFile().parent_path());
        writeFileAtomically(app.defaultsFile(),
                            R"({"launchAtLoginPromptShown": {"type": "bool", "value": true},)"
                            R"( "clipboardHistoryLimit": {"type": "integer", "value": 50}})");
        state.counters["fileMB"] = static_cast<double>(fs::file_size(app.historyFile())) / (1 << 20);
        if (app.launch() < 0 || !waitUntilIdle(app, 60)) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        state.counters["launchedMiB"] = app.residentMiB();
        std::vector<double> costs;
        for (int copy = 1; copy <= 10; ++copy) {
            const std::string marker = "short copy " + std::to_string(copy) + " over the screenshots";
            const double before = app.runSeconds();
            if (!owner().writeString(marker)) {
                state.SkipWithError("the test owner could not take the clipboard");
                return;
            }
            if (!app.waitForRecorded(marker, 120) || !waitUntilIdle(app, 60)) {
                state.SkipWithError("a copy was not written");
                return;
            }
            costs.push_back(app.runSeconds() - before);
        }
        std::sort(costs.begin(), costs.end());
        state.counters["copyMedianCpuMs"] = (costs[4] + costs[5]) / 2 * 1000;
        state.counters["copyMaxCpuMs"] = costs.back() * 1000;
        state.counters["residentMiB"] = app.residentMiB();
        // The file written last reads back to the records written before the launch and the copies.
        std::optional<std::string> written = readWholeFile(app.historyFile());
        const auto decoded = written ? decodeHistory(*written) : std::nullopt;
        state.counters["recordsAfter"] = decoded ? static_cast<double>(decoded->entries.size()) : -1;
        state.counters["quitS"] = app.quit();
    }
}
BENCHMARK(BM_ShortCopiesOverScreenshotsReadAtLaunch)
    ->ArgName("pictures")
    ->Arg(20)
    ->Arg(66)
    ->Arg(190)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The history file's write alone after one short copy, on this thread: a history of 200 clips of which
// `pictures` are pictures of about 0.8 MB (as big in the file as the screenshots above, 1.1 MB of Base64
// each), read from the file as at launch. Each iteration records a short text and writes the file; the
// processor time is the process's (the kernel's work for the write included). The history keeps 200 clips,
// so the file's size stays the same from copy to copy.
void BM_HistoryWriteAfterAShortCopy(benchmark::State& state) {
    const auto pictures = static_cast<unsigned>(state.range(0));
    const fs::path folder =
        fs::temp_directory_path() / ("corvane-bench-history-write-" + std::to_string(::getpid()));
    const fs::path file = folder / "clipboard-history.json";
    createPrivateFolders(folder);
    ClipboardHistoryStoreData data;
    for (unsigned i = 0; i < 200; ++i) {
        const int age = 1000 - static_cast<int>(i);
        data.entries.push_back(i * pictures % 200 < pictures
                                   ? imageRecord(pngLikeNoise(800 * 1024, i), age)
                                   : textRecord("an older text clip number " + std::to_string(i), age));
    }
    if (!writeHistory(file, data)) {
        state.SkipWithError("cannot write the history");
        return;
    }
    const HistoryReadResult read = readHistoryFile(file, Date::fromSecondsSince1970(1.8e9));
    if (read.status != HistoryReadResult::Status::loaded) {
        state.SkipWithError("cannot read the history");
        return;
    }
    data.entries = read.entries;
    HistoryFileEncoder encoder;
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.entries.pop_back();
        ++copy;
        data.entries.insert(data.entries.begin(),
                            textRecord("short copy " + std::to_string(copy), 2000 + copy));
        state.ResumeTiming();
        if (!writeHistoryFile(file, encoder.encode(data))) {
            state.SkipWithError("cannot write the history");
            break;
        }
    }
    state.counters["fileMB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_HistoryWriteAfterAShortCopy)
    ->ArgName("pictures")
    ->Arg(20)
    ->Arg(66)
    ->Arg(190)
    ->Iterations(15)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnDisplay("bench_app_history_costs", argc, argv);
}

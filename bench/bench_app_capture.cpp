// The real application under an X server, fed by a clipboard owner in this process: how long a copied
// text of 1, 10 and 100 MB takes to reach the history file and what it costs the application's main
// thread; resident memory after 20 texts of 2 MB and after 20 screenshots (right after, and once the
// text recognition engine was released); a huge 16-bit picture and the text copied after it; processor
// time of a minute at idle with 200 clips. Each case
// starts its own corvane in private folders ($CORVANE_BENCH_APP names another build to run). Needs
// $DISPLAY (scripts/run-benchmarks.sh starts Xvfb).
#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../tests/capture/png_bytes.h"
#include "app_bench_support.h"
#include "base/files.h"
#include "platform/desktop/x11_pasteboard.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::cpuSeconds;
using bench::secondsSince;
using bench::waitFor;

// One corvane in folders of its own, standard error in a log file.
class App {
  public:
    explicit App(const std::string& historyJson = {},
                 const std::vector<std::pair<std::string, std::string>>& environment = {})
        : corvane_("corvane-bench-app") {
        writeFileAtomically(corvane_.root() / "config/corvane/defaults.json",
                            R"({"launchAtLoginPromptShown": {"type": "bool", "value": true}})");
        if (!historyJson.empty()) writeFileAtomically(historyFile(), historyJson);
        launched_ = corvane_.start(environment) &&
                    waitFor(
                        [&] {
                            return readWholeFile(corvane_.errorLog())
                                       .value_or("")
                                       .find("launched, watching the clipboard") != std::string::npos;
                        },
                        60);
    }

    bool launched() const { return launched_; }
    pid_t pid() const { return corvane_.pid(); }
    fs::path historyFile() const { return corvane_.root() / "data/CorvaneMenuBar/clipboard-history.json"; }
    double mainThreadCpu() const {
        const std::string pid = std::to_string(corvane_.pid());
        return cpuSeconds("/proc/" + pid + "/task/" + pid + "/stat");
    }
    double processCpu() const { return bench::processCpuSeconds(corvane_.pid()); }
    double residentMiB() const { return bench::residentMiB(corvane_.pid()); }
    double peakResidentMiB() const { return bench::peakResidentMiB(corvane_.pid()); }
    // Starts a new peak from the present resident size.
    void resetPeak() const { bench::resetPeakResident(corvane_.pid()); }
    std::string log() const { return readWholeFile(corvane_.errorLog()).value_or(""); }
    // SIGTERM, and the seconds until the process ended; nothing when it did not within `limit`.
    std::optional<double> quit(double limit) {
        const auto asked = Clock::now();
        if (!corvane_.stop(limit)) return std::nullopt;
        return secondsSince(asked);
    }

    // Waits until the history file holds `marker` and is at least `bytes` long; false after `limit` s.
    bool waitForWritten(const std::string& marker, std::size_t bytes, double limit) const {
        return waitFor(
            [&] {
                struct stat info {};
                if (::stat(historyFile().c_str(), &info) != 0 ||
                    static_cast<std::size_t>(info.st_size) < bytes)
                    return false;
                return readWholeFile(historyFile()).value_or("").find(marker) != std::string::npos;
            },
            limit);
    }

  private:
    bench::PrivateCorvane corvane_;
    bool launched_ = false;
};

// The clipboard owner of every case: this process.
X11Pasteboard& owner() {
    static X11Pasteboard pasteboard;
    return pasteboard;
}

// Copies `text` and waits until the history file holds `marker` (and is at least `bytes` long); the
// seconds that took go to the counter `counter`. False, with the benchmark skipped and why, when the
// copy was refused or never written.
bool copiedAndWritten(benchmark::State& state, const App& app, const std::string& text,
                      const std::string& marker, std::size_t bytes, double limit, const char* what,
                      const char* counter) {
    const auto copied = Clock::now();
    if (!owner().writeString(text)) {
        state.SkipWithError("the clipboard refused the copy");
        return false;
    }
    if (!app.waitForWritten(marker, bytes, limit)) {
        state.SkipWithError((std::string(what) + " was not written").c_str());
        return false;
    }
    state.counters[counter] = secondsSince(copied);
    return true;
}

// A text of 1, 10, 50 or 100 MB copied, then a short text right after it was written: the time from each
// copy to the history file that holds it (the write comes 0.35 s after the recording), the main
// thread's processor time over both, and resident memory at its peak and once written.
void BM_TextCaptureToWritten(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const std::string marker = "END-OF-" + std::to_string(bytes);
        const std::string text = bench::bigText(bytes, marker);
        app.resetPeak();
        const double cpuBefore = app.mainThreadCpu();
        if (!copiedAndWritten(state, app, text, marker, bytes, 300, "the big text", "writtenS")) return;
        const std::string after = "the copy after the big one";
        if (!copiedAndWritten(state, app, after, after, bytes, 60, "the next copy", "nextWrittenS")) return;
        // The menu refresh that follows a recording is part of what a copy costs.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["mainThreadCpuS"] = app.mainThreadCpu() - cpuBefore;
        state.counters["peakMiB"] = app.peakResidentMiB();
        state.counters["residentMiB"] = app.residentMiB();
    }
}
BENCHMARK(BM_TextCaptureToWritten)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One letter under 1,000,000 combining accents (one grapheme cluster of 2 MB) copied, then a normal copy
// as soon as the first is written: the time from each copy to the history file that holds it (the write
// comes 0.35 s after the recording), and the main thread's processor time over both and the menu
// refreshes after them.
void BM_CombiningMarksClipThenNormalCopy(benchmark::State& state) {
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        std::string marks = "a";
        for (int i = 0; i < 1'000'000; ++i) marks += "\xCC\x81";
        const double cpuBefore = app.mainThreadCpu();
        if (!copiedAndWritten(state, app, marks, "a\xCC\x81\xCC\x81", marks.size(), 120, "the accents",
                              "writtenS"))
            return;
        const std::string after = "the normal copy after the accents";
        if (!copiedAndWritten(state, app, after, after, marks.size(), 120,
                              "the normal copy after the accents", "nextWrittenS"))
            return;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["mainThreadCpuS"] = app.mainThreadCpu() - cpuBefore;
    }
}
BENCHMARK(BM_CombiningMarksClipThenNormalCopy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A full default history of texts: 20 copies of 2 MB, each written before the next.
void BM_ResidentAfterTwentyTwoMBTexts(benchmark::State& state) {
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const double before = app.residentMiB();
        for (int i = 0; i < 20; ++i) {
            const std::string marker = "END-OF-TEXT-" + std::to_string(i) + "-";
            if (!owner().writeString(bench::bigText(2u << 20, marker))) {
                state.SkipWithError("the clipboard refused the copy");
                return;
            }
            if (!app.waitForWritten(marker, 2u << 20, 60)) {
                state.SkipWithError("a text was not written");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["beforeMiB"] = before;
        state.counters["residentMiB"] = app.residentMiB();
        state.counters["peakMiB"] = app.peakResidentMiB();
    }
}
BENCHMARK(BM_ResidentAfterTwentyTwoMBTexts)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 20 screenshots copied one after another (each recognised as text in the background): resident
// memory right after the last is written, and once the recognition engine was released after its
// minute of rest.
void BM_ResidentAfterTwentyScreenshots(benchmark::State& state) {
    std::vector<Bytes> shots;
    for (unsigned i = 0; i < 20; ++i) shots.push_back(bench::desktopScreenshotPNG(i));
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const double before = app.residentMiB();
        for (std::size_t i = 0; i < shots.size(); ++i) {
            if (!owner().writeItems({PasteboardItem{{{PasteboardType::Png, SharedBytes(shots[i])}}}})) {
                state.SkipWithError("the clipboard refused the copy");
                return;
            }
            const std::size_t images = i + 1;
            if (!waitFor(
                    [&] {
                        const std::string file = readWholeFile(app.historyFile()).value_or("");
                        std::size_t n = 0;
                        for (auto at = file.find("\"imagePNGData\""); at != std::string::npos;
                             at = file.find("\"imagePNGData\"", at + 1))
                            ++n;
                        return n >= images;
                    },
                    60)) {
                state.SkipWithError("a screenshot was not written");
                return;
            }
        }
        state.counters["beforeMiB"] = before;
        state.counters["rightAfterMiB"] = app.residentMiB();
        state.counters["peakMiB"] = app.peakResidentMiB();
        std::this_thread::sleep_for(std::chrono::seconds(70));
        state.counters["after70sMiB"] = app.residentMiB();
    }
}
BENCHMARK(BM_ResidentAfterTwentyScreenshots)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A PNG of 7900 × 7900 pixels at 16 bits a channel, all zero (62 megapixels, inside the caps; under
// 500 KB as a file, 500 MB as Qt's reader decodes it), then a text copied a second later: the time from
// the text's copy to the history file that holds it (the write comes 0.35 s after the recording), the
// time from the picture's copy until it is written too, and how far the resident memory rose at its peak
// (the thumbnail and the text recognition of the picture included).
void BM_HugeSixteenBitPictureThenAText(benchmark::State& state) {
    const Bytes png = testing_png::zeroRgba16Png(7900, 7900);
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const double before = app.residentMiB();
        app.resetPeak();
        const auto pictureCopied = Clock::now();
        if (!owner().writeItems({PasteboardItem{{{PasteboardType::Png, SharedBytes(png)}}}})) {
            state.SkipWithError("the clipboard refused the copy");
            return;
        }
        // The pace of the scenario: the picture is read within it.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::string later = "the copy after the huge picture";
        if (!copiedAndWritten(state, app, later, later, 0, 300, "the text", "textWrittenS")) return;
        if (!app.waitForWritten("\"imagePNGData\"", png.size(), 300)) {
            state.SkipWithError("the picture was not written");
            return;
        }
        state.counters["pictureWrittenS"] = secondsSince(pictureCopied);
        // The thumbnail of the menu refresh and the text recognition follow the recording.
        std::this_thread::sleep_for(std::chrono::seconds(20));
        state.counters["peakRiseMiB"] = app.peakResidentMiB() - before;
        state.counters["residentMiB"] = app.residentMiB();
    }
}
BENCHMARK(BM_HugeSixteenBitPictureThenAText)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A picture of 42 to 49 megapixels of noise copied, and the quit asked for as soon as corvane has read
// it, while its check runs: a PNG of 196 MB (its chunks summed, then decoded), or a TIFF or a BMP of 42
// megapixels (converted to PNG, which cannot be stopped). The seconds from SIGTERM to the end of the
// process (the history written included), whether the picture is in the history file afterwards, and
// the peak resident memory over the case.
void BM_QuitWithAPictureInItsCheck(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const char* names[] = {"PNG", "TIFF", "BMP"};
    state.SetLabel(names[kind]);
    Bytes data;
    std::string type = PasteboardType::Png;
    if (kind == 0) {
        data = testing_png::noiseRgbaPng(7000, 7000);
    } else {
        QImage noise(7000, 6000, QImage::Format_RGB32);
        std::uint64_t seed = 88172645463325252ull;
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed ^= seed << 13;
                seed ^= seed >> 7;
                seed ^= seed << 17;
                line[x] = 0xff000000u | quint32(seed & 0xffffff);
            }
        }
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, kind == 1 ? "TIFF" : "BMP");
        data.assign(encoded.begin(), encoded.end());
        type = kind == 1 ? PasteboardType::Tiff : std::string("com.microsoft.bmp");
    }
    if (data.size() < 1000) {
        state.SkipWithError("the picture could not be made");
        return;
    }
    for (auto _ : state) {
        App app({}, {{"CORVANE_DEBUG", "Pasteboard"}});
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const double before = app.residentMiB();
        app.resetPeak();
        if (!owner().writeItems({PasteboardItem{{{type, SharedBytes(data)}}}})) {
            state.SkipWithError("the clipboard refused the copy");
            return;
        }
        if (!waitFor([&] { return app.log().find(": read, a clip") != std::string::npos; }, 120)) {
            state.SkipWithError("the picture was not read");
            return;
        }
        state.counters["peakRiseMiB"] = app.peakResidentMiB() - before;
        const auto quitS = app.quit(120);
        if (!quitS) {
            state.SkipWithError("corvane did not end within 120 s");
            return;
        }
        state.counters["quitS"] = *quitS;
        state.counters["pictureKept"] =
            readWholeFile(app.historyFile()).value_or("").find("\"imagePNGData\"") != std::string::npos;
    }
}
BENCHMARK(BM_QuitWithAPictureInItsCheck)
    ->ArgName("picture")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A history of 200 short clips, restored at launch; after 5 s of rest, the processor time of the next
// minute in which nothing happens.
void BM_IdleMinuteWith200Clips(benchmark::State& state) {
    std::string history = "{\"entries\":[";
    for (int i = 0; i < 200; ++i) {
        if (i) history += ",";
        history += R"({"id":"00000000-0000-4000-8000-)" + std::string(12 - std::to_string(i).size(), '0') +
                   std::to_string(i) + R"(","text":"clip number )" + std::to_string(i) +
                   R"( https://example.com/)" + std::to_string(i) + R"(","autoTags":[],"copiedAt":)" +
                   std::to_string(787061000 + i) + R"(,"pinned":false,"usageCount":0})";
    }
    history += "]}";
    for (auto _ : state) {
        App app(history);
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double before = app.processCpu();
        std::this_thread::sleep_for(std::chrono::seconds(60));
        state.counters["cpuSPerMinute"] = app.processCpu() - before;
    }
}
BENCHMARK(BM_IdleMinuteWith200Clips)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnDisplay("bench_app_capture", argc, argv);
}

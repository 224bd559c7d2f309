// The real application under a private X server (window manager and tray host) started over a history
// that holds screenshots of whole 1920 × 1080 desktops (about 0.75 MB each), written as a Corvane of an
// earlier session writes it (pretty-printed, every "/" of the Base64 escaped): none, 19 or 200 of them (the
// most the history keeps), newest first, with ten short texts below them. Measured for the custom panel
// (the default) and the status menu:
//   - the start to the first menu: from the process's start to the MapNotify of the menu that the
//     open-menu hot key, pressed as soon as the application watches the clipboard, shows;
//   - the start to the history's clips in place (the log says so; a build that loads the history within
//     its launch: the launch's end);
//   - the same with the hot key pressed 1 s after the start;
//   - the main thread's and the whole process's processor time in the first 6 s (the menu opened and
//     closed with Escape among them), and the resident memory then (VmRSS) and at its peak (VmHWM).
// The program runs itself again under scripts/with-xvfb.sh; it skips when Xvfb, matchbox-window-manager or
// trayer is missing. $CORVANE_BENCH_APP names another build to run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_bench_support.h"
#include "base/files.h"
#include "history/history_file.h"

// Last: it brings in Xlib, whose macros must not meet the Qt headers.
#include "menu_observer.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using Observer = bench::MenuObserver;

constexpr double kLimit = 120;
constexpr double kFirstSeconds = 6;

// The screenshots, made once for every case.
const std::vector<SharedBytes>& screenshots(std::size_t count) {
    static std::vector<SharedBytes> made;
    while (made.size() < count)
        made.emplace_back(bench::desktopScreenshotPNG(static_cast<unsigned>(made.size() + 1)));
    return made;
}

std::string historyJson(std::size_t pictures) {
    const auto& pngs = screenshots(pictures);
    ClipboardHistoryStoreData data;
    int age = 0;
    const auto add = [&](PersistedRecentClipboardEntry record) {
        const std::string number = std::to_string(++age);
        record.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-" + std::string(12 - number.size(), '0') + number);
        record.copiedAt = Date::fromSecondsSinceReferenceDate(787000000 - age);
        data.entries.push_back(std::move(record));
    };
    for (std::size_t i = 0; i < pictures; ++i) {
        PersistedRecentClipboardEntry record;
        record.imagePNGData = pngs[i];
        record.autoTags = {"image"};
        add(std::move(record));
    }
    for (int i = 0; i < 10; ++i) {
        PersistedRecentClipboardEntry record;
        record.text = "short clip " + std::to_string(i) + " https://example.com/";
        record.autoTags = {"url"};
        add(std::move(record));
    }
    return encodeHistory(data);
}

// Starts corvane over the history, presses the hot key once it watches the clipboard, at least `askAt`
// seconds after the start, and measures until kFirstSeconds after the start.
void BM_StartWithScreenshots(benchmark::State& state) {
    const auto pictures = static_cast<std::size_t>(state.range(0));
    const bool statusMenu = state.range(1) == 1;
    const double askAt = static_cast<double>(state.range(2)) / 1000;
    state.SetLabel(std::to_string(pictures) + " screenshots, " +
                   (statusMenu ? "status menu" : "custom panel") +
                   (askAt > 0 ? ", asked " + std::to_string(state.range(2)) + " ms after the start" : ""));
    const std::string history = historyJson(pictures);
    for (auto _ : state) {
        bench::PrivateCorvane corvane("corvane-bench-screenshots");
        std::string defaults = R"({"launchAtLoginPromptShown": {"type": "bool", "value": true})";
        if (statusMenu) defaults += R"(, "customMenuEnabled": {"type": "bool", "value": false})";
        writeFileAtomically(corvane.root() / "config/corvane/defaults.json", defaults + "}");
        writeFileAtomically(corvane.root() / "data/CorvaneMenuBar/clipboard-history.json", history);
        Observer observer;
        const auto started = Clock::now();
        if (!observer.connected() || !corvane.start()) {
            state.SkipWithError("corvane did not start");
            return;
        }
        if (!bench::waitFor(
                [&] {
                    return readWholeFile(corvane.errorLog())
                               .value_or("")
                               .find("launched, watching the clipboard") != std::string::npos;
                },
                kLimit)) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const double launched = bench::secondsSince(started);
        state.counters["launchedS"] = launched;
        // Looked for beside the menu's measure, without holding up the hot key. A build that says
        // nothing loaded its history within the launch.
        double historyLoaded = launched;
        std::jthread historyWatch([&] {
            if (bench::waitFor(
                    [&] {
                        return readWholeFile(corvane.errorLog()).value_or("").find("the history is loaded") !=
                               std::string::npos;
                    },
                    kFirstSeconds))
                historyLoaded = bench::secondsSince(started);
        });
        const double wait = askAt - bench::secondsSince(started);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        observer.drain();
        const auto pressed = observer.pressOpenMenuHotKey(640, 400);
        const auto mapped = observer.waitForMenuMap(kLimit);
        if (!mapped) {
            state.SkipWithError("the menu did not show after the open-menu hot key");
            return;
        }
        state.counters["startToMenuS"] = std::chrono::duration<double>(mapped->second - started).count();
        state.counters["pressToMenuMs"] =
            std::chrono::duration<double, std::milli>(mapped->second - pressed).count();
        // Looked at for a moment, as a person would, then closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        observer.pressEscape();
        observer.waitForUnmap(mapped->first, kLimit);
        const double left = kFirstSeconds - bench::secondsSince(started);
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        historyWatch.join();
        state.counters["historyLoadedS"] = historyLoaded;
        state.counters["mainThreadFirst6sS"] = bench::mainThreadRunSeconds(corvane.pid());
        state.counters["processFirst6sS"] = bench::processRunSeconds(corvane.pid());
        state.counters["residentMiB"] = bench::residentMiB(corvane.pid());
        state.counters["peakResidentMiB"] = bench::peakResidentMiB(corvane.pid());
    }
}
BENCHMARK(BM_StartWithScreenshots)
    ->ArgNames({"screenshots", "statusMenu", "askAtMs"})
    ->Args({0, 0, 0})
    ->Args({19, 0, 0})
    ->Args({200, 0, 0})
    ->Args({0, 1, 0})
    ->Args({19, 1, 0})
    ->Args({200, 1, 0})
    ->Args({19, 0, 1000})
    ->Args({19, 1, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnPrivateDisplay("bench_app_screenshots_start", argc, argv);
}

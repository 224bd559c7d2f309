// The real application under a private X server with a window manager and a tray host, a history of 200
// clips (20 of them screenshots) and a limit of 50 clips in the menu: how long a click on the tray icon
// takes to show the custom panel (the default) and the status menu (custom panel off), from the XTest
// press sent to the MapNotify of the menu's window, seen by this process on the root window; the
// application's processor time per opening (open, close with Escape, the work that follows), also with
// a settings file that holds 10,000 recognised image texts (every opening counts in the settings, which
// are written again); and its processor time and wakeups per second while a menu stays open and nothing
// is pressed. The open-menu hot key (Super+Shift+V) with the pointer resting where the panel opens: the
// press to the panel's MapNotify, the processor time and context switches of each opening and how many
// windows it mapped (the panel alone, unless the pointer moves onto a row), also with screenshots of whole
// 1920 × 1080 desktops in the history.
//
// The program runs itself again under scripts/with-xvfb.sh (its own Xvfb, which picks a free display
// number, matchbox and trayer), so it never clicks on the display of the person who runs it. It skips
// when Xvfb, matchbox-window-manager or trayer is missing. $CORVANE_BENCH_APP names another build to run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QRect>
#include <QSize>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_bench_support.h"
#include "base/base64.h"
#include "base/files.h"
#include "base/sha256.h"
#include "corvane_windows.h"

// Last: it brings in Xlib, whose macros must not meet the Qt headers.
#include "menu_observer.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::mainThreadRunSeconds;
using bench::maximum;
using bench::median;
using bench::processCpuSeconds;
using bench::processRunSeconds;
using bench::residentMiB;
using bench::secondsSince;
using bench::waitFor;
using Observer = bench::MenuObserver;

constexpr int kOpenings = 20;
constexpr double kOpenIdleSeconds = 5.0;
// How long the caret of a focused text field blinks without input.
constexpr double kCaretQuietSeconds = 10.0;

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A picture shaped like a screenshot of a window.
Bytes screenshotPNG(unsigned seed) {
    return bench::screenshotPNG(seed, QSize(1024, 640), 1500, QRect(600, 300, 240, 160));
}

// The screenshots of the history below, by position: of a window, or (`desktops`) of a whole 1920 × 1080
// desktop.
const std::vector<std::pair<int, Bytes>>& screenshots(bool desktops = false) {
    const auto make = [](bool whole) {
        std::vector<std::pair<int, Bytes>> all;
        for (int i = 5; i < 200; i += 10)
            all.emplace_back(i, whole ? bench::desktopScreenshotPNG(static_cast<unsigned>(i))
                                      : screenshotPNG(static_cast<unsigned>(i)));
        return all;
    };
    if (desktops) {
        static const std::vector<std::pair<int, Bytes>> images = make(true);
        return images;
    }
    static const std::vector<std::pair<int, Bytes>> images = make(false);
    return images;
}

// 200 clips, newest first; every tenth (the sixth, the sixteenth, …) a screenshot, 20 in all.
const std::string& historyJson(bool desktops = false) {
    const auto make = [](bool desktops) {
        std::string text = R"({"entries": [)";
        for (int i = 0; i < 200; ++i) {
            const std::string number = std::to_string(i + 1);
            const std::string id = "E621E1F8-C36C-495A-93FC-" + std::string(12 - number.size(), '0') + number;
            const std::string copiedAt = std::to_string(787000000 + 200 - i);
            text += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "copiedAt": )" + copiedAt +
                    R"(, "pinned": false, "usageCount": 0, )";
            if (i % 10 == 5)
                text += R"("text": "", "autoTags": ["image"], "imagePNGData": ")" +
                        base64Encode(screenshots(desktops)[static_cast<std::size_t>(i / 10)].second) +
                        R"("})";
            else
                text += R"("text": "clip number )" + number + R"( https://example.com/page/)" + number +
                        R"( and some words after it", "autoTags": []})";
        }
        return text + "]}";
    };
    if (desktops) {
        static const std::string json = make(true);
        return json;
    }
    static const std::string json = make(false);
    return json;
}

// One corvane in folders of its own with the history above; standard error and standard output (the
// "[MenuPerf]" lines) in log files.
class App {
  public:
    // `recognized`: the screenshots' text is known already, as it is once they were copied while this
    // application ran (it recognises a copied image in the background); else the first menu that offers
    // a screenshot's text has it recognised. `storedTexts`: so many more recognised texts of 1,000
    // characters in the settings file, as months of screenshots leave there (they are never removed).
    // `desktops`: the screenshots are of whole 1920 × 1080 desktops instead of windows.
    App(bool customPanel, bool recognized, int storedTexts = 0, bool desktops = false)
        : corvane_("corvane-bench-tray") {
        std::string defaults = R"({"launchAtLoginPromptShown": {"type": "bool", "value": true},
          "clipboardHistoryLimit": {"type": "integer", "value": 50})";
        if (!customPanel) defaults += R"(, "customMenuEnabled": {"type": "bool", "value": false})";
        if (recognized)
            for (const auto& [position, png] : screenshots(desktops))
                defaults += R"(, "imageOCR.image:)" + sha256HexString(png) +
                            R"(": {"type": "string", "value": "Screenshot text )" + std::to_string(position) +
                            R"( with a few words"})";
        for (int i = 0; i < storedTexts; ++i)
            defaults += R"(, "imageOCR.image:)" +
                        sha256HexString(
                            Bytes{static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)}) +
                        R"(": {"type": "string", "value": ")" + std::string(1000, 'x') + R"("})";
        writeFileAtomically(corvane_.root() / "config/corvane/defaults.json", defaults + "}");
        writeFileAtomically(corvane_.root() / "data/CorvaneMenuBar/clipboard-history.json",
                            historyJson(desktops));
        // Up once it watches the clipboard and the tray host shows its icon.
        ready_ = corvane_.start({{"CORVANE_MENU_TIMINGS", "1"}}, timingLog()) &&
                 waitFor(
                     [&] {
                         const std::string log = readWholeFile(errorLog()).value_or("");
                         return log.find("launched, watching the clipboard") != std::string::npos &&
                                log.find("the tray icon is shown") != std::string::npos;
                     },
                     90);
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool ready() const { return ready_; }
    pid_t pid() const { return corvane_.pid(); }
    double cpu() const { return processCpuSeconds(corvane_.pid()); }
    fs::path errorLog() const { return corvane_.errorLog(); }
    fs::path timingLog() const { return corvane_.root() / "menu-timings.log"; }
    std::size_t timingLines(const std::string& label) const {
        return occurrences(readWholeFile(timingLog()).value_or(""), "[MenuPerf] " + label);
    }
    // The milliseconds of every "[MenuPerf] <label>: +<n>ms" line so far.
    std::vector<double> timingValues(const std::string& label) const {
        const std::string log = readWholeFile(timingLog()).value_or("");
        const std::string key = "[MenuPerf] " + label + ": +";
        std::vector<double> values;
        for (auto at = log.find(key); at != std::string::npos; at = log.find(key, at + 1))
            values.push_back(std::atof(log.c_str() + at + key.size()));
        return values;
    }

    // Waits until the process has used no processor time for `quiet` seconds (its clock ticks are 10 ms),
    // at most `limit` seconds; false when it never rests that long.
    bool waitUntilQuiet(double quiet = 0.3, double limit = 5.0) const {
        return bench::waitUntilQuiet([&] { return cpu(); }, quiet, limit, std::chrono::milliseconds(20));
    }

  private:
    bench::PrivateCorvane corvane_;
    bool ready_ = false;
};

// Voluntary and involuntary context switches of every thread the process has now.
double contextSwitches(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atof(line.c_str() + line.find(':') + 1);
    }
    return total;
}

// Timeslices by thread name ("corvane", "Thread (pooled)", …), to tell whose the switches are.
std::map<std::string, double> timeslicesByThreadName(pid_t pid) {
    std::map<std::string, double> byName;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        byName[name] += bench::readSchedstat(task.path() / "schedstat").timeslices;
    }
    return byName;
}

// The tray icon's centre once the tray host shows it on screen (the panel put back when a busy
// machine laid it out past the edge).
std::optional<QPoint> trayIcon() {
    corvane::testing::putTrayHostPanelBack();
    std::optional<QPoint> icon;
    if (!waitFor(
            [&] {
                return (icon = corvane::testing::corvaneTrayIconCentre()).has_value() && icon->x() < 1280;
            },
            20))
        return std::nullopt;
    return icon;
}

// The tray icon to click once the launch's own work (the menu built, images read, the icon theme looked
// up while idle) is done, so that it does not count as the openings'; none, with the benchmark skipped, when
// there is nothing to click.
std::optional<QPoint> iconToClick(benchmark::State& state, App& app, Observer& observer) {
    const auto icon = trayIcon();
    if (!observer.connected() || !icon) {
        state.SkipWithError("no tray icon to click");
        return std::nullopt;
    }
    app.waitUntilQuiet(1.0, 30);
    return icon;
}

// Opens the menu with a click on the tray icon and closes it with Escape, kOpenings times: the click to
// visible in milliseconds (median, max), the processor time of each cycle until the application rests
// again (median, max, mean; the clock ticks of /proc are 10 ms), the same from the threads' schedstat in
// nanoseconds ("run": all threads; "mainThread": the thread that opens and draws the menus; the first
// opening and the median), and the application's own "[MenuPerf] first-paint" figure (median). The first
// opening counts in all of them: it builds what later ones reuse.
void BM_TrayClickToVisible(benchmark::State& state) {
    const bool customPanel = state.range(0) == 1;
    const bool recognized = state.range(1) == 1;
    const int storedTexts = static_cast<int>(state.range(2));
    state.SetLabel(std::string(customPanel ? "custom panel" : "status menu") +
                   (recognized ? "" : ", screenshots' text not yet recognised") +
                   (storedTexts ? ", " + std::to_string(storedTexts) + " more recognised texts stored" : ""));
    for (auto _ : state) {
        App app(customPanel, recognized, storedTexts);
        if (!app.ready()) {
            state.SkipWithError("corvane did not launch with its tray icon shown");
            return;
        }
        Observer observer;
        const auto icon = iconToClick(state, app, observer);
        if (!icon) return;
        std::vector<double> visibleMs, cpuMs, runMs, mainMs;
        for (int i = 0; i < kOpenings; ++i) {
            observer.drain();
            const double cpuBefore = app.cpu();
            const double runBefore = processRunSeconds(app.pid());
            const double mainBefore = mainThreadRunSeconds(app.pid());
            const auto clicked = observer.click(icon->x(), icon->y());
            const auto mapped = observer.waitForMenuMap(10);
            if (!mapped) {
                state.SkipWithError("the menu did not show after a click on the tray icon");
                return;
            }
            visibleMs.push_back(std::chrono::duration<double, std::milli>(mapped->second - clicked).count());
            // The opening's own follow-up work (the refresh after showing, first paint) before Escape.
            app.waitUntilQuiet(0.2, 3);
            const std::size_t closes = app.timingLines("close");
            observer.pressEscape();
            if (!observer.waitForUnmap(mapped->first, 10) ||
                !waitFor([&] { return app.timingLines("close") > closes; }, 10)) {
                state.SkipWithError("Escape did not close the menu");
                return;
            }
            // Escape arms no dismissal window (only a press on the tray icon while the panel is open
            // does), so the next click may come as soon as the closing's work is done.
            app.waitUntilQuiet(0.3, 5);
            cpuMs.push_back((app.cpu() - cpuBefore) * 1000);
            runMs.push_back((processRunSeconds(app.pid()) - runBefore) * 1000);
            mainMs.push_back((mainThreadRunSeconds(app.pid()) - mainBefore) * 1000);
        }
        state.counters["firstVisibleMs"] = visibleMs.front();
        state.counters["firstCpuMs"] = cpuMs.front();
        state.counters["visibleMedianMs"] = median(visibleMs);
        state.counters["visibleMaxMs"] = maximum(visibleMs);
        state.counters["cpuPerOpeningMedianMs"] = median(cpuMs);
        state.counters["cpuPerOpeningMaxMs"] = maximum(cpuMs);
        double sum = 0;
        for (double v : cpuMs) sum += v;
        state.counters["cpuPerOpeningMeanMs"] = sum / static_cast<double>(cpuMs.size());
        state.counters["firstRunMs"] = runMs.front();
        state.counters["runPerOpeningMedianMs"] = median(runMs);
        state.counters["runPerOpeningMaxMs"] = maximum(runMs);
        state.counters["firstMainThreadMs"] = mainMs.front();
        state.counters["mainThreadPerOpeningMedianMs"] = median(mainMs);
        state.counters["firstPaintMedianMs"] = median(app.timingValues("first-paint"));
        state.counters["residentMiB"] = residentMiB(app.pid());
        if (std::getenv("CORVANE_BENCH_VERBOSE") != nullptr) {
            std::fprintf(stderr, "%s visible ms:", customPanel ? "panel" : "status menu");
            for (double v : visibleMs) std::fprintf(stderr, " %.1f", v);
            std::fprintf(stderr, "\n%s cpu ms:", customPanel ? "panel" : "status menu");
            for (double v : cpuMs) std::fprintf(stderr, " %.0f", v);
            std::fprintf(stderr, "\n%s run ms:", customPanel ? "panel" : "status menu");
            for (double v : runMs) std::fprintf(stderr, " %.1f", v);
            std::fprintf(stderr, "\n");
            // The application's own timing lines of the first two openings.
            const std::string log = readWholeFile(app.timingLog()).value_or("");
            std::size_t end = 0;
            for (int closes = 0; closes < 2 && end != std::string::npos; ++closes)
                end = log.find("[MenuPerf] close", end + 1);
            std::fprintf(stderr, "%s\n", log.substr(0, end).c_str());
        }
    }
}
BENCHMARK(BM_TrayClickToVisible)
    ->ArgNames({"customPanel", "recognized", "storedTexts"})
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({1, 1, 10000})
    ->Args({0, 1, 10000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opens the panel with the open-menu hot key, the pointer resting at the screen's centre (the panel of a
// 200-clip history opens over it), and closes it with Escape, kOpenings times: the press to visible (the
// panel's MapNotify) in milliseconds, the processor time of each cycle until the application rests again
// (the ticks of /proc and the threads' schedstat, all threads and the main thread), the context switches
// of all threads, the menu windows each opening mapped, and the resident memory afterwards.
void BM_HotKeyToVisible(benchmark::State& state) {
    const bool desktops = state.range(0) == 1;
    state.SetLabel(std::string("custom panel at the resting pointer") +
                   (desktops ? ", screenshots of 1920 × 1080 desktops" : ""));
    for (auto _ : state) {
        App app(true, true, 0, desktops);
        if (!app.ready()) {
            state.SkipWithError("corvane did not launch with its tray icon shown");
            return;
        }
        Observer observer;
        if (!iconToClick(state, app, observer)) return;
        std::vector<double> visibleMs, cpuMs, runMs, mainMs, switches, windows;
        std::map<std::string, double> slicesByName;
        for (int i = 0; i < kOpenings; ++i) {
            observer.drain();
            const double cpuBefore = app.cpu();
            const double runBefore = processRunSeconds(app.pid());
            const double mainBefore = mainThreadRunSeconds(app.pid());
            const double switchesBefore = contextSwitches(app.pid());
            const auto namesBefore = timeslicesByThreadName(app.pid());
            const auto pressed = observer.pressOpenMenuHotKey(640, 400);
            const auto mapped = observer.waitForMenuMap(10);
            if (!mapped) {
                state.SkipWithError("the panel did not show after the open-menu hot key");
                return;
            }
            visibleMs.push_back(std::chrono::duration<double, std::milli>(mapped->second - pressed).count());
            app.waitUntilQuiet(0.2, 3);
            windows.push_back(1 + observer.menuWindowsMapped());
            const std::size_t closes = app.timingLines("close");
            observer.pressEscape();
            if (!observer.waitForUnmap(mapped->first, 10) ||
                !waitFor([&] { return app.timingLines("close") > closes; }, 10)) {
                state.SkipWithError("Escape did not close the panel");
                return;
            }
            app.waitUntilQuiet(0.3, 5);
            cpuMs.push_back((app.cpu() - cpuBefore) * 1000);
            runMs.push_back((processRunSeconds(app.pid()) - runBefore) * 1000);
            mainMs.push_back((mainThreadRunSeconds(app.pid()) - mainBefore) * 1000);
            switches.push_back(contextSwitches(app.pid()) - switchesBefore);
            // The first opening builds what the others reuse: the names count the others only.
            if (i > 0)
                for (const auto& [name, slices] : timeslicesByThreadName(app.pid()))
                    slicesByName[name] += slices - (namesBefore.count(name) ? namesBefore.at(name) : 0.0);
        }
        state.counters["firstVisibleMs"] = visibleMs.front();
        state.counters["firstRunMs"] = runMs.front();
        state.counters["visibleMedianMs"] = median(visibleMs);
        state.counters["visibleMaxMs"] = maximum(visibleMs);
        state.counters["cpuPerOpeningMedianMs"] = median(cpuMs);
        state.counters["runPerOpeningMedianMs"] = median(runMs);
        state.counters["runPerOpeningMaxMs"] = maximum(runMs);
        state.counters["mainThreadPerOpeningMedianMs"] = median(mainMs);
        state.counters["switchesPerOpeningMedian"] = median(switches);
        state.counters["windowsMappedPerOpeningMedian"] = median(windows);
        state.counters["firstPaintMedianMs"] = median(app.timingValues("first-paint"));
        state.counters["residentMiB"] = residentMiB(app.pid());
        if (std::getenv("CORVANE_BENCH_VERBOSE") != nullptr) {
            std::fprintf(stderr, "hot key visible ms:");
            for (double v : visibleMs) std::fprintf(stderr, " %.1f", v);
            std::fprintf(stderr, "\nhot key run ms:");
            for (double v : runMs) std::fprintf(stderr, " %.1f", v);
            std::fprintf(stderr, "\nhot key switches:");
            for (double v : switches) std::fprintf(stderr, " %.0f", v);
            std::fprintf(stderr, "\nhot key windows mapped:");
            for (double v : windows) std::fprintf(stderr, " %.0f", v);
            std::fprintf(stderr, "\ntimeslices per opening by thread:");
            for (const auto& [name, slices] : slicesByName)
                std::fprintf(stderr, " %s=%.1f", name.c_str(), slices / (kOpenings - 1));
            std::fprintf(stderr, "\n");
        }
    }
}
BENCHMARK(BM_HotKeyToVisible)
    ->ArgName("desktopScreenshots")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The menu opened from the tray icon and left open with nothing pressed: the application's processor
// time per second over kOpenIdleSeconds, from the moment the opening's own work is done (or a second
// after it showed, when it never rests), in per cent of one core: from the ticks of /proc/<pid>/stat
// (one tick over the 5 s is 0.2 %) and from the threads' schedstat (nanoseconds); and how many times a
// second its threads (and its main thread alone) woke up then, and over 5 s more from 11 s after the
// opening, when the search field's caret no longer blinks ("quiet").
void BM_OpenMenuIdleCpu(benchmark::State& state) {
    const bool customPanel = state.range(0) == 1;
    state.SetLabel(customPanel ? "custom panel" : "status menu");
    for (auto _ : state) {
        App app(customPanel, true);
        if (!app.ready()) {
            state.SkipWithError("corvane did not launch with its tray icon shown");
            return;
        }
        Observer observer;
        const auto icon = iconToClick(state, app, observer);
        if (!icon) return;
        observer.drain();
        observer.click(icon->x(), icon->y());
        const auto mapped = observer.waitForMenuMap(10);
        if (!mapped) {
            state.SkipWithError("the menu did not show after a click on the tray icon");
            return;
        }
        const bool rested = app.waitUntilQuiet(0.3, 1.3);
        const double before = app.cpu();
        const double runBefore = processRunSeconds(app.pid());
        const double slicesBefore = bench::processTimeslices(app.pid());
        const double mainSlicesBefore = bench::mainThreadTimeslices(app.pid());
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kOpenIdleSeconds));
        const double seconds = secondsSince(start);
        const double used = app.cpu() - before;
        const double run = processRunSeconds(app.pid()) - runBefore;
        state.counters["openWakeupsPerSecond"] =
            (bench::processTimeslices(app.pid()) - slicesBefore) / seconds;
        state.counters["openMainThreadWakeupsPerSecond"] =
            (bench::mainThreadTimeslices(app.pid()) - mainSlicesBefore) / seconds;
        state.counters["openRunPercentOfCore"] = run / seconds * 100;
        state.counters["openCpuPercentOfCore"] = used / seconds * 100;
        state.counters["openCpuMsPerSecond"] = used / seconds * 1000;
        state.counters["restedAfterOpening"] = rested ? 1 : 0;
        // Once the search field's caret stopped blinking (10 s without input), the menu left open
        // should sleep.
        std::this_thread::sleep_for(std::chrono::duration<double>(
            std::max(0.0, kCaretQuietSeconds + 1 - secondsSince(mapped->second))));
        const double quietSlicesBefore = bench::processTimeslices(app.pid());
        const double quietMainSlicesBefore = bench::mainThreadTimeslices(app.pid());
        const auto quietStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kOpenIdleSeconds));
        const double quietSeconds = secondsSince(quietStart);
        state.counters["quietWakeupsPerSecond"] =
            (bench::processTimeslices(app.pid()) - quietSlicesBefore) / quietSeconds;
        state.counters["quietMainThreadWakeupsPerSecond"] =
            (bench::mainThreadTimeslices(app.pid()) - quietMainSlicesBefore) / quietSeconds;
        state.counters["residentMiB"] = residentMiB(app.pid());
        observer.pressEscape();
        observer.waitForUnmap(mapped->first, 10);
    }
}
BENCHMARK(BM_OpenMenuIdleCpu)
    ->ArgName("customPanel")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnPrivateDisplay("bench_app_tray_menus", argc, argv);
}

// What showing a clip costs when the clip is hostile or big, over the whole application core (simulated
// ports, the status menu in a real QMenu and the custom panel in its real views, offscreen):
//  - a copy of one letter followed by 1,000,000 combining accents (one grapheme cluster of 2 MB), then a
//    normal copy: the main thread's processor time until both are recorded (the CPU column);
//  - one opening of the status menu and of the panel with that clip in a history of short ones;
//  - one opening of the panel over twenty texts of 2 MB, and over twenty pictures of 1 MB, with the
//    context switches of all the process's threads per opening (Qt's thread pool among them: its raster
//    engine fills large areas in parallel) and the resident memory after the openings.
// The CPU column is the main thread's time: the benchmarks run on it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app_core_desk.h"
#include "menu_bench_data.h"
#include "process_memory.h"

namespace corvane {
namespace {

// One letter and `marks` combining acute accents (U+0301, two bytes each).
std::string letterWithMarks(char letter, std::size_t marks) {
    std::string text(1, letter);
    text.reserve(1 + 2 * marks);
    for (std::size_t i = 0; i < marks; ++i) text += "\xCC\x81";
    return text;
}

// Lines of words and numbers, as a big log copied from a terminal.
std::string bigText(std::size_t bytes, int seed) {
    std::string text;
    text.reserve(bytes + 80);
    for (int line = 0; text.size() < bytes; ++line)
        text += "10:41:" + std::to_string(line % 60) + " worker " + std::to_string(seed) +
                " handled request " + std::to_string(line) + " in 12 ms\n";
    text.resize(bytes);
    return text;
}

// Voluntary and involuntary context switches of every thread of this process so far.
double contextSwitches() {
    double total = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stod(line.substr(line.find(':') + 1));
    }
    return total;
}

// A history of `count` short texts of a few kinds.
void copyShortTexts(bench::AppCoreDesk& desk, int count) {
    const char* texts[] = {"https://corvane.example/docs/getting-started?ref=menu", "#ff8800",
                           "git log --oneline --graph --decorate", "jane.doe@example.com"};
    for (int i = 0; i < count; ++i) {
        desk.pasteboard.simulateCopyString(std::string(texts[i % 4]) + " " + std::to_string(i));
        desk.advance(1.0);
    }
}

// Copies the text and lets the application record it.
void copy(bench::AppCoreDesk& desk, const std::string& text) {
    desk.pasteboard.simulateCopyString(text);
    desk.advance(1.0);
}

void BM_CombiningMarksClipThenNormalCopy(benchmark::State& state) {
    bench::AppCoreDesk desk;
    copyShortTexts(desk, 20);
    char letter = 'a';
    for (auto _ : state) {
        copy(desk, letterWithMarks(letter, 1'000'000));
        copy(desk, std::string("a normal copy after it ") + letter);
        letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
    }
    state.counters["clips"] = double(desk.app->capture().history().recentClipboard().size());
}
BENCHMARK(BM_CombiningMarksClipThenNormalCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// customPanel 0: the status menu; 1: the custom panel.
void BM_OpenMenuWithCombiningMarksClip(benchmark::State& state) {
    const bool customPanel = state.range(0) == 1;
    bench::AppCoreDesk desk;
    desk.defaults.set("customMenuEnabled", customPanel);
    copyShortTexts(desk, 20);
    copy(desk, letterWithMarks('a', 1'000'000));
    desk.advance(2.0);
    const auto open = [&] { customPanel ? desk.openCustomPanel() : desk.openStatusMenu(); };
    open();
    for (auto _ : state) open();
}
BENCHMARK(BM_OpenMenuWithCombiningMarksClip)
    ->ArgName("customPanel")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Opens the panel over what `desk` holds once to warm it, then at each iteration, counting the context
// switches of every thread per opening and the resident memory after.
void measurePanelOpenings(benchmark::State& state, bench::AppCoreDesk& desk) {
    desk.advance(2.0);
    desk.openCustomPanel();
    double switches = 0;
    for (auto _ : state) {
        const double before = contextSwitches();
        desk.openCustomPanel();
        switches += contextSwitches() - before;
    }
    state.counters["contextSwitchesPerOpening"] = switches / double(state.iterations());
    state.counters["rssMiB"] = bench::residentMiB();
}

void BM_OpenCustomPanelTwentyBigTexts(benchmark::State& state) {
    bench::AppCoreDesk desk;
    for (int i = 0; i < 20; ++i) copy(desk, bigText(2u << 20, i));
    measurePanelOpenings(state, desk);
}
BENCHMARK(BM_OpenCustomPanelTwentyBigTexts)->Unit(benchmark::kMillisecond);

void BM_OpenCustomPanelTwentyPictures(benchmark::State& state) {
    bench::AppCoreDesk desk;
    for (int i = 0; i < 20; ++i) {
        desk.pasteboard.simulateCopy(
            {PasteboardItem{{{PasteboardType::Png, SharedBytes(bench::noisePng(unsigned(i)))}}}});
        desk.advance(1.0);
    }
    measurePanelOpenings(state, desk);
}
BENCHMARK(BM_OpenCustomPanelTwentyPictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

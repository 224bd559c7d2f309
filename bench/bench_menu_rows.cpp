// The clip and snippet rows of the status menu over a full history of 200 clips (50 of them 1 MB PNG
// screenshots) and a library of 2,000 snippets in 50 groups: titles and images of every clip, before
// any thumbnail exists and again with them, and the snippet lists of the snippet sections and of the
// code and terminal-command folders.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <fstream>
#include <random>
#include <string>

#include "base/text.h"
#include "menu/clip_images.h"
#include "menu/clip_menu_rows.h"
#include "menu/smart_folder_rows.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

#include "menu_bench_data.h"

namespace corvane {
namespace {

using bench::noisePng;

constexpr int kClips = 200;
// Clips with i % 4 == 0 (0, 4, …, 196) are pictures, 50 in all; the other 150 are texts.
constexpr int kImageEvery = 4;  // 50 of the 200 clips

const std::vector<RecentClipboardEntry>& history() {
    // Built once, on the first call, and shared by every benchmark in the process; ids and copy
    // times are fixed from then on.
    static const auto clips = [] {
        std::vector<RecentClipboardEntry> out;
        const char* texts[] = {"https://corvane.example/docs/getting-started?ref=menu", "#ff8800",
                               "git log --oneline --graph --decorate", "Call me at +1 555 0100 tomorrow"};
        for (int i = 0; i < kClips; ++i) {
            RecentClipboardEntry e;
            e.id = Uuid::random();
            e.copiedAt = Date::systemNow();
            e.sourceAppName = "Editor";
            if (i % kImageEvery == 0)
                e.imagePNGData = noisePng(static_cast<unsigned>(i));
            else
                e.text = std::string(texts[i % 4]) + " " + std::to_string(i);
            out.push_back(std::move(e));
        }
        return out;
    }();
    return clips;
}

// 50 groups of 40 snippets, 2,000 in all; per group 4 docker commands (i % 10 == 0), 4 JSON texts
// (i % 10 == 1) and 32 lines of prose, with usage counts cycling 0 to 6 through i % 7.
std::vector<SnippetGroup> library() {
    std::vector<SnippetGroup> groups;
    for (int g = 0; g < 50; ++g) {
        SnippetGroup group = SnippetGroup::make("Group " + std::to_string(g));
        for (int i = 0; i < 40; ++i) {
            std::string text = i % 10 == 0 ? "docker compose up -d service" + std::to_string(i)
                               : i % 10 == 1
                                   ? R"({"key": )" + std::to_string(i) + "}"
                                   : "Kind regards, team " + std::to_string(g) + "." + std::to_string(i);
            Snippet s = Snippet::make("Snippet " + std::to_string(i), text);
            s.usageCount = i % 7;
            group.snippets.push_back(std::move(s));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Hooks for running outside the application: time from the system clock, storage keys from a
// clip's text and image, no folder ever pinned, and auto-tags detected by the shared plugin
// registry.
ClipMenuRows::Hooks hooks() {
    ClipMenuRows::Hooks h;
    h.now = [] { return Date::systemNow(); };
    h.storageKey = [](const RecentClipboardEntry& e) { return storageKeyFor(e.text, e.imagePNGData); };
    h.isFolderPinned = [](SmartFolderKind, const RecentClipboardEntry&) { return false; };
    h.detectAutoTags = [](const std::string& text) {
        const auto t = trimmed(text);
        // Text that is empty after trimming gets an empty tag set without running detection.
        if (t.empty()) return AutoTagSet{};
        return SmartPluginRegistry::shared().detectTags(t, SmartDetectionUtilities::forText(t));
    };
    return h;
}

// VmRSS is given in kB, so dividing by 1024 gives MB; a line "VmRSS:   123456 kB" yields 120.56,
// as stod skips the leading spaces and stops at " kB". Without that line, or that file, the result
// is 0.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Every one of the 200 clips gets its title and its unpinned image; DoNotOptimize keeps both
// results from being dropped.
void titlesAndImages(ClipMenuRows& rows, ClipImages& images) {
    for (const auto& clip : history()) {
        benchmark::DoNotOptimize(rows.menuTitle(clip));
        benchmark::DoNotOptimize(images.menuImage(clip, PinBadge::unpinned));
    }
}

void BM_TitlesAndImagesFirstPass(benchmark::State& state) {
    SimUserDefaults defaults;
    SimWorkspace workspace;
    ClipMenuRows rows(defaults, SmartPluginRegistry::shared(), hooks());
    // Builds the 200 clips and their 50 PNGs here, so that work is not timed in the first
    // iteration.
    history();
    for (auto _ : state) {
        // A new ClipImages per iteration, so each pass starts again from the PNGs instead of
        // reusing the previous pass's images.
        ClipImages images(workspace);  // no thumbnail yet
        titlesAndImages(rows, images);
    }
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_TitlesAndImagesFirstPass)->Unit(benchmark::kMillisecond);

void BM_TitlesAndImagesWithThumbnails(benchmark::State& state) {
    SimUserDefaults defaults;
    SimWorkspace workspace;
    ClipMenuRows rows(defaults, SmartPluginRegistry::shared(), hooks());
    ClipImages images(workspace);
    // One untimed pass makes the thumbnails that the timed passes then find in `images`.
    titlesAndImages(rows, images);
    for (auto _ : state) titlesAndImages(rows, images);
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_TitlesAndImagesWithThumbnails)->Unit(benchmark::kMillisecond);

void BM_MenuOrderedSnippets(benchmark::State& state) {
    SimUserDefaults defaults;
    // Set before `rows` is made from these defaults, so the timed ordering runs with smart sorting
    // on.
    defaults.set("smartSortingEnabled", true);
    ClipMenuRows rows(defaults, SmartPluginRegistry::shared(), hooks());
    // The library is built once, outside the timed loop; each iteration orders all 50 groups.
    const auto groups = library();
    for (auto _ : state)
        for (const auto& group : groups) benchmark::DoNotOptimize(rows.menuOrderedSnippets(group.snippets));
}
BENCHMARK(BM_MenuOrderedSnippets)->Unit(benchmark::kMillisecond);

void BM_SmartFolderSnippetCandidates(benchmark::State& state) {
    SimUserDefaults defaults;
    ClipMenuRows rows(defaults, SmartPluginRegistry::shared(), hooks());
    SmartFolderRows folders(rows);
    const auto groups = library();
    for (auto _ : state) {
        // Each iteration asks for both the code and the terminal-command candidates over all 2,000
        // snippets, with an empty second argument.
        benchmark::DoNotOptimize(folders.smartFolderSnippetCandidates(SmartFolderKind::code, {}, groups));
        benchmark::DoNotOptimize(
            folders.smartFolderSnippetCandidates(SmartFolderKind::terminalCommands, {}, groups));
    }
}
BENCHMARK(BM_SmartFolderSnippetCandidates)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

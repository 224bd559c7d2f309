// The analysis behind a clip's context rows, computed and cached, and building the rows themselves.
// Targets: a typical clip analysed well under a millisecond, a 100 KB text within a frame (16 ms), a
// cached lookup and a full set of rows in microseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "actions/context_action_rows.h"
#include "actions/text_analysis_cache.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// About 200 characters, as a copied chat line with a link tends to be.
const std::string kTypical =
    "Deploy notes for ABC-142: see https://ci.example.com/builds/981?branch=main&run=3 and ping "
    "+1 415 555 0100 if the job at com.example.deploy fails again; PR 77 has the fix for it.";

std::string largeText() {
    std::string text;
    while (text.size() < 100 * 1024)
        text += "Line of ordinary prose with a few words, numbers like 12 and 2024, and punctuation. ";
    return text + kTypical;
}

// Every group at once: issue, command-free link with queries, pull request, phone, dotted name, card.
const std::string kEveryGroup = kTypical + " card 4111 1111 1111 1111";

void BM_SnapshotTypical(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(computeTextAnalysisSnapshot(kTypical));
}
BENCHMARK(BM_SnapshotTypical)->Unit(benchmark::kMicrosecond);

void BM_Snapshot100KB(benchmark::State& state) {
    const std::string text = largeText();
    for (auto _ : state) benchmark::DoNotOptimize(computeTextAnalysisSnapshot(text));
}
BENCHMARK(BM_Snapshot100KB)->Unit(benchmark::kMillisecond);

void BM_SnapshotCached(benchmark::State& state) {
    TextAnalysisCache cache;
    cache.textAnalysisSnapshot(kTypical);
    for (auto _ : state) benchmark::DoNotOptimize(&cache.textAnalysisSnapshot(kTypical));
}
BENCHMARK(BM_SnapshotCached)->Unit(benchmark::kMicrosecond);

void BM_AppendContextActionsCached(benchmark::State& state) {
    SimUserDefaults defaults;
    SimApplication application;
    TrackerBaseURLs bases(defaults, application, [] {});
    bases.saveTicketTrackerBaseURLs({"https://jira.example.com"});
    bases.savePullRequestBaseURLs({"https://github.com/acme/app"});
    TextAnalysisCache cache;
    ContextActionRows rows(cache, bases, {[] { return true; }, nullptr});
    const ContextActionSelectors selectors = kRecentClipContextActions;
    cache.textAnalysisSnapshot(kEveryGroup);
    for (auto _ : state) {
        auto menu = Menu::make();
        benchmark::DoNotOptimize(rows.appendContextActions(kEveryGroup, "ID", *menu, selectors));
    }
}
BENCHMARK(BM_AppendContextActionsCached)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

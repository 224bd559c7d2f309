// Usage counting on its hot paths: one recorded capture into a long-used snapshot (every capture, paste
// and menu opening pays this), and the review prompt's usage total and message over a large library (run
// 0.15 s after every paste).
#include <benchmark/benchmark.h>

#include "achievements/achievement_store.h"
#include "achievements/review_prompt.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_review_requester.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

// Builds a snapshot of ten years of daily use (3650 day keys, 500 source applications, every
// achievement unlocked, 600,000 clips), stores its encoding under the store's key, then times one
// recorded capture on top of it per iteration.
void BM_RecordCaptureIntoALongUsedSnapshot(benchmark::State& state) {
    SimMainLoop loop;
    LoopNotificationCenter center(loop);
    SimUserDefaults defaults;
    CorvaneAchievementSnapshot s;
    DayKeyCalendar calendar("en_US", "UTC");
    // One day key per day going back from the loop's current time.
    for (int day = 0; day < 3650; ++day)
        s.activeDayKeys.insert(calendar.dayKey(loop.now().adding(-86400.0 * day)));
    for (int app = 0; app < 500; ++app)
        s.sourceBundleIDs.insert("org.example.application-" + std::to_string(app));
    for (const auto& d : CorvaneAchievementDefinition::all()) s.unlockedAt[d.id] = loop.now();
    s.clipsCaptured = 600000;
    // Dereferenced unchecked: the benchmark relies on the encoding succeeding.
    const auto encoded = *s.encoded();
    // Written before the store below is made over the same defaults, so it starts from this
    // long-used snapshot rather than an empty one.
    defaults.set(CorvaneAchievementStore::defaultsKey(), Bytes(encoded.begin(), encoded.end()));
    CorvaneAchievementStore store(defaults, center, loop, std::move(calendar));
    // Application 7 is already among the 500 inserted above.
    for (auto _ : state) store.recordCapture(120, std::string("org.example.application-7"));
    // The size of what the store left under its key after the last recorded capture.
    state.counters["bytes_written"] =
        static_cast<double>(defaults.optionalData(CorvaneAchievementStore::defaultsKey())->size());
}
BENCHMARK(BM_RecordCaptureIntoALongUsedSnapshot)->Unit(benchmark::kMicrosecond);

void BM_ReviewPromptTotalAndMessage(benchmark::State& state) {
    SimMainLoop loop;
    SimUserDefaults defaults;
    SimAlerts alerts;
    SimApplication application;
    SimReviewRequester requester;
    std::vector<std::int64_t> clips;
    // 200 clip usage counts cycling 0 to 6.
    for (int i = 0; i < 200; ++i) clips.push_back(i % 7);
    // Stays empty, so every snippet counted comes from the 50 groups of 40 (2,000 snippets).
    std::vector<Snippet> roots;
    std::vector<SnippetGroup> groups;
    for (int g = 0; g < 50; ++g) {
        std::vector<Snippet> snippets;
        for (int i = 0; i < 40; ++i) {
            Snippet snippet = Snippet::make("Snippet " + std::to_string(g) + "-" + std::to_string(i), "text");
            // Usage counts cycle 0 to 12 across the 2,000 snippets.
            snippet.usageCount = (g * 40 + i) % 13;
            snippets.push_back(std::move(snippet));
        }
        groups.push_back(SnippetGroup::make("Group " + std::to_string(g), std::move(snippets)));
    }
    // The sources capture clips, roots and groups by reference; they are locals declared before
    // prompt, so they outlive it.
    ReviewPrompt prompt(
        ReviewPrompt::Ports{loop, defaults, alerts, application, requester},
        ReviewPrompt::Sources{.clipUsageCounts = [&] { return clips; },
                              .rootSnippets = [&]() -> const std::vector<Snippet>& { return roots; },
                              .groups = [&]() -> const std::vector<SnippetGroup>& { return groups; },
                              .isPasteInFlight = nullptr,
                              .whenPasteSettled = nullptr,
                              .whenPasteTaken = nullptr},
        "en_US");
    for (auto _ : state) {
        benchmark::DoNotOptimize(prompt.totalUsageCount());
        benchmark::DoNotOptimize(prompt.reviewPromptMessage());
    }
}
BENCHMARK(BM_ReviewPromptTotalAndMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

// Loading and saving a snippet library of 2,000 snippets in 50 groups, and what one recorded use costs
// (every change rewrites the whole file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "base/files.h"
#include "snippets/snippet_store.h"
#include "snippets/snippet_text_rules.h"

namespace corvane {
namespace {

// 50 groups of 40 give the 2,000-snippet library.
constexpr int kGroups = 50;
constexpr int kSnippetsPerGroup = 40;

// Appends 50-byte lines until the text is at least 160 bytes. Example: "Snippet 0.0 — " is 16
// bytes, and three lines bring it to 166.
std::string snippetText(int group, int index) {
    std::string text = "Snippet " + std::to_string(group) + "." + std::to_string(index) + " \u2014 ";
    while (text.size() < 160) text += "regards, caf\u00E9 notes / lorem ipsum dolor sit amet\n";
    return text;
}

StoreData makeLibrary() {
    StoreData library;
    for (int g = 0; g < kGroups; ++g) {
        SnippetGroup group = SnippetGroup::make("Group " + std::to_string(g));
        for (int i = 0; i < kSnippetsPerGroup; ++i) {
            const std::string text = snippetText(g, i);
            Snippet snippet = Snippet::make(defaultSnippetTitle(text), text);
            // Usage counts run from 0 to 39 within each group, so they are not all equal.
            snippet.usageCount = i;
            // Only the first ten snippets of each group get a one-digit shortcut ('0' to '9'), so
            // 500 shortcuts in all, with each digit repeated across groups.
            if (i < 10)
                snippet.customShortcut =
                    SnippetShortcut{std::string(1, static_cast<char>('0' + i)), 0x100000};
            group.snippets.push_back(std::move(snippet));
        }
        library.groups.push_back(std::move(group));
    }
    return library;
}

struct Fixture {
    Fixture() {
        folder =
            std::filesystem::temp_directory_path() / ("corvane-bench-snippets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The library is encoded and written once per fixture; every load reads that same file.
        writeFileAtomically(file(), encodeStoreData(makeLibrary()));
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    std::filesystem::path file() const { return folder / kSnippetsFileName; }

    std::filesystem::path folder;
};

const Date kNow = Date::fromSecondsSince1970(1'800'000'000);

void BM_LoadLibrary(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Each iteration constructs a new store, so the timing covers reading and decoding the
        // whole file.
        SnippetStore store(f.file(), kNow);
        benchmark::DoNotOptimize(store.groups().size());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(f.file()));
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

void BM_SaveLibrary(benchmark::State& state) {
    Fixture f;
    SnippetStore store(f.file(), kNow);
    // Each save writes the full library again, even with nothing changed.
    for (auto _ : state) benchmark::DoNotOptimize(store.save());
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

void BM_RecordGroupSnippetUse(benchmark::State& state) {
    Fixture f;
    SnippetStore store(f.file(), kNow);
    // The last snippet of the last group is used; its IDs are copied once, so every iteration
    // records a use of the same snippet.
    const SnippetGroup& last = store.groups().back();
    const Uuid groupID = last.id;
    const Uuid snippetID = last.snippets.back().id;
    for (auto _ : state) benchmark::DoNotOptimize(store.recordGroupSnippetUse(groupID, snippetID));
}
BENCHMARK(BM_RecordGroupSnippetUse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

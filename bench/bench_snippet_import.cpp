// Importing snippet archives of many groups, of one group name repeated, of many root snippets and of one
// very large snippet into an empty library: the whole import (decode, merge, write), and the part of it
// that the settings page leaves on the main thread (the snapshot and taking the merged library). Goal:
// a 50,000-group archive (about 10 MB) in under 1 s, with the main thread's part a small fraction.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "base/files.h"
#include "snippets/snippet_archive.h"
#include "snippets/snippet_store.h"

namespace corvane {
namespace {

const Date kNow = Date::fromSecondsSince1970(1'800'000'000);

Snippet snippetOf(std::string text) {
    return Snippet::make("Title of " + text.substr(0, 40), std::move(text));
}

// About 210 bytes of archive per group, as the archives that froze the import.
std::string manyGroups(int count, bool oneName) {
    SnippetArchive archive;
    archive.groups.reserve(count);
    for (int i = 0; i < count; ++i) {
        // One name in changing letter case: every group after the first merges into it.
        std::string name = oneName ? (i % 2 ? "Support replies" : "SUPPORT REPLIES")
                                   : "Group " + std::to_string(i) + " caf\u00E9";
        archive.groups.push_back(
            SnippetGroup::make(std::move(name), {snippetOf("text " + std::to_string(i))}));
    }
    return encodeSnippetArchive(archive);
}

std::string manyRootSnippets(int count) {
    SnippetArchive archive;
    for (int i = 0; i < count; ++i) archive.rootSnippets.push_back(snippetOf("root " + std::to_string(i)));
    return encodeSnippetArchive(archive);
}

std::string oneLargeSnippet(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "lorem ipsum dolor sit amet, caf\u00E9 notes\n";
    SnippetArchive archive;
    archive.rootSnippets.push_back(snippetOf(std::move(text)));
    return encodeSnippetArchive(archive);
}

struct Folder {
    Folder() {
        path =
            std::filesystem::temp_directory_path() / ("corvane-bench-import-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path file() const { return path / kSnippetsFileName; }
    std::filesystem::path path;
};

// The whole import into an empty library, as one call on one thread.
void importInto(benchmark::State& state, const std::string& archive) {
    Folder folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder.file());
        SnippetStore store(folder.file(), kNow);
        state.ResumeTiming();
        const SnippetImportSummary summary = store.importArchive(archive);
        benchmark::DoNotOptimize(summary.snippetCount);
    }
    state.counters["archiveMB"] = static_cast<double>(archive.size()) / 1e6;
}

void BM_ImportManyGroups(benchmark::State& state) {
    importInto(state, manyGroups(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_ImportManyGroups)->Arg(2'500)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_ImportOneGroupNameRepeated(benchmark::State& state) {
    importInto(state, manyGroups(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_ImportOneGroupNameRepeated)->Arg(20'000)->Unit(benchmark::kMillisecond);

void BM_ImportManyRootSnippets(benchmark::State& state) {
    importInto(state, manyRootSnippets(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ImportManyRootSnippets)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ImportOneLargeSnippet(benchmark::State& state) {
    importInto(state, oneLargeSnippet(static_cast<std::size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_ImportOneLargeSnippet)->Arg(15)->Unit(benchmark::kMillisecond);

// What the main thread does of a 50,000-group import when the page merges it on its queue: the
// snapshot of the library before, and taking the prepared library (writing its bytes) after. Into an
// empty library, and into one that holds those 50,000 groups already.
void BM_ImportMainThreadPart(benchmark::State& state) {
    const std::string archive = manyGroups(50'000, false);
    const StoreData incoming = SnippetStore::decodeImport(archive, false);
    Folder folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(folder.file());
        SnippetStore store(folder.file(), kNow);
        if (state.range(0) != 0) store.importDecoded(incoming, false);
        state.ResumeTiming();
        SnippetStore::LibrarySnapshot snapshot = store.snapshot();
        state.PauseTiming();
        SnippetStore::PreparedImport prepared =
            SnippetStore::prepareImport(std::move(snapshot), incoming, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.adoptImport(prepared));
    }
}
BENCHMARK(BM_ImportMainThreadPart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

// The snippet page of the settings window: one publish of the view model with the page redrawing a
// shown list of 2,000 snippets, the first build of the page, importing a 16 MiB library archive of
// about 40,000 snippets into a library of 2,000, and exporting a library of 2,000 snippets in 50 groups.
// Qt runs offscreen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>

#include "base/files.h"
#include "idle_recorder.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_file_dialogs.h"
#include "platform/sim/sim_user_defaults.h"
#include "settings/settings_view_model.h"
#include "snippets/snippet_store.h"
#include "snippetsettings/views/snippet_section_page_view.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// An update provider that reports auto-updates as neither configurable nor enabled, and whose
// setter, start and check calls do nothing, so the view model built below has no update work to
// run during timing.
class NoUpdates : public UpdateProvider {
  public:
    bool canConfigureAutoUpdates() const override { return false; }
    bool autoUpdateEnabled() const override { return false; }
    void setAutoUpdateEnabled(bool) override {}
    void start() override {}
    void checkForUpdatesNow() override {}
};

// Appends a fixed 50-byte line until the text reaches at least length bytes, so it overshoots by
// under one line. Example: prefix "Snippet", index 7 gives a 14-byte head (the dash is 3 bytes in
// UTF-8), then six lines, 314 bytes in all.
std::string text(const std::string& prefix, int index, std::size_t length = 300) {
    std::string out = prefix + " " + std::to_string(index) + " \u2014 ";
    while (out.size() < length) out += "regards, caf\u00e9 notes / lorem ipsum dolor sit amet\n";
    return out;
}

// 2,000 snippets: all in the root list, or 40 in each of 50 groups.
StoreData library(bool inGroups, const std::string& prefix = "Snippet") {
    StoreData data;
    // Root-only form: 2,000 snippets with distinct titles, returned before any group is made.
    if (!inGroups) {
        for (int i = 0; i < 2000; ++i)
            data.rootSnippets.push_back(Snippet::make("Title " + std::to_string(i), text(prefix, i)));
        return data;
    }
    for (int g = 0; g < 50; ++g) {
        SnippetGroup group = SnippetGroup::make("Group " + std::to_string(g));
        // Every grouped snippet is titled "T"; the index g * 40 + i runs from 0 to 1999 across all
        // groups, so each text still differs.
        for (int i = 0; i < 40; ++i) group.snippets.push_back(Snippet::make("T", text(prefix, g * 40 + i)));
        data.groups.push_back(std::move(group));
    }
    return data;
}

// Builds a library on disk and a view model over it. Members are initialized in declaration order,
// so the folder path and defaults exist before the constructor body and before support, which
// takes defaults.
struct PageBench {
    fs::path folder =
        fs::temp_directory_path() / ("corvane-bench-snippet-page-" + std::to_string(::getpid()));
    SimUserDefaults defaults;
    SimApplication application;
    SupportPreferences support{defaults};
    SimFileDialogs dialogs;
    std::shared_ptr<SnippetStore> store;
    std::shared_ptr<SettingsViewModel> viewModel;

    explicit PageBench(const StoreData& data) {
        // Clears anything already at this path before the library file is written into it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The library is written to disk first so the store loads it from the file like a real
        // library.
        writeFileAtomically(folder / kSnippetsFileName, encodeStoreData(data));
        store = std::make_shared<SnippetStore>(folder / kSnippetsFileName, Date::fromSecondsSince1970(0));
        // The view model starts at the root settings page with an empty callback and no
        // snippet-created recorder.
        viewModel = std::make_shared<SettingsViewModel>(
            store, SettingsSelection::of(SettingsPageKind::root), std::make_shared<NoUpdates>(), [] {},
            SettingsViewModel::Services{
                .supportPreferences = support, .application = application, .recordSnippetCreated = nullptr});
    }
    // Removing the folder also removes export.json, which the export benchmark writes inside it.
    ~PageBench() { fs::remove_all(folder); }
    // Each call builds a new page over the shared view model, with its own idle recorder and the
    // bench's simulated dialogs; the fixed 640×800 size keeps layout work the same across runs.
    std::unique_ptr<SnippetSectionPageView> page() {
        SettingsPageContext context{.viewModel = viewModel,
                                    .root = nullptr,
                                    .theme = AppThemePreset::coffee,
                                    .heroIconSet = HeroIconSetOption::classic,
                                    .assets = nullptr};
        auto view =
            std::make_unique<SnippetSectionPageView>(context, std::make_shared<bench::IdleRecorder>(),
                                                     SnippetSectionPageView::Transfers{.dialogs = &dialogs});
        view->resize(640, 800);
        return view;
    }
};

// The page is shown and pending events are processed before timing, so the loop measures only
// reloadSnippets with the page already built.
void BM_PublishWithPageShowing2000Snippets(benchmark::State& state) {
    PageBench bench(library(false));
    auto view = bench.page();
    view->show();
    QApplication::processEvents();
    for (auto _ : state) bench.viewModel->reloadSnippets();
}
BENCHMARK(BM_PublishWithPageShowing2000Snippets)->Unit(benchmark::kMillisecond);

// Each iteration times building, showing and laying out a new page; the view is destroyed at the
// end of the iteration, inside the timed region.
void BM_FirstBuildOfThePage(benchmark::State& state) {
    PageBench bench(library(false));
    for (auto _ : state) {
        auto view = bench.page();
        view->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.get());
    }
}
BENCHMARK(BM_FirstBuildOfThePage)->Unit(benchmark::kMillisecond);

void BM_Import16MiBArchiveInto2000(benchmark::State& state) {
    // About 40,000 snippets of about 400 bytes each, as one library archive.
    SnippetArchive archive;
    // The loop stops on the snippet count, so the group holds exactly 40,000 snippets of at least
    // 200 bytes of text.
    SnippetGroup group = SnippetGroup::make("Imported");
    // Texts sized so that the archive stays just within the import limit.
    for (int i = 0; group.snippets.size() < 40000; ++i)
        group.snippets.push_back(Snippet::make("T", text("Imported", i, 200)));
    archive.groups.push_back(std::move(group));
    const std::string bytes = encodeSnippetArchive(archive);
    const fs::path file =
        fs::temp_directory_path() / ("corvane-bench-archive-" + std::to_string(::getpid()) + ".json");
    // Written once outside the loop; every iteration imports the same file.
    writeFileAtomically(file, bytes);
    state.counters["archiveMiB"] = static_cast<double>(bytes.size()) / (1024 * 1024);
    for (auto _ : state) {
        // Setup is untimed: a new 2,000-snippet library in 50 groups, a model with no post or
        // background port, the page marked as shown, and the file queued as the dialog's answer.
        state.PauseTiming();
        auto bench = std::make_unique<PageBench>(library(true));
        auto model = SnippetPageModel::make(
            bench->viewModel, AppThemePreset::system, std::make_shared<bench::IdleRecorder>(),
            SnippetPageModel::Ports{
                .post = nullptr, .dialogs = &bench->dialogs, .locale = "en_US", .background = nullptr});
        model->pageDidAppear();
        bench->dialogs.answer(file);
        state.ResumeTiming();
        // Only this call is timed.
        model->importLibraryFromPanel();
        state.PauseTiming();
        // Counts as failed when no alert was raised or the alert is the transfer-failed one.
        const bool failed =
            !model->transferAlert() || model->transferAlert()->id == TransferAlert::transferFailed().id;
        // The model goes first, since it holds a pointer to the bench's dialogs.
        model.reset();
        bench.reset();
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("import failed");
            // Stops after reporting, so no further iterations run on a broken import.
            break;
        }
    }
    fs::remove(file);
}
// Fixed at three iterations, as each one rebuilds a whole library and imports 16 MiB.
BENCHMARK(BM_Import16MiBArchiveInto2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportLibraryOf2000In50Groups(benchmark::State& state) {
    PageBench bench(library(true));
    auto model = SnippetPageModel::make(
        bench.viewModel, AppThemePreset::system, std::make_shared<bench::IdleRecorder>(),
        SnippetPageModel::Ports{
            .post = nullptr, .dialogs = &bench.dialogs, .locale = "en_US", .background = nullptr});
    const fs::path file = bench.folder / "export.json";
    for (auto _ : state) {
        // The answer is queued anew each iteration, and every export overwrites the same file.
        bench.dialogs.answer(file);
        model->exportLibraryToPanel();
    }
    // Any alert left after the loop is reported as a failure.
    if (model->transferAlert()) state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportLibraryOf2000In50Groups)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    // Offscreen is set only when no platform was chosen, and before QApplication, which picks the
    // platform when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before any benchmark builds widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

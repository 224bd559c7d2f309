// The settings window on Qt's offscreen platform over a library of 2,000 snippets in 50 groups, a history
// of 200 clips held in memory (50 of them 1 MB PNG pictures) and all 17 smart folders on:
// presentSettingsWindow from the request to the first painted frame of the General page, at the first
// showing (the controller and window made) and at a later one; and a walk through all eleven sidebar
// entries, each page built and painted. The resident memory after the walk is reported as a counter.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/settings_page_registry.h"
#include "base/files.h"
#include "clips/clip_model.h"
#include "platform/sim/sim_main_loop.h"
#include "recording_settings_delegate.h"
#include "settings/settings_opener.h"
#include "settings/settings_sidebar.h"
#include "settings/settings_window_controller.h"
#include "settings/views/qt_settings_window.h"
#include "settings/views/settings_root_content_view.h"
#include "settings_test_support.h"
#include "snippets/store_data.h"

#include "menu_bench_data.h"

namespace corvane {
namespace {

struct World : testing::SettingsFixture {
    SettingsPageRegistry registry;
    SimMainLoop loop;
    std::vector<RecentClipboardEntry> history;
    std::shared_ptr<QtSettingsWindow> lastWindow;

    World() {
        StoreData data;
        for (int g = 0; g < 50; ++g) {
            SnippetGroup group = SnippetGroup::make("Group " + std::to_string(g));
            for (int i = 0; i < 40; ++i)
                group.snippets.push_back(
                    Snippet::make("Snippet " + std::to_string(i),
                                  "Kind regards, team " + std::to_string(g) + "." + std::to_string(i)));
            data.groups.push_back(std::move(group));
        }
        writeFileAtomically(store->fileURL(), encodeStoreData(data));
        store = std::make_shared<SnippetStore>(store->fileURL(), Date::systemNow());
        controller = SettingsRootController::make(
            delegate, store, updates,
            SettingsRootController::Ports{defaults, alerts, application, supportPreferences}, [] {});
        for (auto kind : kAllSmartFolderKinds) smartFolderEnabledPreference(kind).write(defaults, true);
        for (int i = 0; i < 200; ++i) {
            RecentClipboardEntry entry;
            entry.id = Uuid::random();
            if (i % 4 == 0)
                entry.imagePNGData = bench::noisePng(static_cast<unsigned>(i));
            else
                entry.text = "Clip number " + std::to_string(i);
            history.push_back(std::move(entry));
        }
        registerSettingsPages(registry, SettingsPageDependencies{});
    }

    SettingsOpener makeOpener() {
        return SettingsOpener(loop, nullptr, [this]() -> std::shared_ptr<SettingsController> {
            lastWindow = std::make_shared<QtSettingsWindow>(registry, nullptr, nullptr);
            return SettingsWindowController::make(controller, lastWindow, application);
        });
    }

    // Paints the shown window now, as its first frame.
    void paint() {
        QApplication::processEvents();
        lastWindow->window()->repaint();
    }
};

World& world() {
    static World* instance = new World;
    return *instance;
}

const SettingsSelection kGeneral = SettingsSelection::of(SettingsPageKind::general);

void BM_PresentFirstShowing(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        SettingsOpener opener = w.makeOpener();
        opener.presentSettingsWindow(kGeneral);
        w.paint();
        state.PauseTiming();
        w.lastWindow->window()->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PresentFirstShowing)->Unit(benchmark::kMillisecond);

void BM_PresentLaterShowing(benchmark::State& state) {
    World& w = world();
    SettingsOpener opener = w.makeOpener();
    opener.presentSettingsWindow(kGeneral);
    w.paint();
    for (auto _ : state) {
        state.PauseTiming();
        w.lastWindow->window()->close();
        QApplication::processEvents();
        state.ResumeTiming();
        opener.presentSettingsWindow(kGeneral);
        w.paint();
    }
}
BENCHMARK(BM_PresentLaterShowing)->Unit(benchmark::kMillisecond);

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One page switch: the entry chosen, its page built and painted. Eleven per iteration.
void BM_WalkAllSidebarEntries(benchmark::State& state) {
    World& w = world();
    SettingsOpener opener = w.makeOpener();
    opener.presentSettingsWindow(kGeneral);
    w.paint();
    auto model = w.controller->viewModel;
    for (auto _ : state) {
        for (const auto& row : settingsSidebarRows()) {
            if (!row) continue;
            model->selectSidebarItem(*row);
            w.paint();
        }
    }
    state.SetItemsProcessed(state.iterations() * 11);
    state.counters["residentMB"] = residentMegabytes();
    w.lastWindow->window()->close();
}
BENCHMARK(BM_WalkAllSidebarEntries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

// One opening of each menu over a history of 200 clips (20 of them 1 MB PNG pictures) with a history
// limit of 50, as the user gets it: the whole application core on simulated ports, except that the
// status menu is shown in a real QMenu and the custom panel in its real window and views (Qt's offscreen
// platform). The status menu: pop-up (the opening work, the rebuild, the rendering), its first paint, the
// work the opening queues while the menu stays open 0.3 s (the warm-up of action submenus), then closing. The
// panel: showing it (the mirror of a fresh build, its views), painting it, its refresh 0.01 s later, then
// closing. The CPU column is what one opening costs; rssMiB is the resident memory after the openings (the 20
// pictures are held by the history).
#include <benchmark/benchmark.h>

#include "app_core_desk.h"
#include "menu_bench_data.h"
#include "process_memory.h"

namespace corvane {
namespace {

// The history of 200 clips: every tenth a picture, the others short texts of eight kinds.
struct Desk : bench::AppCoreDesk {
    Desk() {
        const char* texts[] = {"https://corvane.example/docs/getting-started?ref=menu",
                               "#ff8800",
                               "git log --oneline --graph --decorate",
                               "Call me at +1 555 0100 tomorrow",
                               "jane.doe@example.com",
                               "192.168.10.24",
                               "DE89 3704 0044 0532 0130 00",
                               "let total = items.reduce(0) { $0 + $1 } and a longer tail of words"};
        for (int i = 0; i < 200; ++i) {
            if (i % 10 == 0) {
                pasteboard.simulateCopy(
                    {PasteboardItem{{{PasteboardType::Png, SharedBytes(bench::noisePng(unsigned(i)))}}}});
            } else {
                pasteboard.simulateCopyString(std::string(texts[i % 8]) + " " + std::to_string(i));
            }
            advance(1.0);
        }
        advance(2.0);
    }
};

void BM_OpenStatusMenu(benchmark::State& state) {
    Desk desk;
    desk.defaults.set("customMenuEnabled", false);
    desk.openStatusMenu();
    desk.menuPresenter.popUp(desk.app->menu(), {200, 100});
    QApplication::processEvents();
    if (auto* qmenu = desk.menuPresenter.openQMenu()) {
        state.counters["actions"] = double(qmenu->actions().size());
        state.counters["height"] = double(qmenu->sizeHint().height());
        state.counters["width"] = double(qmenu->sizeHint().width());
    }
    desk.menuPresenter.cancelTracking();
    QApplication::processEvents();
    for (auto _ : state) desk.openStatusMenu();
    state.counters["clips"] = double(desk.app->capture().history().recentClipboard().size());
    state.counters["rssMiB"] = bench::residentMiB();
}
BENCHMARK(BM_OpenStatusMenu)->Unit(benchmark::kMillisecond);

void BM_OpenCustomPanel(benchmark::State& state) {
    Desk desk;
    desk.openCustomPanel();
    for (auto _ : state) desk.openCustomPanel();
    state.counters["nodes"] = double(desk.app->menus().customMenu().cachedCustomMenuNodes().size());
    state.counters["rssMiB"] = bench::residentMiB();
}
BENCHMARK(BM_OpenCustomPanel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

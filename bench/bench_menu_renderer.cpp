// The desktop renderer applying a rebuild of an open status menu: every row replaced by a new one in
// one turn, as a rebuild does, then applied to the shown QMenu. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <cstdlib>
#include <string>

#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_menu_renderer.h"
#include "platform/modifiers.h"

namespace corvane {
namespace {

// Rows as the status menu has them: titles of clip length, a tool tip, key equivalents on the first
// ten, a separator every 20 rows.
void fill(Menu& menu, int rows, int generation) {
    for (int i = 0; i < rows; ++i) {
        if (i % 20 == 19) {
            menu.addItem(MenuItem::separator());
            continue;
        }
        auto item = MenuItem::make("Clip " + std::to_string(i) + " of rebuild " + std::to_string(generation) +
                                   ": some copied text that is long enough to be cut");
        item->setToolTip("The whole text of clip " + std::to_string(i));
        if (i < 10) {
            item->setKeyEquivalent(std::to_string((i + 1) % 10));
            item->setKeyEquivalentModifierMask(ModifierFlag::Command);
        }
        menu.addItem(item);
    }
}

// A status menu on the desktop presenter, closed when the benchmark ends.
struct ShownMenu {
    QtMenuPresenter presenter;
    MenuPtr menu = Menu::make("Status");
    int generation = 0;

    ~ShownMenu() {
        presenter.cancelTracking();
        QApplication::processEvents();
    }
    // Opened with `rows` rows; false (the benchmark skipped) when it did not open.
    bool open(int rows, benchmark::State& state) {
        fill(*menu, rows, generation);
        presenter.popUp(menu, {100, 50});
        QApplication::processEvents();
        if (presenter.openQMenu() && presenter.openQMenu()->isVisible()) return true;
        state.SkipWithError("the menu did not open");
        return false;
    }
    // Its rows replaced by `rows` new ones, as a rebuild replaces them.
    void refill(int rows) {
        menu->removeAllItems();
        fill(*menu, rows, ++generation);
    }
};

void BM_RebuildOpenMenu(benchmark::State& state) {
    const int rows = int(state.range(0));
    ShownMenu shown;
    if (!shown.open(rows, state)) return;
    for (auto _ : state) {
        shown.refill(rows);
        shown.menu->update();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RebuildOpenMenu)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// One row retitled in an open 300-row menu, as option mode's title walk does.
void BM_RetitleOneRowOfOpenMenu(benchmark::State& state) {
    ShownMenu shown;
    if (!shown.open(300, state)) return;
    int n = 0;
    for (auto _ : state) {
        shown.menu->itemAt(3)->setTitle("Edit: clip " + std::to_string(++n));
        shown.menu->update();
    }
}
BENCHMARK(BM_RetitleOneRowOfOpenMenu)->Unit(benchmark::kMicrosecond);

// A long menu searched while open (its rows replaced by a few results), closed, and opened again whole,
// as the status menu of a large snippet library is. The menu's QMenu is kept between openings.
void BM_SearchedMenuClosedAndOpenedAgain(benchmark::State& state) {
    const int rows = int(state.range(0));
    ShownMenu shown;
    if (!shown.open(rows, state)) return;
    for (auto _ : state) {
        shown.refill(10);
        shown.menu->update();
        shown.presenter.cancelTracking();
        QApplication::processEvents();
        shown.refill(rows);
        shown.presenter.popUp(shown.menu, {100, 50});
        QApplication::processEvents();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchedMenuClosedAndOpenedAgain)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

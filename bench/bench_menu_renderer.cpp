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

void BM_RebuildOpenMenu(benchmark::State& state) {
    const int rows = int(state.range(0));
    QtMenuPresenter presenter;
    auto menu = Menu::make("Status");
    fill(*menu, rows, 0);
    presenter.popUp(menu, {100, 50});
    QApplication::processEvents();
    if (!presenter.openQMenu() || !presenter.openQMenu()->isVisible()) {
        state.SkipWithError("the menu did not open");
        return;
    }
    int generation = 0;
    for (auto _ : state) {
        menu->removeAllItems();
        fill(*menu, rows, ++generation);
        menu->update();
    }
    state.counters["rows"] = rows;
    presenter.cancelTracking();
    QApplication::processEvents();
}
BENCHMARK(BM_RebuildOpenMenu)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// One row retitled in an open 300-row menu, as option mode's title walk does.
void BM_RetitleOneRowOfOpenMenu(benchmark::State& state) {
    QtMenuPresenter presenter;
    auto menu = Menu::make("Status");
    fill(*menu, 300, 0);
    presenter.popUp(menu, {100, 50});
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        menu->itemAt(3)->setTitle("Edit: clip " + std::to_string(++n));
        menu->update();
    }
    presenter.cancelTracking();
    QApplication::processEvents();
}
BENCHMARK(BM_RetitleOneRowOfOpenMenu)->Unit(benchmark::kMicrosecond);

// A long menu searched while open (its rows replaced by a few results), closed, and opened again whole,
// as the status menu of a large snippet library is. The menu's QMenu is kept between openings.
void BM_SearchedMenuClosedAndOpenedAgain(benchmark::State& state) {
    const int rows = int(state.range(0));
    QtMenuPresenter presenter;
    auto menu = Menu::make("Status");
    fill(*menu, rows, 0);
    presenter.popUp(menu, {100, 50});
    QApplication::processEvents();
    int generation = 0;
    for (auto _ : state) {
        menu->removeAllItems();
        fill(*menu, 10, ++generation);
        menu->update();
        presenter.cancelTracking();
        QApplication::processEvents();
        menu->removeAllItems();
        fill(*menu, rows, ++generation);
        presenter.popUp(menu, {100, 50});
        QApplication::processEvents();
    }
    state.counters["rows"] = rows;
    presenter.cancelTracking();
    QApplication::processEvents();
}
BENCHMARK(BM_SearchedMenuClosedAndOpenedAgain)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

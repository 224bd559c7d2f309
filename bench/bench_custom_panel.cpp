// The custom panel's views offscreen over a cache shaped like a full history: 200 clip rows with their
// shortcuts and lazy action submenus, and 2,000 snippets in 50 group rows. Opening makes the root view
// and its first column, lays them out and paints them; a keystroke filters the cache and makes, lays out
// and paints the new column.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "custommenu/views/custom_menu_view.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

std::vector<CustomMenuNode> cache() {
    static const std::vector<CustomMenuNode> nodes = [] {
        std::vector<CustomMenuNode> out;
        const auto header = [&](const std::string& title) {
            CustomMenuNode n;
            n.id = "root-" + std::to_string(out.size());
            n.title = title;
            n.isEnabled = false;
            n.presentation = CustomMenuNodePresentation::sectionHeader();
            out.push_back(n);
        };
        header("Recent clips");
        for (int i = 0; i < 200; ++i) {
            CustomMenuNode n;
            n.id = "root-" + std::to_string(out.size());
            n.title = "git log --oneline --graph --decorate " + std::to_string(i);
            n.image = ImageRef{"doc.text", nullptr, true};
            if (i < 10) n.shortcut = "Super+" + std::to_string((i + 1) % 10);
            n.command = CustomMenuCommand::make(*MenuItem::make(n.title, MenuAction::pasteRecentSnippet));
            n.childrenProvider = [] { return std::vector<CustomMenuNode>{}; };
            out.push_back(std::move(n));
        }
        CustomMenuNode separator;
        separator.id = "root-sep";
        separator.isSeparator = true;
        out.push_back(separator);
        header("Snippets");
        for (int g = 0; g < 50; ++g) {
            CustomMenuNode group;
            group.id = "root-" + std::to_string(out.size());
            group.title = "Group " + std::to_string(g);
            group.image = ImageRef{"folder", nullptr, true};
            for (int i = 0; i < 40; ++i) {
                CustomMenuNode s;
                s.id = group.id + "-" + std::to_string(i);
                s.title = "Kind regards, team " + std::to_string(g) + "." + std::to_string(i);
                s.command = CustomMenuCommand::make(*MenuItem::make(s.title, MenuAction::pasteGroupSnippet));
                group.children.push_back(std::move(s));
            }
            out.push_back(std::move(group));
        }
        return out;
    }();
    return nodes;
}

struct Panel {
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    QtCustomMenuTextMeasurer measurer;
    std::vector<CustomMenuNode> nodes = cache();

    std::unique_ptr<CustomMenuView> open() {
        auto view = std::make_unique<CustomMenuView>(
            CustomMenuRootArgs{.nodes = nodes,
                               .menuHeight = customMenuPanelHeight(nodes, 884),
                               .onReload = [this] { return nodes; },
                               .onReloadHeight = {},
                               .onPerform = [](CustomMenuCommandPtr) {},
                               .onClose = [] {}},
            &center, CustomSubmenuEnvironment{nullptr, nullptr, &loop, nullptr, &measurer});
        view->show();
        QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        return view;
    }
};

void BM_OpenPanel(benchmark::State& state) {
    Panel panel;
    for (auto _ : state) {
        auto view = panel.open();
        benchmark::DoNotOptimize(view.get());
    }
}
BENCHMARK(BM_OpenPanel)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State& state) {
    Panel panel;
    auto view = panel.open();
    const QString query = QStringLiteral("regards");
    int at = 0;
    for (auto _ : state) {
        // One more letter of the query, or back to the first one.
        at = at % query.size() + 1;
        view->searchField()->setText(query.left(at));
        QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

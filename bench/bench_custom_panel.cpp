// The custom panel's views offscreen over a cache shaped like a full history: 200 clip rows with their
// shortcuts and lazy action submenus, and a snippet library: 50 group rows of 40 snippets each, or 5,000
// or 50,000 group rows whose snippets are made when asked (a large archive's import). The cache's list is
// handed to each opening shared, as the controller hands it. Opening makes the root view and its first
// column, lays them out and paints them; a reopening gives the root view kept in the panel's window the
// next opening's rows (the hint row drawn anew, as every opening draws its hint), as the content factory
// does at every opening after the first; a keystroke filters the cache and makes, lays out and paints
// the new column.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <QVBoxLayout>
#include <map>

#include "custommenu/views/custom_menu_view.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "viewkit/qt_panel_content_window.h"

namespace corvane {
namespace {

CustomMenuNodeList makeCache(int groups) {
    std::vector<CustomMenuNode> out;
    const auto header = [&](const std::string& title) {
        CustomMenuNode n;
        n.id = "root-" + std::to_string(out.size());
        n.title = title;
        n.isEnabled = false;
        n.presentation = CustomMenuNodePresentation::sectionHeader();
        out.push_back(n);
    };
    CustomMenuNode hint;
    hint.id = "root-0";
    hint.title = "Hint: hold Alt to keep the clipboard";
    hint.isEnabled = false;
    hint.presentation = CustomMenuNodePresentation::hint();
    out.push_back(hint);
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
    // A few groups hold their snippets; a large library's groups make theirs when asked.
    const bool eager = groups <= 50;
    for (int g = 0; g < groups; ++g) {
        CustomMenuNode group;
        group.id = "root-" + std::to_string(out.size());
        group.title = (g % 2 ? "Caf\u00E9 group " : "GROUP ") + std::to_string(g);
        group.image = ImageRef{"folder", nullptr, true};
        const auto snippet = [&group, g](int i) {
            CustomMenuNode s;
            s.id = group.id + "-" + std::to_string(i);
            s.title = "Kind regards, team " + std::to_string(g) + "." + std::to_string(i);
            s.command = CustomMenuCommand::make(*MenuItem::make(s.title, MenuAction::pasteGroupSnippet));
            return s;
        };
        if (eager) {
            for (int i = 0; i < 40; ++i) group.children.push_back(snippet(i));
        } else {
            group.childrenProvider = [snippet] {
                return std::vector<CustomMenuNode>{snippet(0), snippet(1)};
            };
            group.lazyChildrenAreSearched = true;
            group.lazyChildrenKey = std::uint64_t(g);
        }
        out.push_back(std::move(group));
    }
    return out;
}

const CustomMenuNodeList& cache(int groups) {
    static std::map<int, CustomMenuNodeList> made;
    auto found = made.find(groups);
    if (found == made.end()) found = made.emplace(groups, makeCache(groups)).first;
    return found->second;
}

// A window of the panel drawn by Qt, with nothing of a window system behind it.
struct BenchWindow : QtPanelContentWindow {
    BenchWindow() { new QVBoxLayout(this); }
    WindowId windowId() const override { return 1; }
    void setFrame(const ScreenRect&) override {}
    ScreenRect frame() const override { return {}; }
    void show(bool) override { QWidget::show(); }
    void orderOut() override { QWidget::hide(); }
    bool isVisible() const override { return QWidget::isVisible(); }
    void setParentWindow(PanelWindow*) override {}
    PanelWindow* parentWindow() const override { return nullptr; }
    std::vector<PanelWindow*> childWindows() const override { return {}; }
    void setOnHiddenElsewhere(std::function<void()>) override {}
    void setOnResignKey(std::function<void()>) override {}
};

struct Panel {
    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    QtCustomMenuTextMeasurer measurer;
    CustomMenuNodeList nodes;
    int hints = 0;

    explicit Panel(int groups) : nodes(cache(groups)) {}

    CustomMenuRootArgs args() {
        return CustomMenuRootArgs{.nodes = nodes,
                                  .menuHeight = customMenuPanelHeight(nodes, 884),
                                  .onReload = [this] { return nodes; },
                                  .onReloadHeight = {},
                                  .onPerform = [](CustomMenuCommandPtr) {},
                                  .onClose = [] {}};
    }

    std::unique_ptr<CustomMenuView> open() {
        auto view = std::make_unique<CustomMenuView>(
            args(), &center, CustomSubmenuEnvironment{nullptr, nullptr, &loop, nullptr, &measurer});
        view->show();
        QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        return view;
    }

    // Each opening draws its hint: a new list with a new hint row, every other row shared.
    void drawNextHint() {
        CustomMenuNode hint = nodes[0];
        hint.title = "Hint number " + std::to_string(++hints);
        nodes = nodes.replacing(0, std::move(hint));
    }
};

void BM_OpenPanel(benchmark::State& state) {
    Panel panel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto view = panel.open();
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["rows"] = double(panel.nodes.size());
}
BENCHMARK(BM_OpenPanel)->Arg(50)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The root view kept in the panel's window takes the next opening's rows: what every opening after the
// first does when the rows are the same but for the hint.
void BM_ReopenPanel(benchmark::State& state) {
    Panel panel(static_cast<int>(state.range(0)));
    QtCustomMenuContentFactory factory(panel.center, nullptr, nullptr, &panel.loop);
    BenchWindow window;
    window.resize(int(kCustomMenuWidth), 884);
    // As the controller does: the content is made, then the window shown; a closing hides the window.
    auto content = factory.makeRootContent(window, panel.args());
    window.show(true);
    content.reset();
    window.orderOut();
    QWidget* const kept = window.contentWidget();
    for (auto _ : state) {
        panel.drawNextHint();
        content = factory.makeRootContent(window, panel.args());
        if (window.contentWidget() != kept) state.SkipWithError("the kept view was not taken again");
        window.show(true);
        QPixmap painted = window.grab();
        benchmark::DoNotOptimize(painted);
        content.reset();
        window.orderOut();
    }
    state.counters["rows"] = double(panel.nodes.size());
}
BENCHMARK(BM_ReopenPanel)->Arg(50)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State& state) {
    Panel panel(50);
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

// What showing a clip costs when the clip is hostile or big, over the whole application core (simulated
// ports, the status menu in a real QMenu and the custom panel in its real views, offscreen):
//  - a copy of one letter followed by 1,000,000 combining accents (one grapheme cluster of 2 MB), then a
//    normal copy: the main thread's processor time until both are recorded (the CPU column);
//  - one opening of the status menu and of the panel with that clip in a history of short ones;
//  - one opening of the panel over twenty texts of 2 MB, and over twenty pictures of 1 MB, with the
//    context switches of all the process's threads per opening (Qt's thread pool among them: its raster
//    engine fills large areas in parallel) and the resident memory after the openings;
//  - hovering the row of a text clip of 64 KB, 1 MB and 15 MB (lines of about 2,000 characters) until its
//    tool tip shows, in the open status menu and in the open panel (where the entry also opens the row's
//    submenu), and how wide the tool tip is and how many characters it holds.
// The CPU column is the main thread's time: the benchmarks run on it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QToolTip>

#include "app_core_desk.h"
#include "custommenu/views/immediate_menu_hover_view.h"
#include "menu_bench_data.h"
#include "process_memory.h"

namespace corvane {
namespace {

// One letter and `marks` combining acute accents (U+0301, two bytes each).
std::string letterWithMarks(char letter, std::size_t marks) {
    std::string text(1, letter);
    text.reserve(1 + 2 * marks);
    for (std::size_t i = 0; i < marks; ++i) text += "\xCC\x81";
    return text;
}

// Lines of words and numbers, as a big log copied from a terminal.
std::string bigText(std::size_t bytes, int seed) {
    std::string text;
    text.reserve(bytes + 80);
    for (int line = 0; text.size() < bytes; ++line)
        text += "10:41:" + std::to_string(line % 60) + " worker " + std::to_string(seed) +
                " handled request " + std::to_string(line) + " in 12 ms\n";
    text.resize(bytes);
    return text;
}

// Voluntary and involuntary context switches of every thread of this process so far.
double contextSwitches() {
    double total = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stod(line.substr(line.find(':') + 1));
    }
    return total;
}

// A history of `count` short texts of a few kinds.
void copyShortTexts(bench::AppCoreDesk& desk, int count) {
    const char* texts[] = {"https://corvane.example/docs/getting-started?ref=menu", "#ff8800",
                           "git log --oneline --graph --decorate", "jane.doe@example.com"};
    for (int i = 0; i < count; ++i) {
        desk.pasteboard.simulateCopyString(std::string(texts[i % 4]) + " " + std::to_string(i));
        desk.advance(1.0);
    }
}

// Copies the text and lets the application record it.
void copy(bench::AppCoreDesk& desk, const std::string& text) {
    desk.pasteboard.simulateCopyString(text);
    desk.advance(1.0);
}

void BM_CombiningMarksClipThenNormalCopy(benchmark::State& state) {
    bench::AppCoreDesk desk;
    copyShortTexts(desk, 20);
    char letter = 'a';
    for (auto _ : state) {
        copy(desk, letterWithMarks(letter, 1'000'000));
        copy(desk, std::string("a normal copy after it ") + letter);
        letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
    }
    state.counters["clips"] = double(desk.app->capture().history().recentClipboard().size());
}
BENCHMARK(BM_CombiningMarksClipThenNormalCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// customPanel 0: the status menu; 1: the custom panel.
void BM_OpenMenuWithCombiningMarksClip(benchmark::State& state) {
    const bool customPanel = state.range(0) == 1;
    bench::AppCoreDesk desk;
    desk.defaults.set("customMenuEnabled", customPanel);
    copyShortTexts(desk, 20);
    copy(desk, letterWithMarks('a', 1'000'000));
    desk.advance(2.0);
    const auto open = [&] { customPanel ? desk.openCustomPanel() : desk.openStatusMenu(); };
    open();
    for (auto _ : state) open();
}
BENCHMARK(BM_OpenMenuWithCombiningMarksClip)
    ->ArgName("customPanel")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Opens the panel over what `desk` holds once to warm it, then at each iteration, counting the context
// switches of every thread per opening and the resident memory after.
void measurePanelOpenings(benchmark::State& state, bench::AppCoreDesk& desk) {
    desk.advance(2.0);
    desk.openCustomPanel();
    double switches = 0;
    for (auto _ : state) {
        const double before = contextSwitches();
        desk.openCustomPanel();
        switches += contextSwitches() - before;
    }
    state.counters["contextSwitchesPerOpening"] = switches / double(state.iterations());
    state.counters["rssMiB"] = bench::residentMiB();
}

void BM_OpenCustomPanelTwentyBigTexts(benchmark::State& state) {
    bench::AppCoreDesk desk;
    for (int i = 0; i < 20; ++i) copy(desk, bigText(2u << 20, i));
    measurePanelOpenings(state, desk);
}
BENCHMARK(BM_OpenCustomPanelTwentyBigTexts)->Unit(benchmark::kMillisecond);

void BM_OpenCustomPanelTwentyPictures(benchmark::State& state) {
    bench::AppCoreDesk desk;
    for (int i = 0; i < 20; ++i) {
        desk.pasteboard.simulateCopy(
            {PasteboardItem{{{PasteboardType::Png, SharedBytes(bench::noisePng(unsigned(i)))}}}});
        desk.advance(1.0);
    }
    measurePanelOpenings(state, desk);
}
BENCHMARK(BM_OpenCustomPanelTwentyPictures)->Unit(benchmark::kMillisecond);

// The open panel's root view, when there is one.
CustomMenuView* openPanelView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CustomMenuView*>(widget); view && view->isVisible()) return view;
    return nullptr;
}

// What a tool tip showed: its width in pixels and the length of its text.
struct ShownToolTip {
    int width = 0;
    qsizetype characters = 0;
};

// Shows the tool tip `widget` shows at `local`, then hides it at once (a hidden tool tip is made anew
// the next time).
ShownToolTip showToolTip(QWidget* widget, QPoint local) {
    QHelpEvent help(QEvent::ToolTip, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &help);
    QApplication::processEvents();
    ShownToolTip shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* tip = qobject_cast<QLabel*>(top); tip && tip->isVisible() && top->inherits("QTipLabel"))
            shown = {tip->width(), tip->text().size()};
    QToolTip::showText(QPoint(), QString());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

// Lines of about 2,000 characters: a log whose line breaks were lost.
std::string longLines(std::size_t bytes) {
    std::string text = bigText(bytes, 7);
    std::size_t line = 0;
    for (char& c : text)
        if (c == '\n' && ++line % 40 != 0) c = ' ';
    return text;
}

// customPanel 0: the status menu's row, its tool tip; 1: the panel's row, entered (its submenu opens and
// is painted), then its tool tip. range(0): the clip's size in KB.
void BM_HoverBigTextClip(benchmark::State& state) {
    const bool customPanel = state.range(1) == 1;
    bench::AppCoreDesk desk;
    desk.defaults.set("customMenuEnabled", customPanel);
    copyShortTexts(desk, 20);
    copy(desk, "hover marker " + longLines(std::size_t(state.range(0)) << 10));
    desk.advance(2.0);
    ShownToolTip tip;
    if (!customPanel) {
        desk.openStatusMenu();
        desk.menuPresenter.popUp(desk.app->menu(), {200, 100});
        QApplication::processEvents();
        QMenu* menu = desk.menuPresenter.openQMenu();
        QAction* row = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{})
            if (action->toolTip().contains(QStringLiteral("hover marker"))) row = action;
        if (!row) {
            state.SkipWithError("no row of the big clip");
            return;
        }
        const QPoint at = menu->actionGeometry(row).center();
        for (auto _ : state) tip = showToolTip(menu, at);
        desk.menuPresenter.cancelTracking();
    } else {
        desk.app->menus().customMenu().showCustomMenu(ScreenPoint{200, 100});
        QApplication::processEvents();
        CustomMenuView* view = openPanelView();
        ImmediateMenuHoverView* row = nullptr;
        for (const CustomMenuNode& node : view ? view->nodes() : std::vector<CustomMenuNode>{})
            if (node.title.find("hover marker") != std::string::npos)
                row = view->column()->standardRow(node.id);
        if (!row) {
            state.SkipWithError("no row of the big clip");
            return;
        }
        const QPoint at = row->rect().center();
        for (auto _ : state) {
            QEnterEvent enter(at, row->mapTo(row->window(), QPointF(at)), row->mapToGlobal(QPointF(at)));
            QApplication::sendEvent(row, &enter);
            QApplication::processEvents();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top != row->window() && !top->inherits("QTipLabel")) {
                    QPixmap painted = top->grab();
                    benchmark::DoNotOptimize(painted);
                }
            tip = showToolTip(row, at);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(row, &leave);
            view->column()->model().closeSubmenus();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        desk.app->menus().customMenu().closeCustomMenu();
    }
    state.counters["toolTipWidth"] = tip.width;
    state.counters["toolTipChars"] = double(tip.characters);
}
BENCHMARK(BM_HoverBigTextClip)
    ->ArgNames({"KB", "customPanel"})
    ->ArgsProduct({{64, 1024, 15360}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

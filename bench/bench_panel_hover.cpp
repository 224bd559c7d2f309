// The pointer moving over the custom panel's rows of 20 screenshots (whole 1920 × 1080 desktops, about
// 0.75 MB of PNG each, drawn like a desktop with a noisy photo on it): the whole application core on
// simulated ports, the panel in its real window and views (Qt's offscreen platform). A sweep moves the
// pointer down the 20 clip rows 4 pixels at a time, as the toolkit reports a moving mouse; entering a
// row opens its submenu, whose card shows the clip's picture, and the toolkit draws the submenu.
//
// The figure is the processor time of the whole process (the main thread and the workers that decode
// pictures) per pointer move, goal at most 2 ms: cpu_ms_per_move over the sweeps of an opening after its
// first; first_sweep_ms_per_move for the first sweep of an opening after an earlier one, and
// session_first_sweep_ms_per_move for the session's very first (which also makes the views).
// pictures_KiB_open and _closed are the decoded preview pictures the panel's rows hold with the panel open
// after the sweeps and once it closed; rss_drop_on_close_MiB how much resident memory the closing gave back.
// One preview's decode is timed on its own as well.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QThreadPool>
#include <algorithm>
#include <vector>

#include "app_bench_support.h"
#include "app_core_desk.h"
#include "custommenu/views/immediate_menu_hover_view.h"
#include "process_memory.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

constexpr int kScreenshots = 20;
constexpr int kStep = 4;

double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

CustomMenuView* openPanelView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CustomMenuView*>(widget); view && view->isVisible()) return view;
    return nullptr;
}

// The created rows of the screenshots, top to bottom.
std::vector<ImmediateMenuHoverView*> screenshotRows(CustomMenuView* view) {
    std::vector<ImmediateMenuHoverView*> rows;
    // "Image · 1920 × 1080"; the smart folder of images is "Images (20)".
    const std::string image = texts::menuImage() + " \u00B7";
    for (const CustomMenuNode& node : view->nodes())
        if (node.title.rfind(image, 0) == 0)
            if (auto* row = view->column()->standardRow(node.id)) rows.push_back(row);
    return rows;
}

// Every picture decoded in the background is there, and the work it posted has run.
void settle() {
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One sweep down the rows, the pointer entering each row and moving over it; returns the number of
// pointer moves. The toolkit draws each submenu as it shows (the offscreen platform exposes it).
int sweep(const std::vector<ImmediateMenuHoverView*>& rows) {
    int moves = 0;
    ImmediateMenuHoverView* inside = nullptr;
    for (ImmediateMenuHoverView* row : rows) {
        for (int y = 1; y < row->height(); y += kStep) {
            const QPointF local(40, y);
            const QPointF global = row->mapToGlobal(local);
            if (inside != row) {
                if (inside) {
                    QEvent leave(QEvent::Leave);
                    QApplication::sendEvent(inside, &leave);
                }
                QEnterEvent enter(local, row->mapTo(row->window(), local), global);
                QApplication::sendEvent(row, &enter);
                inside = row;
            }
            QMouseEvent move(QEvent::MouseMove, local, row->mapTo(row->window(), local), global, Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(row, &move);
            QApplication::processEvents();
            ++moves;
        }
    }
    if (inside) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(inside, &leave);
    }
    QApplication::processEvents();
    return moves;
}

// The decoded preview pictures the panel's rows hold, in KiB.
double decodedPictureKiB(AppDelegate& app) {
    std::vector<const ClipPreviewPicture*> seen;
    double bytes = 0;
    for (const CustomMenuNode& node : app.menus().customMenu().cachedCustomMenuNodes()) {
        if (!node.imagePreview || !node.imagePreview->picture) continue;
        const ClipPreviewPicture* picture = node.imagePreview->picture.get();
        if (std::find(seen.begin(), seen.end(), picture) != seen.end()) continue;
        seen.push_back(picture);
        bytes += double(picture->picture().sizeInBytes());
    }
    return bytes / 1024;
}

CustomMenuView* openPanel(bench::AppCoreDesk& desk) {
    desk.app->menus().customMenu().showCustomMenu(ScreenPoint{200, 100});
    QApplication::processEvents();
    return openPanelView();
}

void closePanel(bench::AppCoreDesk& desk) {
    desk.app->menus().customMenu().closeCustomMenu();
    settle();
}

// The processor time per move of one sweep, with the decodes it started.
double sweepMillisecondsPerMove(const std::vector<ImmediateMenuHoverView*>& rows) {
    const double start = processCpuMilliseconds();
    const int moves = sweep(rows);
    settle();
    return (processCpuMilliseconds() - start) / moves;
}

void BM_PointerOverScreenshotRows(benchmark::State& state) {
    bench::AppCoreDesk desk;
    for (int i = 0; i < kScreenshots; ++i) {
        desk.pasteboard.simulateCopy(
            {PasteboardItem{{{PasteboardType::Png, SharedBytes(bench::desktopScreenshotPNG(unsigned(i)))}}}});
        desk.advance(1.0);
    }
    desk.advance(2.0);
    settle();
    double pngBytes = 0;
    for (const auto& clip : desk.app->capture().history().recentClipboard())
        if (clip.imagePNGData) pngBytes += double(clip.imagePNGData->size());
    state.counters["png_MB_each"] = pngBytes / kScreenshots / 1e6;

    // The first opening of the session makes the panel's views and fills the caches that stay.
    CustomMenuView* view = openPanel(desk);
    auto rows = view ? screenshotRows(view) : std::vector<ImmediateMenuHoverView*>{};
    if (rows.size() != kScreenshots) {
        state.SkipWithError("the panel does not show a row for each screenshot");
        return;
    }
    state.counters["session_first_sweep_ms_per_move"] = sweepMillisecondsPerMove(rows);
    closePanel(desk);

    view = openPanel(desk);
    rows = screenshotRows(view);
    state.counters["first_sweep_ms_per_move"] = sweepMillisecondsPerMove(rows);
    int moves = 0;
    const double start = processCpuMilliseconds();
    for (auto _ : state) {
        moves += sweep(rows);
        settle();
    }
    state.counters["cpu_ms_per_move"] = (processCpuMilliseconds() - start) / moves;
    state.counters["moves_per_sweep"] = double(moves) / double(state.iterations());
    state.counters["pictures_KiB_open"] = decodedPictureKiB(*desk.app);
    const double residentOpen = bench::residentMiB();
    closePanel(desk);
    state.counters["pictures_KiB_closed"] = decodedPictureKiB(*desk.app);
    state.counters["rss_drop_on_close_MiB"] = residentOpen - bench::residentMiB();
}
BENCHMARK(BM_PointerOverScreenshotRows)->Iterations(10)->Unit(benchmark::kMillisecond);

// One screenshot's preview decoded at a card's size, as a card has it decoded.
void BM_DecodeOneScreenshotPreview(benchmark::State& state) {
    const Bytes png = bench::desktopScreenshotPNG(7);
    for (auto _ : state) {
        QImage picture = decodePreviewPicture(ByteView(png.data(), png.size()), QSize(390, 220));
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_DecodeOneScreenshotPreview)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

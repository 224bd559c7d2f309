// The image editor on a 7000 × 4500 picture (31.5 megapixels), offscreen, in its real modal panel.
//
// Opening: from the call to the editor's frame on screen (`frame_ms`, on the main thread: the header read
// and the panel), then until the picture is decoded on the render queue and its first preview drawn
// (`picture_ready_ms`). A loop on the main thread measures the longest it was held up from the call on
// (`longest_stall_ms`: the frame's own time, and the first preview's render). Then one preview render on
// the main thread after a change of choices, for three kinds of choice: a framed square
// (`preview_framed_ms`), a 1024-pixel width (`preview_1024_ms`) and the smallest free crop, taken from the
// picture itself (`preview_small_crop_ms`). Resident memory before the opening, while the editor is open
// and at its peak during the run. For comparison, the decode and the reduced copy done in one go
// (`decode_ms`, what a decode on the main thread would block it for, and `reduce_ms`).
//
// Paste: from the press of Paste to the edited PNG handed back and written as the pasteboard's item.
// The render and the PNG encoding run on the editor's render queue; the main thread keeps handling
// events, and the same loop measures the longest it was held up (`longest_stall_ms`), from the press to
// the written item. Before it, the opening until the picture is there (`open_ms`) and one preview render
// after the choices (`preview_ms`); resident memory while the paste works and the peak of the run. For
// comparison, the same render and encoding done in one go (`render_encode_ms`) and the TIFF form, made
// only when a reader asks for it (`tiff_ms`, on the clipboard's serving thread).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>

#include "editors/image_edit_before_paste.h"
#include "editors/image_output.h"
#include "editors/image_renderer.h"
#include "editors/views/image_edit_before_paste_accessory_view.h"
#include "editors/views/image_preview_pane.h"
#include "editors/views/qt_editor_views.h"
#include "paste/edited_image_item.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_user_defaults.h"
#include "process_memory.h"
#include "viewkit/qt_modal_panel.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A screenshot-like picture: gradients with text-like strokes, which PNG compresses as it does a real
// screen.
const Bytes& screenshotPng() {
    static const Bytes png = [] {
        QImage picture(7000, 4500, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = ((x / 7 + y / 11) % 13 == 0)
                              ? qRgb(20, 20, 20)
                              : qRgb(x * 255 / 7000, y * 255 / 4500, ((x + y) / 3 + (x * y) % 5) & 255);
        }
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return Bytes(encoded.begin(), encoded.end());
    }();
    return png;
}

// The editor's root view once its panel shows, waiting on the main loop.
ImageEditBeforePasteAccessoryView* shownEditor() {
    for (;;) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                if (auto* found = top->findChild<ImageEditBeforePasteAccessoryView*>()) return found;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Turns the main loop until `done`, answering the longest time between two turns.
template <typename Done>
double longestStallUntil(Done done) {
    double stall = 0;
    auto last = Clock::now();
    while (!done()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto now = Clock::now();
        stall = std::max(stall, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    return stall;
}

// One render of the preview on the main thread after `choose` changed the choices.
template <typename Choose>
double previewAfter(ImageEditBeforePasteAccessoryView& view, Choose choose) {
    view.state()->reset();
    QApplication::processEvents();
    choose(*view.state());
    const auto start = Clock::now();
    QApplication::processEvents();
    return millisecondsSince(start);
}

// The image editor with the desktop's views and panels, its render queue on a thread of its own.
struct EditorRig {
    SimApplication application;
    QtModalPanels panels;
    SimEventMonitors monitors;
    QtMainLoop loop;
    ThreadSerialQueue renderQueue{"render"};
    QtEditorViews views;
    SimUserDefaults defaults;
    SimAlerts alerts;
    ImageEditBeforePaste editor{{application, panels, monitors, loop, views, defaults, alerts, renderQueue}};
};

void BM_OpenTheEditorOnA7000x4500Picture(benchmark::State& state) {
    const Bytes& png = screenshotPng();
    EditorRig rig;
    ImageEditBeforePaste& editor = rig.editor;

    double frames = 0, readies = 0, longestStall = 0, framed = 0, narrow = 0, smallCrop = 0;
    double residentBefore = 0, residentOpen = 0, peak = 0;
    int runs = 0;
    for (auto _ : state) {
        if (runs == 0) residentBefore = bench::residentMiB();
        bench::resetPeakResident();
        const auto start = Clock::now();
        double frameMs = 0, readyMs = 0, stall = 0;
        QTimer::singleShot(0, [&] {
            ImageEditBeforePasteAccessoryView* view = shownEditor();
            frameMs = millisecondsSince(start);
            stall = longestStallUntil(
                [&] { return !view->state()->isLoading() && !view->preview()->badgeText().isEmpty(); });
            readyMs = millisecondsSince(start);
            residentOpen = std::max(residentOpen, bench::residentMiB());
            framed += previewAfter(*view, [](ImageEditBeforePasteState& s) {
                s.setCropPreset(ImageEditCropPreset::square);
                s.setBackground(ImageEditBackground::ocean);
                s.setPadding(64);
                s.setCornerRadius(24);
                s.setShadow(0.45);
            });
            narrow += previewAfter(
                *view, [](ImageEditBeforePasteState& s) { s.setSizePreset(ImageEditSizePreset::width1024); });
            smallCrop += previewAfter(*view, [](ImageEditBeforePasteState& s) {
                s.setCropPreset(ImageEditCropPreset::free);
                s.setFreeCropInset(0.45);
            });
            view->cancelButton()->click();
        });
        editor.presentImageEditBeforePaste(png);
        peak = std::max(peak, bench::peakResidentMiB());
        state.SetIterationTime(readyMs / 1000.0);
        frames += frameMs;
        readies += readyMs;
        longestStall = std::max({longestStall, stall, frameMs});
        ++runs;
    }
    const double n = runs;
    state.counters["frame_ms"] = frames / n;
    state.counters["picture_ready_ms"] = readies / n;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["preview_framed_ms"] = framed / n;
    state.counters["preview_1024_ms"] = narrow / n;
    state.counters["preview_small_crop_ms"] = smallCrop / n;
    state.counters["resident_before_MiB"] = residentBefore;
    state.counters["resident_open_MiB"] = residentOpen;
    state.counters["peak_MiB"] = peak;

    // What the opening used to do on the main thread, and the reduced copy now made beside it.
    const auto decodeStart = Clock::now();
    QImage source;
    source.loadFromData(png.data(), int(png.size()), "PNG");
    state.counters["decode_ms"] = millisecondsSince(decodeStart);
    const auto reduceStart = Clock::now();
    benchmark::DoNotOptimize(reducedPreviewSource(source));
    state.counters["reduce_ms"] = millisecondsSince(reduceStart);
}
BENCHMARK(BM_OpenTheEditorOnA7000x4500Picture)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PasteA7000x4500Edit(benchmark::State& state) {
    const Bytes& png = screenshotPng();
    EditorRig rig;
    ImageEditBeforePaste& editor = rig.editor;

    double opens = 0, pastes = 0, writes = 0, longestStall = 0, pressHandling = 0, previews = 0;
    double residentMiB = 0;
    bench::resetPeakResident();
    int runs = 0;
    ImageEditOptions chosen;
    for (auto _ : state) {
        const auto openStart = Clock::now();
        double openMs = 0, pasteMs = 0, pressMs = 0, stall = 0, previewMs = 0;
        bool pressed = false;
        Clock::time_point pressStart;
        QTimer::singleShot(0, [&] {
            ImageEditBeforePasteAccessoryView* view = shownEditor();
            longestStallUntil([&] { return !view->state()->isLoading(); });
            openMs = millisecondsSince(openStart);
            view->state()->setCropPreset(ImageEditCropPreset::square);
            view->state()->setBackground(ImageEditBackground::ocean);
            view->state()->setPadding(64);
            view->state()->setCornerRadius(24);
            view->state()->setShadow(0.45);
            // The choices coalesce into one preview render, on the main thread.
            const auto previewStart = Clock::now();
            QApplication::processEvents();
            previewMs = millisecondsSince(previewStart);
            chosen = view->state()->options();
            QPointer<QWidget> panel = view->window();
            pressStart = Clock::now();
            view->pasteButton()->click();
            pressMs = millisecondsSince(pressStart);
            pressed = true;
            // The main thread goes on: how long between two turns of its loop, until the run ends.
            stall = longestStallUntil([&] { return !panel || !panel->isVisible(); });
            residentMiB = bench::residentMiB();
        });
        const auto result = editor.presentImageEditBeforePaste(png);
        if (!pressed || !result.pngToPaste) {
            state.SkipWithError("the editor did not paste");
            return;
        }
        pasteMs = millisecondsSince(pressStart);
        const auto writeStart = Clock::now();
        const PasteboardItem item = editedImageItem(*result.pngToPaste);
        benchmark::DoNotOptimize(item);
        const double writeMs = millisecondsSince(writeStart);
        state.SetIterationTime((pasteMs + writeMs) / 1000.0);
        stall = std::max(stall, writeMs);
        opens += openMs;
        pastes += pasteMs;
        writes += writeMs;
        pressHandling += pressMs;
        previews += previewMs;
        longestStall = std::max({longestStall, stall, pressMs});
        ++runs;
    }
    const double n = runs;
    state.counters["open_ms"] = opens / n;
    state.counters["preview_ms"] = previews / n;
    state.counters["paste_ms"] = pastes / n;
    state.counters["press_ms"] = pressHandling / n;
    state.counters["write_item_ms"] = writes / n;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["resident_MiB"] = residentMiB;
    state.counters["peak_MiB"] = bench::peakResidentMiB();

    // The same work as one block, and the TIFF form that is now made on request only.
    QImage source;
    source.loadFromData(png.data(), int(png.size()), "PNG");
    const auto renderStart = Clock::now();
    const ImageRenderResult rendered = renderEditedImage(source, chosen);
    const auto encoded = rendered.ok() ? pngData(rendered.image) : std::nullopt;
    state.counters["render_encode_ms"] = millisecondsSince(renderStart);
    if (encoded) {
        const auto tiffStart = Clock::now();
        benchmark::DoNotOptimize(tiffFormOfPNG(*encoded));
        state.counters["tiff_ms"] = millisecondsSince(tiffStart);
    }
}
BENCHMARK(BM_PasteA7000x4500Edit)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

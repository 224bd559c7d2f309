// Paste from the image editor on a 7000 × 4500 picture (31.5 megapixels), offscreen, in the real modal
// panel: from the press of Paste to the edited PNG handed back and written as the pasteboard's item.
// The render and the PNG encoding run on the editor's render queue; the main thread keeps handling
// events, and a 5 ms timer on it measures the longest it was held up (`longest_stall_ms`), from the
// press to the written item. For comparison, the same render and encoding done in one go
// (`render_encode_ms`, what the main thread used to block for) and the TIFF form, now made only when a
// reader asks for it (`tiff_ms`, on the clipboard's serving thread). Opening the editor (`open_ms`, the
// decode of the clip and the first preview) and one preview render after a change of choices
// (`preview_ms`) are reported too: both still run on the main thread.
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

#include "editors/image_edit_before_paste.h"
#include "editors/image_output.h"
#include "editors/image_renderer.h"
#include "editors/views/image_edit_before_paste_accessory_view.h"
#include "editors/views/qt_editor_views.h"
#include "paste/edited_image_item.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_user_defaults.h"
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

void BM_PasteA7000x4500Edit(benchmark::State& state) {
    const Bytes& png = screenshotPng();
    SimApplication application;
    QtModalPanels panels;
    SimEventMonitors monitors;
    QtMainLoop loop;
    ThreadSerialQueue renderQueue("render");
    QtEditorViews views;
    SimUserDefaults defaults;
    SimAlerts alerts;
    ImageEditBeforePaste editor({application, panels, monitors, loop, views, defaults, alerts, renderQueue});

    double opens = 0, pastes = 0, writes = 0, longestStall = 0, pressHandling = 0, previews = 0;
    int runs = 0;
    ImageEditOptions chosen;
    for (auto _ : state) {
        const auto openStart = Clock::now();
        double openMs = 0, pasteMs = 0, pressMs = 0, stall = 0, previewMs = 0;
        bool pressed = false;
        Clock::time_point pressStart;
        QTimer::singleShot(0, [&] {
            ImageEditBeforePasteAccessoryView* view = nullptr;
            while (!view) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible())
                        if (auto* found = top->findChild<ImageEditBeforePasteAccessoryView*>()) view = found;
                if (!view) QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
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
            auto last = Clock::now();
            while (panel && panel->isVisible()) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                const auto now = Clock::now();
                stall = std::max(stall, std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            }
        });
        const auto result = editor.presentImageEditBeforePaste(png);
        if (!pressed || !result) {
            state.SkipWithError("the editor did not paste");
            return;
        }
        pasteMs = millisecondsSince(pressStart);
        const auto writeStart = Clock::now();
        const PasteboardItem item = editedImageItem(*result);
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

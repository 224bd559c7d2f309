// The achievement windows' hot paths, drawn offscreen: one confetti frame of a celebration window (the
// pieces alone, and the whole window as a frame repaints it), and the achievements page's refresh after a
// snapshot change with all 24 cards shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "achievements/achievement_appearance.h"
#include "achievements/achievement_definition.h"
#include "achievements/achievement_detail_model.h"
#include "achievements/views/achievement_confetti_view.h"
#include "achievements/views/achievement_detail_view.h"
#include "achievements/views/achievement_view_support.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"
#include "settings/views/achievements_settings_page.h"

namespace corvane {
namespace {

void BM_ConfettiFrame(benchmark::State& state) {
    QImage canvas(520, 570, QImage::Format_ARGB32_Premultiplied);
    std::vector<QColor> colors;
    for (const auto& color : confettiPalette()) colors.push_back(toQColor(color));
    double seconds = 787000000.0;
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        AchievementConfettiView::paintFrame(painter, canvas.size(), seconds, colors);
        seconds += 1.0 / 60;
    }
}
BENCHMARK(BM_ConfettiFrame)->Unit(benchmark::kMicrosecond);

// One frame of a shown celebration: the confetti moves one step on, then the whole view (background,
// badge with its shadow, texts, buttons and pieces) is drawn where that step repaints it, as the window
// does. Range 1 draws the whole 520 × 570 view each time instead, as every frame once did. Drawn offscreen,
// each part clipped on its own costs more here than in the window, where the clip of a frame's hundreds
// of rectangles was laid out line by line; bench_app_celebration measures the shown window (target: at
// most 3 % of a core).
void BM_CelebrationWindowFrame(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    double seconds = 787000000.0;
    const auto& definition = CorvaneAchievementDefinition::all()[1];
    AchievementDetailView view(
        AchievementDetailModel(definition, definition.target, Date::fromSecondsSinceReferenceDate(seconds),
                               true, "en-US", "UTC"),
        [] {});
    view.confettiView()->clock = [&seconds] { return seconds; };
    view.show();
    QCoreApplication::processEvents();
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        seconds += AchievementConfettiView::kFrameMilliseconds / 1000.0;
        const QRegion changed = view.confettiView()->advanceFrame();
        const QRegion drawn = whole ? QRegion(view.rect()) : changed;
        view.render(&canvas, drawn.boundingRect().topLeft(), drawn, QWidget::DrawChildren);
        for (const QRect& part : drawn) pixels += std::int64_t(part.width()) * part.height();
    }
    state.counters["pixels/frame"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CelebrationWindowFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AchievementsPageRefresh(benchmark::State& state) {
    SimMainLoop loop;
    LoopNotificationCenter center(loop);
    SimUserDefaults defaults;
    CorvaneAchievementStore store(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
    AchievementsSettingsPageView page(SettingsPageContext{}, store, loop, {}, "en-US");
    page.resize(760, 900);
    page.show();
    QCoreApplication::processEvents();
    std::int64_t clips = 0;
    for (auto _ : state) {
        store.record([&](CorvaneAchievementSnapshot& s) { s.clipsCaptured = ++clips; });
        page.refresh();
    }
}
BENCHMARK(BM_AchievementsPageRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"

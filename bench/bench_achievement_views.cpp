// The achievement windows' hot paths, drawn offscreen: one confetti frame of a celebration window, and
// the achievements page's refresh after a snapshot change with all 24 cards shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "achievements/achievement_appearance.h"
#include "achievements/views/achievement_confetti_view.h"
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

// A snippet library of very many groups, as a large archive import leaves it: one opening of the status
// menu and of the custom panel (what the open-menu hot key shows), the panel's openings one by one, a
// small copy (the processor time it costs the whole process, the menus' refresh included; with the
// history growing, with it full, and with the panel switched off; copies each followed by an opening
// by the hot key, as the user goes; and copies of text and of pictures in turn), and the refresh that
// follows the import on the main thread (the library taken, the menu rebuilt, the settings page's view
// model and its group picker published), and the longest step the main thread takes in an import made from
// the shown snippet page. The whole application core on simulated ports, the menus and the page in their real
// Qt views on the offscreen platform. Goal: with 50,000 groups an opening well under 1 s (a later one of the
// status menu under 300 ms, of the panel under 50 ms), a small copy under 30 ms (under 15 ms with 5,000
// groups), the refresh after the import under 1 s, growing linearly with the number of groups, and no step of
// the main thread in the import over 100 ms (copies made meanwhile are read beside it all the same).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>

#include <algorithm>
#include <chrono>

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>

#include "app_core_desk.h"
#include "base/files.h"
#include "idle_recorder.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_file_dialogs.h"
#include "platform/sim/sim_serial_queue.h"
#include "process_memory.h"
#include "settings/settings_root_controller.h"
#include "settings/settings_view_model.h"
#include "snippets/snippet_store.h"
#include "snippetsettings/snippet_group_menu.h"
#include "snippetsettings/views/snippet_section_page_view.h"

namespace corvane {
namespace {

// Groups of one or two snippets, named as archives name them (accents, letter case, numbers).
StoreData manyGroups(int count) {
    StoreData data;
    data.rootSnippets.push_back(Snippet::make("Signature", "Kind regards,\nJane"));
    data.groups.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::vector<Snippet> snippets{
            Snippet::make("Reply " + std::to_string(i), "Text of reply " + std::to_string(i))};
        if (i % 3 == 0)
            snippets.push_back(Snippet::make("Follow-up", "Following up on " + std::to_string(i)));
        data.groups.push_back(SnippetGroup::make((i % 2 ? "Caf\u00E9 group " : "GROUP ") + std::to_string(i),
                                                 std::move(snippets)));
    }
    return data;
}

struct GroupsDesk : bench::AppCoreDesk {
    std::shared_ptr<SettingsRootController> settings;
    std::shared_ptr<SnippetStore> store;

    explicit GroupsDesk(int groups) {
        settings = app->settingsRootController();
        store = settings->viewModel->store;
        store->importDecoded(manyGroups(groups), false);
        app->rebuildMenu();
        // The snippet section, made in slices while the menu is closed, whole before anything is measured.
        app->menus().statusMenu().finishSnippetSection();
    }
};

// Every opening after the first: the menu is rebuilt for each opening, and the QMenu kept from the last
// one takes the new rows.
void BM_OpenStatusMenuManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    desk.defaults.set("customMenuEnabled", false);
    desk.openStatusMenu();
    bench::resetPeakResident();
    for (auto _ : state) desk.openStatusMenu();
    state.counters["rows"] = double(desk.app->menu()->numberOfItems());
    // With the menu closed and its QMenu kept, and the most while it was open.
    state.counters["closedMiB"] = bench::residentMiB();
    state.counters["peakMiB"] = bench::peakResidentMiB();
}
BENCHMARK(BM_OpenStatusMenuManyGroups)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The first opening, when the QMenu gets its rows.
void BM_FirstOpenStatusMenuManyGroups(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<GroupsDesk>(static_cast<int>(state.range(0)));
        desk->defaults.set("customMenuEnabled", false);
        state.ResumeTiming();
        desk->openStatusMenu();
        state.PauseTiming();
        desk.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpenStatusMenuManyGroups)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Coming to the snippet rows from below: the menu opened, Down and Up (round to the last row), then Up
// row after row until the rows above are within reach, which takes the next few screens of them into the
// shown menu. The opening is included; the counters tell how many Up presses that took and how many rows
// then have their action.
void BM_StatusMenuUpFromTheLastRow(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    desk.defaults.set("customMenuEnabled", false);
    desk.openStatusMenu();
    const auto press = [](QMenu* qmenu, Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(qmenu, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(qmenu, &up);
    };
    double actions = 0;
    double presses = 0;
    for (auto _ : state) {
        desk.menuPresenter.popUp(desk.app->menu(), {200, 100});
        QApplication::processEvents();
        QMenu* qmenu = desk.menuPresenter.openQMenu();
        if (!qmenu) {
            state.SkipWithError("the menu did not open");
            return;
        }
        press(qmenu, Qt::Key_Down);
        press(qmenu, Qt::Key_Up);
        const qsizetype before = qmenu->actions().size();
        int row = 0;
        for (; row < 5000 && qmenu->actions().size() == before; ++row) press(qmenu, Qt::Key_Up);
        QApplication::processEvents();
        presses = double(row);
        actions = double(qmenu->actions().size());
        desk.menuPresenter.cancelTracking();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["actions"] = actions;
    state.counters["upPresses"] = presses;
}
BENCHMARK(BM_StatusMenuUpFromTheLastRow)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Every opening after the first, which builds the panel's rows from the library.
void BM_OpenCustomPanelManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    desk.openCustomPanel();
    for (auto _ : state) desk.openCustomPanel();
    state.counters["nodes"] = double(desk.app->menus().customMenu().cachedCustomMenuNodes().size());
}
BENCHMARK(BM_OpenCustomPanelManyGroups)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// Openings of the panel one after another, each timed on its own (the wall-clock time from the
// showing to its paint and the refresh it schedules, settling included), with a few clips copied
// before and the given seconds between openings (the clips' rows tell how long ago each was copied):
// the fastest, the median and the slowest of them, and the resident memory with the panel closed.
void BM_CustomPanelEachOpeningManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    for (int i = 0; i < 5; ++i) {
        desk.pasteboard.simulateCopyString("copied text " + std::to_string(i));
        desk.advance(1.0);
    }
    desk.openCustomPanel();
    std::vector<double> openings;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) {
            desk.advance(double(state.range(1)));
            const auto start = std::chrono::steady_clock::now();
            desk.openCustomPanel();
            openings.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(openings.begin(), openings.end());
    state.counters["fastestMs"] = openings.front();
    state.counters["medianMs"] = openings[openings.size() / 2];
    state.counters["slowestMs"] = openings.back();
    state.counters["residentMiB"] = bench::residentMiB();
}
BENCHMARK(BM_CustomPanelEachOpeningManyGroups)
    ->ArgNames({"groups", "secondsApart"})
    ->Args({50'000, 1})
    ->Args({50'000, 90})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The panel opened by the open-menu hot key: Super and Shift are still down as it shows and as its
// refresh builds, and up again once it is closed.
void openCustomPanelByHotKey(GroupsDesk& desk) {
    desk.eventMonitors.setModifierFlags(ModifierFlag::Command | ModifierFlag::Shift);
    desk.openCustomPanel();
    desk.eventMonitors.setModifierFlags(0);
}

// As the user goes: a small copy, then the panel opened by the hot key to paste it, again and again.
// The process's processor time of each copy and of each opening (its refresh and settling included);
// the medians and the longest.
void BM_CopyThenHotKeyOpeningManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    openCustomPanelByHotKey(desk);
    std::vector<double> copies, openings;
    int copied = 0;
    for (auto _ : state) {
        double before = processCpuSeconds();
        desk.pasteboard.simulateCopyString("copied text " + std::to_string(++copied));
        desk.advance(1.0);
        QApplication::processEvents();
        copies.push_back(processCpuSeconds() - before);
        before = processCpuSeconds();
        openCustomPanelByHotKey(desk);
        openings.push_back(processCpuSeconds() - before);
    }
    std::sort(copies.begin(), copies.end());
    std::sort(openings.begin(), openings.end());
    state.counters["copyMedianCpuMs"] = copies[copies.size() / 2] * 1e3;
    state.counters["copyMaxCpuMs"] = copies.back() * 1e3;
    state.counters["openingMedianCpuMs"] = openings[openings.size() / 2] * 1e3;
    state.counters["openingMaxCpuMs"] = openings.back() * 1e3;
    state.counters["residentMiB"] = bench::residentMiB();
}
BENCHMARK(BM_CopyThenHotKeyOpeningManyGroups)
    ->Arg(50'000)
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A small picture, another one for each seed (a copy of the same picture is no new clip).
Bytes smallPng(unsigned seed) {
    QImage image(48, 48, QImage::Format_RGB888);
    image.fill(QColor::fromRgb(static_cast<QRgb>(seed * 2654435761u)));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// Text and picture copies in turn, so that the clipboard gains and loses text at every copy (which the
// snippet groups' "save the clipboard to this group" rows follow), each followed by an opening: of the
// panel by the hot key, or, with the panel switched off, of the status menu. The process's processor
// time of each copy (the capture and the menus' refresh after it) and of each opening; the medians, the
// longest, and the resident memory after them.
void BM_AlternatingTextAndImageCopiesManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    const bool panel = state.range(1) != 0;
    desk.defaults.set("customMenuEnabled", panel);
    const auto open = [&] {
        if (panel)
            openCustomPanelByHotKey(desk);
        else
            desk.openStatusMenu();
    };
    desk.openStatusMenu();
    open();
    std::vector<double> textCopies, imageCopies, openings;
    unsigned copied = 0;
    const auto timedCopy = [&](std::vector<double>& into, const auto& copy) {
        double before = processCpuSeconds();
        copy();
        desk.advance(1.0);
        QApplication::processEvents();
        into.push_back(processCpuSeconds() - before);
        before = processCpuSeconds();
        open();
        openings.push_back(processCpuSeconds() - before);
    };
    for (auto _ : state) {
        ++copied;
        timedCopy(textCopies,
                  [&] { desk.pasteboard.simulateCopyString("copied text " + std::to_string(copied)); });
        timedCopy(imageCopies, [&] {
            desk.pasteboard.simulateCopy(
                {PasteboardItem{{{PasteboardType::Png, SharedBytes(smallPng(copied))}}}});
        });
    }
    const auto median = [](std::vector<double>& figures) {
        std::sort(figures.begin(), figures.end());
        return figures[figures.size() / 2] * 1e3;
    };
    state.counters["textCopyMedianCpuMs"] = median(textCopies);
    state.counters["textCopyMaxCpuMs"] = textCopies.back() * 1e3;
    state.counters["imageCopyMedianCpuMs"] = median(imageCopies);
    state.counters["imageCopyMaxCpuMs"] = imageCopies.back() * 1e3;
    state.counters["openingMedianCpuMs"] = median(openings);
    state.counters["openingMaxCpuMs"] = openings.back() * 1e3;
    state.counters["residentMiB"] = bench::residentMiB();
}
BENCHMARK(BM_AlternatingTextAndImageCopiesManyGroups)
    ->ArgNames({"groups", "panel"})
    ->Args({50'000, 1})
    ->Args({50'000, 0})
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A short text copied with the panel enabled and closed, as the user copies: the capture, the history
// write 0.35 s later and the menus' refresh after the recording. The processor time of the whole
// process per copy; the median is the figure (the history write lands in some copies only).
// Copies made one after another, each counted on its own; the counters of `state` get the median and
// the longest, and the resident memory after them.
void timeSmallCopies(benchmark::State& state, GroupsDesk& desk) {
    int copied = 0;
    std::vector<double> perCopy;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        desk.pasteboard.simulateCopyString("copied text " + std::to_string(++copied));
        desk.advance(1.0);
        QApplication::processEvents();
        perCopy.push_back(processCpuSeconds() - before);
    }
    std::sort(perCopy.begin(), perCopy.end());
    state.counters["medianCpuMs"] = perCopy[perCopy.size() / 2] * 1e3;
    state.counters["maxCpuMs"] = perCopy.back() * 1e3;
    state.counters["residentMiB"] = bench::residentMiB();
}

void BM_SmallCopyManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    // The menus as they are once used: the status menu and the panel opened once.
    desk.openStatusMenu();
    desk.openCustomPanel();
    timeSmallCopies(state, desk);
}
BENCHMARK(BM_SmallCopyManyGroups)
    ->Arg(100)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Iterations(30)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same once the history is full (50 clips): each copy drops the oldest clip as it adds its own.
void BM_SmallCopyFullHistoryManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    for (int i = 0; i < 60; ++i) {
        desk.pasteboard.simulateCopyString("earlier text " + std::to_string(i));
        desk.advance(1.0);
    }
    desk.openStatusMenu();
    desk.openCustomPanel();
    timeSmallCopies(state, desk);
}
BENCHMARK(BM_SmallCopyFullHistoryManyGroups)
    ->Arg(50'000)
    ->Iterations(30)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same with the panel switched off, the status menu opened once: nothing is built for the panel.
void BM_SmallCopyPanelOffManyGroups(benchmark::State& state) {
    GroupsDesk desk(static_cast<int>(state.range(0)));
    desk.defaults.set("customMenuEnabled", false);
    desk.openStatusMenu();
    timeSmallCopies(state, desk);
}
BENCHMARK(BM_SmallCopyPanelOffManyGroups)
    ->Arg(50'000)
    ->Iterations(30)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// What the main thread does once the merged library arrives: the menu takes the tags detected beside
// the merge, the store takes the library, the view model tells the application (the menu is rebuilt,
// its snippet section over the steps that follow) and publishes the library to the snippet page, whose
// group picker lists every group.
void BM_RefreshAfterImportManyGroups(benchmark::State& state) {
    GroupsDesk desk(0);
    const StoreData incoming = manyGroups(static_cast<int>(state.range(0)));
    auto& viewModel = *desk.settings->viewModel;
    for (auto _ : state) {
        state.PauseTiming();
        // Into an empty library each time: the snapshot keeps only the revision the store is at.
        auto snapshot = desk.store->snapshot();
        snapshot.data = {};
        auto prepared = SnippetStore::prepareImport(std::move(snapshot), incoming, false);
        // Beside the merge on the import's queue: the tags of the new snippet texts.
        auto handOver = desk.app->menus().snippetTagPreparer()(prepared.library);
        state.ResumeTiming();
        handOver();
        desk.store->adoptImport(prepared);
        if (viewModel.onDataChanged) viewModel.onDataChanged();
        viewModel.reloadSnippets();
        benchmark::DoNotOptimize(groupPickerItems(viewModel.groups.get()).size());
        QApplication::processEvents();
        // The menu's new snippet section, made in slices on the steps that follow: here all at once.
        desk.app->menus().statusMenu().finishSnippetSection();
    }
}
BENCHMARK(BM_RefreshAfterImportManyGroups)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// A 50,000-group archive imported from the snippet page, shown, as the user does it: the import started
// from the menu, the archive read, decoded and merged on the import's queue (not the main thread's
// work: not timed), then the main loop's work as it comes (the merged library taken, the menu rebuilt,
// the page told) and Qt's layout and painting of the page after each. The time is the longest of those
// main-thread steps; each is a counter too (ms): starting the import, the arrival of the merged library
// with its follow-ups on the main loop, the page's layout and painting after it, and the longest of the
// steps that then make the status menu's new snippet section a slice at a time (menuRebuildMs, the
// section taken into the menu included), with their number.
void BM_ImportFromPageLongestMainThreadStep(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    // One snippet a group, about 210 bytes of archive each (a 50,000-group archive is about 10 MB, within
    // the 16 MiB an import reads), as the archives that froze the import.
    SnippetArchive archive;
    archive.groups.reserve(groups);
    for (int i = 0; i < groups; ++i)
        archive.groups.push_back(SnippetGroup::make(
            "Group " + std::to_string(i) + " caf\u00E9",
            {Snippet::make("Title of text " + std::to_string(i), "text " + std::to_string(i))}));
    const auto archiveFile = bench::freshHome() / "archive.json";
    writeFileAtomically(archiveFile, encodeSnippetArchive(archive));
    using Clock = std::chrono::steady_clock;
    const auto timed = [](auto&& step) {
        const auto start = Clock::now();
        step();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double start = 0, arrival = 0, paint = 0, menuRebuild = 0;
    int sliceSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<GroupsDesk>(0);
        SimFileDialogs dialogs;
        SimSerialQueue importQueue(desk->loop, "import");
        SettingsPageContext context{.viewModel = desk->settings->viewModel,
                                    .root = nullptr,
                                    .theme = AppThemePreset::coffee,
                                    .heroIconSet = HeroIconSetOption::classic,
                                    .assets = nullptr};
        auto page = std::make_unique<SnippetSectionPageView>(
            context, std::make_shared<bench::IdleRecorder>(),
            SnippetSectionPageView::Transfers{.dialogs = &dialogs,
                                              .mainLoop = &desk->loop,
                                              .importQueue = &importQueue,
                                              .prepareForLibrary = desk->app->menus().snippetTagPreparer()});
        page->resize(640, 800);
        page->show();
        QApplication::processEvents();
        dialogs.answer(archiveFile);
        state.ResumeTiming();
        start = timed([&] {
            page->model().importLibraryFromPanel();
            QApplication::processEvents();
        });
        state.PauseTiming();
        importQueue.drain();
        state.ResumeTiming();
        arrival = timed([&] { desk->loop.runPending(); });
        paint = timed([&] {
            QApplication::processEvents();
            QPixmap painted = page->grab();
            benchmark::DoNotOptimize(painted);
        });
        // The main loop's steps until the menu has its new section, each timed on its own.
        menuRebuild = 0;
        sliceSteps = 0;
        while (desk->app->menus().statusMenu().isSnippetSectionPending() && sliceSteps < 10'000) {
            menuRebuild = std::max(menuRebuild, timed([&] { desk->loop.advance(0.001); }));
            ++sliceSteps;
        }
        state.SetIterationTime(std::max({start, arrival, paint, menuRebuild}) / 1000);
        state.PauseTiming();
        const bool landed = desk->store->groups().size() == static_cast<std::size_t>(groups) &&
                            desk->app->menu()->numberOfItems() > static_cast<std::size_t>(groups);
        page.reset();
        desk.reset();
        state.ResumeTiming();
        if (!landed) {
            state.SkipWithError("the import did not land");
            break;
        }
    }
    state.counters["startMs"] = start;
    state.counters["arrivalMs"] = arrival;
    state.counters["paintMs"] = paint;
    state.counters["menuRebuildMs"] = menuRebuild;
    state.counters["sliceSteps"] = sliceSteps;
    std::filesystem::remove_all(archiveFile.parent_path());
}
BENCHMARK(BM_ImportFromPageLongestMainThreadStep)
    ->Arg(5'000)
    ->Arg(50'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"
